/*
 * Runs the shared course of a race: loading, stepping through states, ending, paying out and
 * restarting. Initialize takes the event data and binds the driver actions, then the frame and
 * fixed updates drive the state machine, whose callbacks lead back into virtual hooks that a mode
 * can override. An end rule or a received host result leaves an EventResult on the local driver;
 * CompleteRace then fires once per start, and OnRaceEnded turns that result into bounties, career
 * points and a save. Reset undoes all of this in a fixed order and ends in StartRace, so the same
 * object can run the event again.
 */
#include "velmor/event/RaceComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/AnimatedCutsceneComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/save/SaveGame.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/debug/DebugMenu.h"
#include "zo/Layer.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <memory>

#include <cmath>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// The physics' question for the overdrive ram, answered from the race in progress: the first
// raycast driver whose car is the body, and its power-ups.
physics::RamStatus RaceRamStatus(const physics::RigidBodyComponent* body)
{
    // The race is looked up anew on each call and no pointer to it is kept, so the query can stay
    // registered after a race is destroyed; with no race in progress the default-built status goes
    // back. A matching car without power-ups still reports driverCar, with overdrive false.
    physics::RamStatus status;
    const RaceComponent* race = RaceComponent::GetRaceInProgress();
    if (!race)
        return status;
    for (const auto& driver : race->GetDrivers())
    {
        auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(driver);
        if (!raycast || raycast->GetRigidBodyComponent().get() != body)
            continue;
        const auto& powerUps = raycast->GetPowerUpManager();
        status.driverCar = true;
        status.overdrive = powerUps && powerUps->IsPowerUpActive(powerups::PowerUpID::Overdrive);
        break;
    }
    return status;
}

} // namespace

// The slot must be filled before the first call, because the stored pointer is dereferenced as it
// is. The services inside may each be null, which is why callers test progression, achievements
// and saveGame separately.
RaceServices& RaceServices::Get()
{
    return *zo::ProcessContext::GetCurrent().Get(kRaceServicesSlot);
}

RaceComponent::RaceComponent()
{
    physics::SetRamStatusQuery(&RaceRamStatus);
    // The menu entry captures this, so it must not outlive the component; the destructor removes
    // it under the same path.
    zo::debug::DebugMenu::Add(kDebugResetPath, std::function<void()>([this] { Reset(); }));
}

RaceComponent::~RaceComponent()
{
    zo::debug::DebugMenu::Remove(kDebugResetPath);
    // Cleared only when it still points here: if another race has already taken the place,
    // destroying this one must not unregister it.
    if (GetRaceInProgress() == this)
        SetRaceInProgress(nullptr);
}

ZO_COMPONENT_TYPE(RaceComponent, Component, {.creatable = false, .loads = true});

void RaceComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // Both texts are read whichever side the player drives, because the local driver is not known
    // yet; ShowEventDescription picks one later.
    m_CopIntroDescription = record.Get<zo::String>(u"CopIntroDescriptionStringID");
    m_RacerIntroDescription = record.Get<zo::String>(u"RacerIntroDescriptionStringID");
}

// ---- Set-up ---------------------------------------------------------------------------------

uint32_t RaceComponent::SelectedCareerPoints() const
{
    // Without a progression manager the total is 0, so the reward bookkeeping still works in a
    // race run without a career.
    const auto& progression = RaceServices::Get().progression;
    return progression ? progression->GetCareerPoints(progression->GetSelectedCareer()) : 0;
}

void RaceComponent::Initialize(EventLoaderTask& task)
{
    // The reward starts from the career points held before the race, and PayIntoCareer settles
    // against the total read afterwards. Reset repeats this call for the next run.
    m_Reward.Begin(SelectedCareerPoints());
    TakeEventDescription(task);
    m_Cache = &task.GetObjectCache();
    // The modes load the cars they start with before this, so the actions watch them all.
    AddDefaultActions(task);
    StartMusic();
}

// A null scene or description in the task leaves the earlier one in place, so a second call cannot
// wipe what a first one supplied. The scene is held weakly: each user locks it and has to cope
// with it being gone.
void RaceComponent::TakeEventDescription(EventLoaderTask& task)
{
    if (task.GetScene())
        m_Scene = task.GetScene();
    if (task.GetRaceDescription())
        m_RaceDescription = task.GetRaceDescription();
}

// Must run after the states are set, since an intro or racing state that is still missing gets no
// callback and is silently skipped. The callbacks capture this and go through the virtual hooks,
// so a mode changes the behaviour by overriding, not by binding again. Several outros may share
// one handler; null entries are allowed.
void RaceComponent::BindStateCallbacks(std::initializer_list<StateHandle> outros, const StateHandle& result,
                                       RaceStateComponent::StepCallback inRace)
{
    if (const auto& intro = m_States.GetIntro())
        intro->SetOnCompleteCallback([this] { OnIntroComplete(); });
    for (const StateHandle& outro : outros)
        if (outro)
            outro->SetOnCompleteCallback([this] { OnOutroComplete(); });
    if (const StateHandle& racing = m_States.GetInRace())
        racing->SetOnFixedUpdateCallback(std::move(inRace));
    if (result)
        result->SetOnCompleteCallback([this] { OnResultStateComplete(); });
}

void RaceComponent::InitializeMultiplayer(EventLoaderTask& task)
{
    m_Multiplayer = true;
    m_Host = task.IsMultiplayerHost();
}

void RaceComponent::InitialiseQuickRace(EventLoaderTask&)
{
    // Read at the race's end, where it selects the bounty by medal in place of the career reward;
    // a multiplayer race takes precedence over it.
    m_QuickRace = true;
}

void RaceComponent::AddDriver(const std::shared_ptr<car::Driver>& driver)
{
    m_Drivers.Add(driver);
    OnDriverAdded(driver);
    // A driver without a controller of its own keeps whatever drives it now.
    if (driver && driver->m_DefaultController)
        driver->SetController(driver->m_DefaultController);
}

void RaceComponent::SetRaceTimer(const Handle<TimerComponent>& timer)
{
    m_RaceTimer.Adopt(timer);
}

zo::String RaceComponent::GetTimeOfDayStringID() const
{
    return m_RaceDescription ? m_RaceDescription->GetTimeOfDayStringID() : zo::String();
}

// ---- The state machine ----------------------------------------------------------------------

void RaceComponent::AdvanceState(bool keepInRaceRunning)
{
    // The order matters: the swap comes first so that the display's event and the OnStateChanged
    // hook both see the new current state, and Entered runs last, after the mode has had its
    // chance to prepare. With no display the event is dropped and the rest goes on.
    const StateHandle previous = m_States.Swap();
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->GetRaceLayer().OnEvent(RaceStateChangedEvent(previous, m_States.GetCurrent()));
    OnStateChanged();
    m_States.Entered(keepInRaceRunning);
}

// With a state already queued, such as an outro, the race advances into it and the result is
// queued behind it. With nothing queued the result itself is queued and entered at once. Setting
// the result first in both cases would overwrite the queued outro, which would then never play.
void RaceComponent::GoToResultState(const StateHandle& result)
{
    if (GetNextState())
    {
        AdvanceState(false);
        SetNextState(result);
    }
    else
    {
        SetNextState(result);
        AdvanceState(false);
    }
}

void RaceComponent::OnFrameUpdate(const zo::Timestep& step)
{
    m_States.FrameUpdate(step);
}

void RaceComponent::OnFixedUpdate(const zo::Timestep& step)
{
    m_States.FixedUpdate(step);
    // Runs after the states, so the watch judges the cars and the race state as this step left
    // them.
    m_StuckWatch.Update(*this, step);
}

bool RaceComponent::OnEvent(const zo::Event&)
{
    return false;
}

bool RaceComponent::IsInRaceState() const
{
    return m_States.IsInRace();
}

bool RaceComponent::IsInIntro() const
{
    return m_States.IsInIntro();
}

bool RaceComponent::Completed()
{
    // The race is over for its owner once the machine has no current state, which is later than
    // m_RaceEnded: outro and result states still run after the end rule has fired.
    return !m_States.GetCurrent();
}

void RaceComponent::StartRace()
{
    // Re-arms CompleteRace, which refuses to run while this flag is set. It has to be cleared
    // before the mode's own start hook.
    m_RaceCompleteFlag = false;
    OnStartRace();
}

bool RaceComponent::ShouldDrawHUD() const
{
    const StateHandle& current = m_States.GetCurrent();
    if (!current)
        return false;
    const ComponentType& type = current->GetType();
    // The tutorial state registers itself by name; looked up until it has (the HUD asks each frame).
    static const ComponentType* tutorial = nullptr;
    if (!tutorial)
        tutorial = ComponentType::GetComponentType(u"TutorialStateComponent");
    return type.IsOfType(&state::InRaceStateComponent::Type()) || (tutorial && type.IsOfType(tutorial));
}

bool RaceComponent::ShouldDrawHUDMessagesInOutro() const
{
    const StateHandle& current = m_States.GetCurrent();
    return current && current->GetType().IsOfType(&state::CinematicStateComponent::Type()) && current->m_HUDMessages;
}

float RaceComponent::GetRacePlayingTime()
{
    // Time spent in the racing state alone, counted in fixed steps, so intro and outro do not add
    // to it; 0 when the race has no such state.
    return m_States.GetInRace() ? m_States.GetInRace()->GetFixedTime() : 0.0f;
}

// ---- Placeholders and data ------------------------------------------------------------------

RaceComponent::StateHandle RaceComponent::GetRaceStateFromDatabase(const zo::serialization::Object& stateRef,
                                                                   zo::componentsold::ISceneLookup& lookup,
                                                                   const ComponentType& type)
{
    // A reference that is invalid, has no path or has an empty one gives a null handle, not an
    // error. LoadCinematicState relies on this to put a placeholder in its place.
    if (!stateRef.IsValid() || !stateRef.HasField(u"path"))
        return {};
    const zo::String path = stateRef.Get<zo::String>(u"path");
    if (path.empty())
        return {};
    return StateHandle(lookup.FindComponent(path, type));
}

// Gives the component an actor of its own and finds that actor an owner: the given parent, else
// this component's actor, else m_OwnActors. Without the last fallback the new actor would be
// destroyed on return when the race itself sits on no actor.
void RaceComponent::PlaceOnNewActor(Actor* parent, Component* component)
{
    auto actor = std::make_shared<Actor>();
    actor->AddComponent(component_ptr<Component>(component));
    const std::shared_ptr<Actor> own = GetActor();
    if (!parent)
        parent = own.get();
    if (parent)
        parent->AddChild(actor);
    else
        m_OwnActors.push_back(actor);
}

void RaceComponent::SetupIntroToShowEventDescription()
{
    if (!m_States.GetIntro())
        return;
    const std::shared_ptr<Actor> introActor = m_States.GetIntro()->GetActor();
    // The timer is placed beneath the intro's actor, so the intro must already be set when this is
    // called; without one no description is scheduled.
    auto timed = CreatePlaceholderState<state::TimedCallbackComponent>(introActor.get());
    timed->SetTriggerTime(2.0f);
    timed->SetOnCompleteCallback([this] { ShowEventDescription(); });
}

void RaceComponent::ShowEventDescription()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    if (!layer || !layer->GetRaceHUD())
        return;
    // A local driver that is missing or is not a raycast driver counts as a racer and gets the
    // racer's text.
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(m_Drivers.GetLocal());
    const bool cop = local && local->IsPoliceCar();
    layer->GetRaceHUD()->ShowTutorialText(cop ? m_CopIntroDescription : m_RacerIntroDescription);
    layer->GetRaceHUD()->HideAllTutorialAnimations();
}

// ---- Drivers and results --------------------------------------------------------------------

std::shared_ptr<EventResult> RaceComponent::GetEventResult(const std::shared_ptr<car::Driver>& driver) const
{
    return m_Drivers.GetResult(driver);
}

void RaceComponent::SetEventResult(const std::shared_ptr<car::Driver>& driver, const std::shared_ptr<EventResult>& result)
{
    m_Drivers.SetResult(driver, result);
}

std::shared_ptr<car::RaycastDriver> RaceComponent::GetRaycastDriver(const std::shared_ptr<Actor>& car) const
{
    return m_Drivers.FindRaycastDriver(car);
}

// ---- Driver states and traffic --------------------------------------------------------------

void RaceComponent::SetStateForRaycastDriver(car::RaycastDriver* driver, DriverStateMod mode)
{
    // Applies a set of flags in a fixed order: enabling, choice of controller, that controller's
    // activity, then visibility and physics. Within a group the first matching flag wins:
    // autopilot before cutscene before own controller, active before inactive before brake. Asking
    // for autopilot on a driver without an AI controller changes nothing, and the other two
    // choices are not tried.
    if (!driver)
        return;
    if (mode & kEnable)
        driver->SetEnabled(true);
    if (mode & kAutopilotController)
    {
        if (driver->m_AIController && driver->GetCurrentController() != driver->m_AIController)
            driver->SetController(driver->m_AIController);
    }
    else if (mode & kCutsceneController)
    {
        driver->CreateCutsceneControllerAndSetCurrent();
    }
    else if (mode & kOwnController)
    {
        if (driver->m_DefaultController && driver->GetCurrentController() != driver->m_DefaultController)
            driver->SetController(driver->m_DefaultController);
    }
    // Reads the current controller again because the block above may just have switched it; the
    // activity flags are meant for the new one.
    if (const auto& controller = driver->GetCurrentController())
    {
        if (mode & kControllerActive)
            controller->SetActive(true);
        else if (mode & kControllerInactive)
            controller->SetActive(false);
        else if (mode & kControllerBrake)
        {
            controller->SetActive(false);
            controller->ApplyBrake();
        }
    }
    // Leaves before visibility and physics, so kinematic and collision flags combined with
    // kDisable have no effect.
    if (mode & kDisable)
    {
        driver->SetEnabled(false);
        return;
    }
    if (driver->IsEnabled())
        driver->SetVisibility(true);
    physics::RigidBodyComponent* body = driver->GetRigidBodyComponent().get();
    if (!body)
        return;
    if (mode & kKinematic)
    {
        if (!body->IsKinematic())
            body->EnableKinematic();
    }
    else if ((mode & kDynamic) && body->IsKinematic())
    {
        body->DisableKinematic();
    }
    const std::shared_ptr<Actor> actor = body->GetActor();
    // A body without an actor counts as enabled. On a disabled actor the cars' group is written
    // even if the body already reports 2, whereas the change to group 0 is left out altogether.
    const bool actorEnabled = !actor || actor->IsEffectivelyEnabled();
    if (mode & kCollisionGroupCars)
    {
        if (!actorEnabled || body->GetCollisionGroup() != 2)
            body->SetCollisionGroup(2);
    }
    else if ((mode & kCollisionGroupNone) && actorEnabled && body->GetCollisionGroup() != 0)
    {
        body->SetCollisionGroup(0);
    }
}

void RaceComponent::SetDriverStates(DriverStateMod player, DriverStateMod others, TrafficState traffic)
{
    const std::shared_ptr<RaceScene> scene = m_Scene.lock();
    // The local driver gets the first set of flags and the remaining raycast drivers the second;
    // drivers of another kind are passed over. Traffic is handled afterwards and is left alone
    // when the scene is gone.
    for (const auto& driver : m_Drivers.GetDrivers())
    {
        auto* raycast = dynamic_cast<car::RaycastDriver*>(driver.get());
        if (raycast)
            SetStateForRaycastDriver(raycast, driver == m_Drivers.GetLocal() ? player : others);
    }
    if (traffic == kTrafficUnchanged || !scene || !scene->GetTrafficManager())
        return;
    traffic::TrafficManager& manager = *scene->GetTrafficManager();
    // The two placement modes touch only spawning: kTrafficPlacementOff stops new cars but leaves
    // the traffic itself as enabled or disabled as it was, while kTrafficOn and kTrafficOff set
    // both switches together.
    switch (traffic)
    {
    case kTrafficOn:
        manager.SetTrafficEnabled(true);
        manager.m_SpawningEnabled = true;
        break;
    case kTrafficPlacementOn:
        manager.m_SpawningEnabled = true;
        break;
    case kTrafficPlacementOff:
        manager.m_SpawningEnabled = false;
        break;
    case kTrafficOff:
        manager.SetTrafficEnabled(false);
        manager.m_SpawningEnabled = false;
        break;
    default:
        break;
    }
}

void RaceComponent::EnableTraffic()
{
    const auto scene = m_Scene.lock();
    if (scene && scene->GetTrafficManager())
    {
        scene->GetTrafficManager()->SetTrafficEnabled(true);
        scene->GetTrafficManager()->m_SpawningEnabled = true;
    }
}

void RaceComponent::DisableTraffic()
{
    const auto scene = m_Scene.lock();
    if (scene && scene->GetTrafficManager())
    {
        scene->GetTrafficManager()->SetTrafficEnabled(false);
        scene->GetTrafficManager()->m_SpawningEnabled = false;
    }
}

// ---- Sounds ---------------------------------------------------------------------------------

namespace {

// Null for a missing driver, a driver without a vehicle actor, or a vehicle without this sound
// component, so callers need just one test.
car::CarSoundComponent* CarSound(const std::shared_ptr<car::Driver>& driver)
{
    if (!driver || !driver->GetVehicleActor())
        return nullptr;
    return dynamic_cast<car::CarSoundComponent*>(
        driver->GetVehicleActor()->GetComponent(car::CarSoundComponent::Type()).get());
}

} // namespace

RaceComponent::Handle<state::CinematicStateComponent>
RaceComponent::LoadCinematicState(const zo::serialization::Object& record, zo::componentsold::ISceneLookup& lookup,
                                  const char16_t* key, int32_t target, bool placeholderCutscene)
{
    Handle<state::CinematicStateComponent> state(GetRaceStateFromDatabase(
        record.Get<zo::serialization::Object>(key), lookup, state::CinematicStateComponent::Type()));
    if (!state)
    {
        state = CreatePlaceholderState<state::CinematicStateComponent>();
        state->SetTarget(target);
        if (placeholderCutscene)
            CreatePlaceholderState<state::AnimatedCutsceneComponent>(state->GetActor().get());
    }
    return state;
}

void RaceComponent::HoldLocalVoiceOvers(bool hold)
{
    if (car::CarSoundComponent* sound = CarSound(m_Drivers.GetLocal()))
    {
        sound->m_VoiceOver.m_VOHold = hold;
        // Lines already queued are dropped when the hold begins; otherwise they would be spoken
        // late, once OnIntroComplete releases it. Reset and OnRaceEnded set the hold.
        if (hold)
            sound->PurgeVOQueue();
    }
}

void RaceComponent::StartRandomMusic(bool composed)
{
    const auto manager = sound::SoundManager::GetSoundManager();
    if (!manager)
        return;
    // The event list is loaded before an ID is drawn from it. An empty ID means there is nothing
    // to play, and the music is then left as it is.
    if (composed)
        sound::SoundLoader::LoadMusicEventsComposed();
    else
        sound::SoundLoader::LoadMusicEventsLicensed();
    const zo::String& id =
        composed ? sound::SoundLoader::GetRandomComposedMusicID() : sound::SoundLoader::GetRandomLicensedMusicID();
    if (!id.empty())
        manager->StartMusic(id, false);
}

bool RaceComponent::CrossedLine(float from, float to, float line, bool looped, float length, bool pathBackwards,
                                bool& against)
{
    // Works on copies, so that a step over a closed track's seam can be unfolded into one
    // continuous stretch. A step counts as crossing the seam when the way round through it is
    // shorter than the direct one.
    float a = from;
    float b = to;
    float x = line;
    if (looped)
    {
        if (a > b && a - b > (b + length) - a)
        {
            // Forward over the seam.
            b += length;
            if (a > x)
                x += length;
        }
        else if (a <= b && b - a > (a + length) - b)
        {
            // Backward over it.
            a += length;
            if (b > x)
                x += length;
        }
    }
    // The start of the step is included and its end is not, so a car passing straight on counts
    // once even if a step ends exactly on the line: 40 to 50 misses a line at 50, and the next
    // step from 50 to 60 crosses it. A car that stands still crosses nothing.
    const bool upward = a <= x && x < b;
    const bool downward = b < x && x <= a;
    if (!upward && !downward)
        return false;
    // Travel against the path's numbering turns the meaning round: an upward crossing is against
    // the race when pathBackwards is set, and a downward one when it is not. When no line is
    // crossed the caller's variable is left untouched.
    against = upward == pathBackwards;
    return true;
}

void RaceComponent::StartMusic()
{
    StartRandomMusic(false);
}

void RaceComponent::StartSounds()
{
    if (const auto manager = sound::SoundManager::GetSoundManager())
        manager->StartCategoryFade(zo::StringFromCString(sound::kCategoryInGame), sound::SoundManager::kFadeSpeedSlow, 1.0f);
    if (car::CarSoundComponent* sound = CarSound(m_Drivers.GetLocal()))
        sound->StartEngineSound();
}

void RaceComponent::StopLocalCarSounds()
{
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(m_Drivers.GetLocal());
    car::CarSoundComponent* sound = CarSound(local);
    // This test also covers a missing local driver, because CarSound returns null for one; local
    // may be used freely below it.
    if (!sound)
        return;
    sound->StopEngineSound();
    if (local->IsPoliceCar())
        sound->StopSirenSound();
    else
        sound->StopOverdriveSound();
}

void RaceComponent::OnIntroComplete()
{
    HoldLocalVoiceOvers(false);
}

void RaceComponent::OnOutroComplete()
{
    // Fades the in-game category to 0, the counterpart of the fade to 1 in StartSounds, so a
    // restarted race needs StartSounds again to be heard.
    if (const auto manager = sound::SoundManager::GetSoundManager())
        manager->StartCategoryFade(zo::StringFromCString(sound::kCategoryInGame), sound::SoundManager::kFadeSpeedSlow, 0.0f);
}

// ---- Race end -------------------------------------------------------------------------------

void RaceComponent::EndPowerUps(bool keepRoadBlocks)
{
    for (const auto& driver : m_Drivers.GetDrivers())
    {
        const auto& powerUps = driver ? driver->GetPowerUpManager() : std::shared_ptr<car::DriverPowerUps>();
        if (!powerUps)
            continue;
        // Chosen before the cancelling it applies to. Reset makes the opposite choice before its
        // own cancelling, so a restart does not carry the graphics over.
        powerUps->KeepGraphicAfterDeactivatedAllPowerUps();
        if (keepRoadBlocks)
            powerUps->CancelNonRoadBlockPowerUps();
        else
            powerUps->CancelAllPowerUps();
    }
}

void RaceComponent::CheckRaceEndConditions()
{
    // The host applies the mode's end rule. A device that is not the host decides nothing here and
    // waits until its local driver has a result, which ApplyResults records from the host's
    // message.
    if (m_Host)
    {
        if (OnCheckRaceEndConditions())
            CompleteRace();
    }
    else if (GetEventResult(m_Drivers.GetLocal()))
    {
        CompleteRace();
    }
}

void RaceComponent::CompleteRace()
{
    // Returns before the completion flag is set, so the race can still end later if the option is
    // switched off during the run.
    if (const debug::DebugOptions* options = debug::DebugOptions::GetInstance(); options && options->InfiniteMode)
        return;
    // A race ends once per start: a second call in the same run (two end rules firing in one
    // step, or a client seeing the host's result again) would record the result and pay the
    // reward twice.
    if (m_RaceCompleteFlag)
        return;
    // Set before the events and hooks below, so a call that comes back here from one of them is
    // refused as well.
    m_RaceCompleteFlag = true;
    const auto result = GetEventResult(m_Drivers.GetLocal());
    if (result && result->m_ResultType == EventResult::kWin && m_Drivers.GetLocal() &&
        m_Drivers.GetLocal()->GetVehicleActor())
    {
        auto* events = dynamic_cast<general::components::EventsComponent*>(
            m_Drivers.GetLocal()->GetVehicleActor()->GetComponent(general::components::EventsComponent::Type()).get());
        if (events)
            events->OnEvent(WinEvent());
    }
    // Already true when the mode's OnRaceEnded hook runs. Unlike the completion flag it is not
    // cleared by StartRace but by Reset.
    m_RaceEnded = true;
    OnRaceEnded();
    if (m_Multiplayer)
        OnMultiplayerInRaceEnded();
}

namespace {

// The event closes its tier, and the tier its career.
bool IsLastEventOfCareer(const description::RaceDescriptionComponent& race)
{
    // Events are matched by their ID and tiers by their name. An event without a tier, or a tier
    // without a career, is never the last one.
    const auto& tier = race.Tier;
    if (!tier || tier->Events.descriptions.empty() || tier->Events.descriptions.back()->EventID != race.EventID)
        return false;
    const auto& career = tier->Owner;
    return career && !career->Tiers.descriptions.empty() &&
           career->Tiers.descriptions.back()->TierName == tier->TierName;
}

} // namespace

void RaceComponent::OnRaceEnded()
{
    HoldLocalVoiceOvers(true);
    m_Reward.ClearEventBounties();
    const auto result = GetEventResult(m_Drivers.GetLocal());
    const auto rated = std::dynamic_pointer_cast<RatedEventResult>(result);
    const bool won = result && result->m_ResultType == EventResult::kWin;
    gamedata::ProgressionManager* progression = RaceServices::Get().progression.get();
    // At most one of the three rewards applies. The career branch also runs after a loss, with a
    // rating of None, but not in an event with a tutorial state, which leaves the career's ratings
    // alone.
    if (m_Multiplayer)
        RewardMultiplayerRace(won);
    else if (m_QuickRace)
        RewardQuickRace(won, rated);
    else if (!HasTutorialState() && progression && m_RaceDescription)
        RewardCareerEvent(*progression, rated);

    // Runs still scoring (a drift, a clean run) are paid before the total is read.
    if (RaceDisplay* layer = RaceDisplay::GetCurrent(); layer && layer->GetDriverActionManager())
        layer->GetDriverActionManager()->OnRaceEnded();
    // Has to follow the rewards and the driver actions' last payments, since PayIntoCareer reads
    // the bounty this total produces. Without a source the action points count as 0.
    m_Reward.Total(m_DriverActionPointsSource ? m_DriverActionPointsSource() : 0);
    if (progression)
        PayIntoCareer(*progression);
}

void RaceComponent::RewardMultiplayerRace(bool won)
{
    const std::shared_ptr<car::Driver>& local = m_Drivers.GetLocal();
    // Sent after a loss too; a winner gets this event first and the won event after it.
    if (local)
        local->PostEvent(MultiplayerRaceEndedEvent());
    if (!won)
        return;
    if (local)
        local->PostEvent(MultiplayerRaceWonEvent());
    m_Reward.SetMultiplayerWinBounty(debug::Tweaks::GetInstance()->MultiplayerWinBounty);
}

void RaceComponent::RewardQuickRace(bool won, const std::shared_ptr<RatedEventResult>& rated)
{
    if (!won || !rated)
        return;
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    switch (rated->m_Rating)
    {
    case Rating::Gold: m_Reward.SetQuickRaceBounty(tweaks.QuickRaceWinBounty1st); break;
    case Rating::Silver: m_Reward.SetQuickRaceBounty(tweaks.QuickRaceWinBounty2nd); break;
    case Rating::Bronze: m_Reward.SetQuickRaceBounty(tweaks.QuickRaceWinBounty3rd); break;
    default: break;
    }
}

void RaceComponent::RewardCareerEvent(gamedata::ProgressionManager& progression,
                                      const std::shared_ptr<RatedEventResult>& rated)
{
    const description::RaceDescriptionComponent& race = *m_RaceDescription;
    // Read before SetEventRating records the new one, because the reward, the career completion
    // and the credits all compare the two.
    const Rating previous = progression.GetEventRating(race.EventID);
    const Rating rating = rated ? rated->m_Rating : Rating::None;
    progression.SetEventRating(race.EventID, rating);
    PostCompletionEvent(rating);
    m_Reward.SetRatingReward(
        RaceReward::RatingReward(rating, previous, race.GoldReward, race.SilverReward, race.BronzeReward));
    // Asked after the new rating is recorded, so this event counts towards the two careers.
    // Requiring a previous rating below gold limits it to the run that first earns gold here:
    // replaying a gold event does not report completion again.
    if (rating == Rating::Gold && previous != Rating::Gold &&
        progression.IsCareerComplete(gamedata::kCareerCop, Rating::Gold) &&
        progression.IsCareerComplete(gamedata::kCareerRacer, Rating::Gold))
        m_Reward.SetCareerComplete();
    // None is the last rating, so anything below it is a medal. On the career's last event, going
    // from None to Bronze shows the credits, while improving Bronze to Gold does not.
    if (previous == Rating::None && rating < Rating::None && IsLastEventOfCareer(race))
        m_Reward.SetShowCredits();
}

void RaceComponent::PayIntoCareer(gamedata::ProgressionManager& progression)
{
    gamedata::CareerType career = progression.GetSelectedCareer();
    // In multiplayer the points go to the side the player drove, whatever career is selected in
    // the menu; without a local raycast driver that is the racer career.
    if (m_Multiplayer)
    {
        const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(m_Drivers.GetLocal());
        career = local && local->IsPoliceCar() ? gamedata::kCareerCop : gamedata::kCareerRacer;
    }
    // The manager takes a new total and not an increment: 1000 points held and a bounty of 250 are
    // written back as 1250.
    const uint32_t points = progression.GetCareerPoints(career) + static_cast<uint32_t>(m_Reward.GetBountyEarned());
    progression.SetCareerPoints(points, career);
    const auto& services = RaceServices::Get();
    if (services.achievements)
        gamedata::RunCommitCycle(progression, *services.achievements);
    else
        progression.UpdateProgression();
    // What the achievements added comes out of the career points themselves.
    m_Reward.Settle(SelectedCareerPoints());
    // Saved last, after the points are written and the achievements or progression have been
    // updated, so the file holds the outcome of the whole payment.
    if (services.saveGame)
        services.saveGame->Save(save::SaveGame::s_FilepathBin);
}

void RaceComponent::OnMultiplayerInRaceEnded()
{
    // Without a session there is no peer to tell.
    multiplayer::VLMMultiplayer* session = multiplayer::VLMMultiplayer::GetInstance();
    if (!session)
        return;
    // The host sends its verdict before marking the session finished; a client sends no result and
    // just changes its state.
    if (m_Host)
        session->SendResult(GetAllResults());
    session->SetState(multiplayer::VLMMultiplayer::kStateFinished);
}

multiplayer::HostResult RaceComponent::GetAllResults()
{
    return {};
}

void RaceComponent::ApplyResults(const multiplayer::HostResult& result, bool fromSessionHost)
{
    if (m_Host)
        return;
    // The verdict is the peer's word on our race: only the session's host may give it, and
    // only in the values a result can take, or a stray message would end the race with a
    // result no screen can show.
    if (!fromSessionHost)
    {
        if (logWarn.enabled)
            logWarn.stream << "race: a result message from a peer that is not the session host is ignored\n";
        return;
    }
    // Checked on the raw integers, before the rating is cast to the enum. Both ends of the rating
    // range are valid, None included, since a loss carries no medal.
    const bool typeValid = result.clientResultType == EventResult::kWin || result.clientResultType == EventResult::kLoss;
    const bool ratingValid = result.clientRating >= int32_t(Rating::Gold) && result.clientRating <= int32_t(Rating::None);
    if (!typeValid || !ratingValid)
    {
        if (logWarn.enabled)
            logWarn.stream << "race: the host's result (type " << result.clientResultType << ", rating "
                           << result.clientRating << ") is out of range and ignored\n";
        return;
    }
    // Records the verdict and nothing more; the race ends when CheckRaceEndConditions next finds a
    // result on the local driver.
    SetEventResult(m_Drivers.GetLocal(),
                   std::make_shared<RatedEventResult>(result.clientResultType, Rating(result.clientRating)));
}

// ---- Restart --------------------------------------------------------------------------------

void RaceComponent::Reset()
{
    m_Restarted = true;
    HoldLocalVoiceOvers(true);
    if (const auto manager = sound::SoundManager::GetSoundManager(); manager && !manager->IsMusicPlaying())
        StartMusic();
    const std::shared_ptr<RaceScene> scene = m_Scene.lock();
    if (scene && scene->GetTrackComponent())
        scene->GetTrackComponent()->ResetTrackCollidables();
    m_RaceCompleteFlag = false;
    m_RaceEnded = false;
    m_Reward.ClearCareerEnd();
    // Taken before ResetStates changes the machine; the display is later sent this same state as
    // both previous and current.
    const StateHandle remembered = m_States.GetCurrent();
    // Old results must go before the race runs again: a client ends its race as soon as the local
    // driver has a result, so a leftover one would finish the new run at once.
    m_Drivers.ClearResults();
    OnReset();
    m_States.ResetStates();
    // The physics world is reset before the drivers, so that what each driver's own Reset sets up
    // is not undone by it.
    if (scene && scene->GetPhysicsWorld())
        scene->GetPhysicsWorld()->Reset();
    for (const auto& driver : m_Drivers.GetDrivers())
    {
        if (!driver)
            continue;
        if (const auto& powerUps = driver->GetPowerUpManager())
        {
            powerUps->KillGraphicAfterDeactivatedAllPowerUps();
            powerUps->CancelAllPowerUps();
        }
        if (driver->m_AIController)
            driver->m_AIController->Reset();
        if (driver->m_DefaultController)
            driver->m_DefaultController->Reset();
        // Enabling comes after the driver's reset, so a car disabled during the last run takes
        // part again, and its own controller is made active for the new start.
        if (auto* raycast = dynamic_cast<car::RaycastDriver*>(driver.get()))
        {
            raycast->Reset();
            raycast->SetEnabled(true);
            if (driver->m_DefaultController)
                driver->m_DefaultController->SetActive(true);
        }
    }
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    if (layer)
    {
        layer->GetRaceLayer().OnEvent(RaceStateChangedEvent(remembered, remembered));
        if (layer->GetRaceHUD())
            layer->GetRaceHUD()->Reset();
    }
    // Takes the career points as they stand now, including what the finished run paid in, so the
    // new run's reward does not count them again. StartRace comes last, once states, physics and
    // drivers are back at their beginning.
    m_Reward.Begin(SelectedCareerPoints());
    StartRace();
}

} // namespace event
} // namespace velmor
