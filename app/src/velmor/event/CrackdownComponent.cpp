/*
 * Runs a race mode in which the player drives the cop and takes racers down one at a time before a
 * countdown ends. LoadData builds the states, Initialize checks the event, loads the cars and
 * hooks the state callbacks, and from then on control moves by choosing a next state and calling
 * AdvanceState or CompleteRace. OnIntroComplete arms a spawn countdown; InRaceCallback spawns the
 * first undefeated racer, watches its health and the clock, and calls DefeatOpponent, whose
 * cinematic arms the countdown again until no racer is left. These steps share m_CurrentOpponent
 * and m_CurrentOpponentHealth, which are empty between a defeat cinematic and the next spawn. A
 * refused event sets m_Refused, which keeps reset and start away from cars that may not exist.
 */
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/FindComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/ChaseActions.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/RaceEventActions.h"
#include "velmor/event/description/CrackdownDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/Log.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/sound/Sound.h"
#include "velmor/track/CrossableLine.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace event {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// Returns a borrowed pointer that callers use at once and do not keep. It is null for a null
// driver, so the result of a failed cast can be passed straight in, and callers test the result
// before using it.
car::CarSoundComponent* CarSound(const std::shared_ptr<car::RaycastDriver>& driver)
{
    return driver ? Find<car::CarSoundComponent>(driver->GetVehicleActor()).get() : nullptr;
}

track::TrackCarDirection::CarDirection Direction(const car::Driver& driver)
{
    // A driver without a track position counts as driving forward, so spawning and the wrong-way
    // test get a usable direction in any case.
    const auto& position = driver.GetTrackPositionComponent();
    return position ? position->GetDirection() : track::TrackCarDirection::Forward;
}

// The player's driver in the in-race state; the others are set up by the mode itself.
constexpr RaceComponent::DriverStateMod kOthersUnchanged = 0;

} // namespace

CrackdownComponent::CrackdownComponent()
{
    m_EventClock.m_CountingDown = true;
}

CrackdownComponent::~CrackdownComponent() = default;

ZO_COMPONENT_TYPE(CrackdownComponent, InterceptorBaseComponent, {.loads = true});

// ---- States ---------------------------------------------------------------------------------

void CrackdownComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    RaceComponent::LoadData(lookup, record);
    const StateRef intro = LoadCinematicState(record, lookup, u"IntroState", state::kTargetStartLine);
    // The timed callback is created on the intro's own actor and calls StartSounds once
    // kIntroSoundsSeconds is reached, so siren and voice line come in during the intro, not at the
    // reset.
    auto sounds = CreatePlaceholderState<state::TimedCallbackComponent>(intro->GetActor().get());
    sounds->SetTriggerTime(kIntroSoundsSeconds);
    sounds->SetOnCompleteCallback([this] { StartSounds(); });
    SetIntroState(intro);
    SetupIntroToShowEventDescription();

    // Entering the race sets up the player alone; the mode enables and drives the racers.
    auto inRace = CreatePlaceholderState<state::InRaceStateComponent>();
    inRace->m_OthersDriverStateMod = kOthersUnchanged;
    SetInRaceState(StateHandle(inRace));

    m_TimeUpOutroState = LoadCinematicState(record, lookup, u"TimeUpOutroState", state::kTargetCop);
    m_CompleteOutroState = LoadCinematicState(record, lookup, u"CompleteOutroState", state::kTargetRacer);
    m_DefeatOpponentState = LoadCinematicState(record, lookup, u"DefeatOpponentState", state::kTargetRacer);

    // The spawn: a short slow-motion look at the new racer, its voice line just before the end.
    m_SpawnOpponentState = CreateSpawnCinematic();
    // Same pattern as the intro sounds: the timer sits on the spawn cinematic's actor, and
    // PlaySpawnOpponentVO looks up the current racer only when it fires, so one callback serves
    // every spawn.
    auto voice = CreatePlaceholderState<state::TimedCallbackComponent>(m_SpawnOpponentState->GetActor().get());
    voice->SetTriggerTime(kSpawnVoiceOverSeconds);
    voice->SetOnCompleteCallback([this] { PlaySpawnOpponentVO(); });

    m_ResultState = CreatePlaceholderState<state::ResultStateComponent>();
}

// ---- Set-up ---------------------------------------------------------------------------------

bool CrackdownComponent::Refuse(const char* reason)
{
    // Returns false so that a bool set-up step can refuse and fail in one statement. The flag
    // stays set, and OnReset and OnStartRace test it before they touch the cars; the reason is
    // logged only when warnings are enabled.
    m_Refused = true;
    if (logWarn.enabled)
        logWarn.stream << "crackdown: the event is refused: " << reason << "\n";
    return false;
}

void CrackdownComponent::Initialize(EventLoaderTask& task)
{
    InterceptorBaseComponent::Initialize(task);
    // Checked before anything is built: the rules below read these without a check.
    m_Description = FindOnActorOf<description::CrackdownDescriptionComponent>(GetRaceDescription());
    const auto opponents = FindOnActorOf<OpponentsComponent>(GetRaceDescription());
    if (!m_Description)
    {
        Refuse("its actor has no crackdown description");
        task.Fail(EventLoaderTask::kErrorNoRules);
        return;
    }
    // An empty list is refused as well as a missing one, because InitialiseDrivers walks the list
    // without checking it again.
    if (!opponents || opponents->Opponents.empty())
    {
        Refuse("it has no opponents");
        task.Fail(EventLoaderTask::kErrorNoRules);
        return;
    }
    if (!InitialiseDrivers(task))
    {
        task.Fail(EventLoaderTask::kErrorNoCar);
        return;
    }
    // The chopper is for single player only. It needs the local driver, so it is loaded after
    // InitialiseDrivers has created the cop.
    if (m_Description->Chopper && !IsMultiplayer())
    {
        LoadChopper(task);
        if (const auto& chopper = GetChopper())
        {
            chopper->SetCopDriver(std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver()));
            chopper->ResetChopper();
        }
    }
    m_TotalTime = m_Description->TotalTime;
    m_IntroVO = m_Description->IntroVO;
    SetNextState(StateHandle(GetIntroState()));
    // Needs m_Cop and m_Opponents filled, so it has to stay after InitialiseDrivers.
    GenerateStartPositions(task);
    RaceComponent::Initialize(task);
    InitialiseTakedownAction(task);
    InitialiseEvadePursuitActions(task);
    // The spawn and defeat cinematics are left out here because their racer changes during the
    // race; they get their locators just before each use.
    SetupCinematicLocators(GetIntroState());
    SetupCinematicLocators(m_TimeUpOutroState);
    SetupCinematicLocators(m_CompleteOutroState);

    // The callbacks capture this, so the component has to outlive the states that hold them. They
    // are the links of the state flow: each one picks the next state or advances to one already
    // picked.
    GetIntroState()->SetOnCompleteCallback([this] { OnIntroComplete(); });
    m_TimeUpOutroState->SetOnCompleteCallback([this] { OnOutroComplete(); });
    m_CompleteOutroState->SetOnCompleteCallback([this] { OnOutroComplete(); });
    m_DefeatOpponentState->SetOnCompleteCallback([this] { OnDefeatOpponentCinematicComplete(); });
    m_SpawnOpponentState->SetOnCompleteCallback([this] { OnSpawnOpponentCinematicComplete(); });
    m_ResultState->SetOnCompleteCallback([this] { OnResultStateComplete(); });
    GetInRaceState()->SetOnFixedUpdateCallback([this](const zo::Timestep& step) { InRaceCallback(step); });

    // The clock is loaded with the full time but held still. OnIntroComplete starts it, so the
    // intro costs the player no time.
    m_EventClock.m_CountingDown = true;
    m_EventClock.SetSeconds(m_TotalTime);
    m_EventClock.m_Running = false;
}

bool CrackdownComponent::InitialiseDrivers(EventLoaderTask& task)
{
    // Loads the cop first, then one car per opponent description. Every car must have a
    // HealthComponent, since takedowns are decided by health alone; the first missing car or
    // health refuses the whole event.
    const auto& services = RaceServices::Get();
    const auto controller = CreatePlayerController(task);
    component_ptr<car::CarDescriptionComponent> copCar;
    // Both services may be absent. The description then stays null and is handed to LoadCar that
    // way.
    if (services.progression && services.game)
        copCar = services.game->GetCarDescription(services.progression->GetSelectedCar(gamedata::kCareerCop),
                                                  gamedata::kCareerCop);
    if (copCar)
        copCar->IsCopCar = true;
    m_Cop = LoadCar(task, u"Cop", copCar, controller, true, zo::Color::WHITE);
    if (!m_Cop)
        return Refuse("the cop's car did not load");
    m_CopHealth = Find<car::HealthComponent>(m_Cop->GetVehicleActor());
    if (!m_CopHealth)
        return Refuse("the cop's car has no health");
    m_CopHealth->SetMaxHealth(debug::Tweaks::GetInstance()->CrackdownCopHealth);

    const auto& race = GetRaceDescription();
    const auto opponents = Find<OpponentsComponent>(race->GetActor());
    // Records are stored in description order, and InRaceCallback picks the first undefeated one,
    // so this order is also the order in which racers appear.
    for (size_t i = 0; i < opponents->Opponents.size(); ++i)
    {
        const OpponentsComponent::OpponentDescription& description = opponents->Opponents[i];
        std::shared_ptr<Actor> prefab;
        const auto car = LoadCarPrefab(task, description.PrefabName, prefab);
        if (car)
            car->IsCopCar = false;
        // The racer's own name when the event gives one, as the road race's opponents have.
        const zo::String name = !description.DriverName.empty()
                                    ? description.DriverName
                                    : u"Opp" + zo::StringFromCString(std::to_string(i).c_str());
        // Without a name of its own a racer is called after its index: the first is Opp0, the
        // second Opp1.
        const auto driver = LoadCar(task, name, car, CreateRacerAIController(task, description), false, description.Colour);
        if (!driver)
            return Refuse("an opponent's car did not load");
        CrackdownOpponent record;
        record.driver = driver;
        record.health = Find<car::HealthComponent>(driver->GetVehicleActor());
        if (!record.health)
            return Refuse("an opponent's car has no health");
        record.health->SetMaxHealth(description.Health);
        // Remembered for PlaySpawnOpponentVO, which appends it to the voice line's path. Without a
        // car description it stays empty and no line is played.
        if (car)
            record.voiceOverName = car->SoundBaseName;
        m_Opponents.push_back(record);
    }
    return true;
}

void CrackdownComponent::GenerateStartPositions(EventLoaderTask& task)
{
    // Scene, track and start line may each be missing; null is passed on in that case. The
    // positions are only built here, and OnReset applies them to the cars.
    const auto& scene = task.GetScene();
    const auto track = scene ? scene->GetTrackComponent() : component_ptr<track::TrackComponent>();
    const auto& line = GetStartLine() ? GetStartLine()->GetFixedPosition()
                                      : component_ptr<track::TrackFixedPositionComponent>();
    m_CopStartPosition = std::make_shared<StartPositionComponent>(m_Cop, track, line, 2, 1.0f, -2.0f);
    for (size_t i = 0; i < m_Opponents.size(); ++i)
    {
        // Racers alternate between two values of behind and move 4 further along in offset each
        // time: index 0 gives 0 and 2, index 1 gives 1 and -2, index 2 gives 0 and -6.
        const float behind = static_cast<float>(i % 2);
        const float offset = 2.0f - 4.0f * static_cast<float>(i);
        m_Opponents[i].startPosition =
            std::make_shared<StartPositionComponent>(m_Opponents[i].driver, track, line, 1, behind, offset);
    }
}

void CrackdownComponent::InitialiseTakedownAction(EventLoaderTask& task)
{
    // The loader's manager; a task without one (a race set up in code) scores nothing.
    const auto& manager = task.GetDriverActionManager();
    if (!manager)
        return;
    manager->AddDriverAction(std::make_shared<driveractions::TakedownAction>(task.GetScene(), manager, u"TakedownAction",
                                                                             driveractions::DriverAction::Standard));
}

void CrackdownComponent::InitialiseEvadePursuitActions(EventLoaderTask& task)
{
    // The player is always the cop: a pursuit action, no evade action.
    // The loader's manager; a task without one (a race set up in code) scores nothing.
    const auto& manager = task.GetDriverActionManager();
    if (!manager)
        return;
    // Kept as a member because SpawnOpponent adds each new racer to the pursuit. It stays null
    // when there is no manager, which is why SpawnOpponent tests it.
    m_PursuitAction = std::make_shared<driveractions::PursuitAction>(task.GetScene(), manager, u"PursuitAction",
                                                                     driveractions::DriverAction::Pursuit);
    manager->AddDriverAction(m_PursuitAction);
}

void CrackdownComponent::SetupCinematicLocators(const StateRef& state)
{
    // Reads m_CurrentOpponent at the moment of the call, so it has to be called again whenever a
    // cinematic is about to show a different racer.
    SetupChaseLocators(state, m_CurrentOpponent, m_Cop);
}

// ---- Reset and start ------------------------------------------------------------------------

void CrackdownComponent::OnReset()
{
    InterceptorBaseComponent::OnReset();
    // After a refusal m_Cop and the states' set-up cannot be relied on, and everything below uses
    // them without a check.
    if (m_Refused)
        return;
    m_Cop->StopSirenSound();
    if (car::CarSoundComponent* sound = CarSound(std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver())))
        sound->StopEngineSound();
    if (m_CopStartPosition)
        m_CopStartPosition->SetDriverToStartPosition(false);
    SetNextState(StateHandle(GetIntroState()));
    // All racers are switched off and put back at the start; each is enabled again only when its
    // turn to spawn comes.
    for (CrackdownOpponent& opponent : m_Opponents)
    {
        opponent.driver->SetEnabled(false);
        opponent.defeated = false;
        if (opponent.startPosition)
            opponent.startPosition->SetDriverToStartPosition(false);
    }
    // Cars still waiting to be switched off were disabled in the loop above. Leaving them listed
    // would let the next race disable a car that it has just spawned again.
    m_DefeatedCarsToDisable.clear();
    for (const StateRef& state : {m_DefeatOpponentState, m_SpawnOpponentState, m_TimeUpOutroState, m_CompleteOutroState})
        state->Reset();
    m_ResultState->Reset();
    // The cop starts with a loss. DefeatOpponent replaces it once a medal is earned, so running
    // out of time before that leaves the loss in place.
    SetEventResult(m_Cop, std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
}

void CrackdownComponent::OnStartRace()
{
    // The chase base's start (race timer, car resets) is not the crackdown's.
    RaceComponent::OnStartRace();
    if (m_Refused)
        return;
    // OnReset makes the intro the next state, the locators are then set for it, and AdvanceState
    // enters it, so the locators are in place before the intro begins.
    OnReset();
    SetupCinematicLocators(GetIntroState());
    AdvanceState(false);
}

void CrackdownComponent::StartSounds()
{
    RaceComponent::StartSounds();
    if (m_Cop)
        m_Cop->StartSirenSound();
    if (!m_IntroVO.empty())
        sound::Sound::PlayFireAndForget(u"vo/intro/" + m_IntroVO);
}

// ---- Spawning -------------------------------------------------------------------------------

void CrackdownComponent::SpawnOpponent(const CrackdownOpponent& opponent)
{
    // Brings a waiting racer into play: makes it the current target, hands it to its AI, registers
    // it with pursuit and chopper, then places it on the track relative to the cop, moving the
    // same way as the cop.
    m_CurrentOpponent = opponent.driver;
    m_CurrentOpponentHealth = opponent.health;
    // Must happen here because InRaceCallback goes on to test this health in the same step; a
    // racer left at zero by an earlier race would count as taken down at once.
    if (m_CurrentOpponentHealth)
        m_CurrentOpponentHealth->Restore();
    sound::Sound::PlayFireAndForget(kCarIntroSound);
    car::RaycastDriver& driver = *opponent.driver;
    driver.SetEnabled(true);
    driver.SetVisibility(true);
    float lateral = 0.0f;
    // The AI controller drives during the spawn cinematic, and OnSpawnOpponentCinematicComplete
    // then gives control to the default one. Its steering target also supplies the sideways
    // offset, so the car appears on the line it is steering for.
    if (driver.m_AIController)
    {
        driver.SetController(driver.m_AIController);
        if (auto* ai = dynamic_cast<car::AICarController*>(driver.m_AIController.get()); ai && ai->GetSteeringAssist())
            lateral = ai->GetSteeringAssist()->m_TargetLateralOffset;
    }
    if (const auto& controller = driver.GetCurrentController())
        controller->SetActive(true);
    if (m_PursuitAction)
        m_PursuitAction->AddTargetToPursuit(opponent.driver);
    if (const auto& chopper = GetChopper())
        chopper->SetTargetDriver(opponent.driver);

    const float distance = CalculateRandomSpawnDistance();
    const auto& copPosition = m_Cop->GetTrackPositionComponent();
    const auto& position = driver.GetTrackPositionComponent();
    if (!copPosition || !position)
        return;
    // The path must be set before the coordinate, because the distance from
    // CalculateRandomSpawnDistance is measured along the cop's current path and would mean another
    // place on a different one.
    position->SetPath(copPosition->GetPath());
    position->UpdateFromSplineCoordinate({distance, lateral});
    // Raises the car from the road surface by its chassis rest height; without a car object the
    // spline point is used as it is.
    const float lift = driver.GetCar() ? driver.GetCar()->GetChassisRestHeight() : 0.0f;
    const Vector3 at = position->GetSplinePoint().position + Vector3(0.0f, lift, 0.0f);
    if (const auto& body = driver.GetRigidBodyComponent())
        body->SetPosition(at);
    driver.SetCarPosition(at);
    // The tangent points along the path, so it is turned round when the cop drives in reverse;
    // otherwise the racer would come straight at the cop.
    Vector3 facing = position->GetSplinePoint().tangent;
    if (Direction(*m_Cop) == track::TrackCarDirection::Reverse)
        facing = -facing;
    // Normalising a zero vector would divide by zero, so an empty tangent is left alone and simply
    // gives zero velocity.
    if (Vectormath::Aos::lengthSqr(facing) > 0.0f)
        facing = Vectormath::Aos::normalize(facing);
    driver.SetCarToFaceDown(facing);
    // The racer matches the cop's speed but never gets less than kMinimumSpawnSpeed, so it is
    // already moving even when the cop stands still.
    driver.SetCarVelocity(facing * std::max(m_Cop->GetSpeed(), kMinimumSpawnSpeed));
    if (const auto& body = driver.GetRigidBodyComponent())
        body->OnStartPhysicsStep();
    // The warnings belong to one racer, so a new one starts with both unplayed.
    m_LowHealthWarning = false;
    m_CriticalHealthWarning = false;
}

float CrackdownComponent::CalculateRandomSpawnDistance()
{
    // Picks a random point ahead of the cop and moves it on until the track there is clear. The
    // work is done in main path distances and converted back at the end, so the result fits the
    // cop's current path, which may be a branch.
    const auto& copPosition = m_Cop->GetTrackPositionComponent();
    if (!copPosition || !copPosition->GetPath())
        return 0.0f;
    const track::PathComponent& path = *copPosition->GetPath();
    const bool reverse = copPosition->GetDirection() == track::TrackCarDirection::Reverse;
    const float mainDistance = path.MapCurrentPathToMainPath(copPosition->GetLocalPathDistance());
    const track::PathComponent* main = path.GetMainPath();
    // Without a main path there is nothing to measure along, so the cop's own distance is
    // returned.
    if (!main)
        return copPosition->GetLocalPathDistance();
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const double minimum = tweaks.CrackdownSpawnDistanceMinimum;
    const double maximum = tweaks.CrackdownSpawnDistanceMaximum;
    // Scales the random draw into the tweak range: with limits of 100 and 200, a draw of 0.25
    // gives 125. In reverse this becomes -125, which is still ahead of the cop.
    float offset = static_cast<float>(minimum + m_SpawnGenerator.RandomDoubleUniform() * (maximum - minimum));
    if (reverse)
        offset = -offset;
    // The sum can run past the end of the main path, so it is normalised here and again after each
    // step below.
    float d = main->GetNormalisedDistance(mainDistance + offset);
    const float step = reverse ? -kSpawnStep : kSpawnStep;
    const auto scene = GetVLMScene();
    // Each try tests a window of kSpawnClearance on both sides of d, then steps further in the
    // driving direction. The search is bounded, so a crowded track cannot hold up the step: after
    // kSpawnTries the last position is used.
    for (int i = 0; i < kSpawnTries; ++i)
    {
        if (scene && scene->IsSpawnPointClear(d - kSpawnClearance, d + kSpawnClearance, GameObjectFlags::All))
            break;
        d = main->GetNormalisedDistance(d + step);
    }
    return path.MapMainPathToCurrentPath(d);
}

void CrackdownComponent::PlaySpawnOpponentVO()
{
    const CrackdownOpponent* record = FindRecord(m_CurrentOpponent.get());
    if (!record || record->voiceOverName.empty())
        return;
    if (car::CarSoundComponent* sound = CarSound(std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver())))
        sound->PlayVOCanonical(u"vo/intro/" + record->voiceOverName, sound::VoiceOverQueue::kVOPriorityUrgent);
}

void CrackdownComponent::OnSpawnOpponentCinematicComplete()
{
    // Ends the AI controller's part from SpawnOpponent: the racer gets its default controller,
    // activated explicitly, before the race goes on.
    if (m_CurrentOpponent && m_CurrentOpponent->m_DefaultController)
    {
        m_CurrentOpponent->SetController(m_CurrentOpponent->m_DefaultController);
        m_CurrentOpponent->m_DefaultController->SetActive(true);
    }
    SetNextState(GetInRaceState());
    AdvanceState(false);
}

// ---- In race --------------------------------------------------------------------------------

CrackdownComponent::CrackdownOpponent* CrackdownComponent::FindRecord(const car::Driver* driver)
{
    // A null driver matches nothing, so callers can pass the current opponent without checking
    // that there is one.
    for (CrackdownOpponent& opponent : m_Opponents)
        if (driver && opponent.driver.get() == driver)
            return &opponent;
    return nullptr;
}

void CrackdownComponent::OnIntroComplete()
{
    RaceComponent::OnIntroComplete();
    SetNextState(GetInRaceState());
    // The event clock decides when the race ends, while the race timer drives the time-left
    // events. Both start from the same total so that they agree.
    m_EventClock.SetSeconds(m_TotalTime);
    m_EventClock.m_Running = true;
    if (const auto& timer = GetRaceTimer())
    {
        timer->m_CountingDown = true;
        timer->m_Running = true;
        timer->SetSeconds(m_TotalTime);
    }
    m_LastOpponentWarningDue = false;
    for (CrackdownOpponent& opponent : m_Opponents)
    {
        opponent.defeated = false;
        opponent.driver->SetEnabled(false);
    }
    // Arms the first spawn. InRaceCallback counts it down, so no racer is on the track for the
    // first moments of the race.
    m_SpawnCountdown = kSpawnDelayMilliseconds;
    AdvanceState(false);
}

void CrackdownComponent::InRaceCallback(const zo::Timestep& step)
{
    // One fixed step of the race. The order matters: time-up is tested before anything that could
    // spawn or defeat a racer, the takedown before the health warnings, and the clocks move last,
    // so a clock that reaches zero in this step ends the race in the next.
    InterceptorBaseComponent::InRaceCallback(step);
    // Set by DefeatOpponent but posted here, which puts the message in the first race step after
    // the defeat cinematic instead of during it.
    if (m_LastOpponentWarningDue)
    {
        if (GetLocalDriver())
            GetLocalDriver()->PostEvent(OneOpponentLeftEvent());
        m_LastOpponentWarningDue = false;
    }

    // Time up. The race ends here and this step stops: a spawn or takedown after it would
    // leave the ended event or complete it a second time.
    if (m_EventClock.GetSeconds() <= 0.0f)
    {
        if (m_CurrentOpponent)
            m_CurrentOpponent->SetEnabled(false);
        // The next state must be chosen before CompleteRace, since OnRaceEnded reads it to tell a
        // completed event from one that ran out of time.
        SetNextState(StateHandle(m_TimeUpOutroState));
        CompleteRace();
        return;
    }

    // A countdown of 1 or more is armed. With 10 left and a step of 16 it drops to -6 and the
    // spawn happens; from then on the block is skipped until a defeat cinematic arms it again.
    if (m_SpawnCountdown >= 1)
    {
        m_SpawnCountdown -= step.m_Milliseconds;
        if (m_SpawnCountdown <= 0)
        {
            const auto next = std::find_if(m_Opponents.begin(), m_Opponents.end(),
                                           [](const CrackdownOpponent& o) { return !o.defeated; });
            if (next != m_Opponents.end())
            {
                SpawnOpponent(*next);
                // The same state serves every spawn, so it is reset and pointed at the new racer
                // before it is entered.
                m_SpawnOpponentState->Reset();
                SetupCinematicLocators(m_SpawnOpponentState);
                SetNextState(StateHandle(m_SpawnOpponentState));
                AdvanceState(false);
            }
        }
    }

    if (!m_DefeatedCarsToDisable.empty())
        CheckDisableDefeatedOpponents();

    // The pointer is empty between racers, so nothing can be defeated before the next spawn.
    if (m_CurrentOpponentHealth && m_CurrentOpponentHealth->GetHealth() <= 0.0f)
    {
        DefeatOpponent();
        // The last takedown ended the race.
        if (RaceCompleteFlagSet())
            return;
    }

    if (m_CurrentOpponentHealth && m_CurrentOpponentHealth->GetMaxHealth() > 0.0f)
    {
        // Health as a share of the racer's own maximum, because each description sets a different
        // one: 90 of 200 gives 45 percent, which falls in the low band. At zero no warning is due,
        // as the racer is already down.
        const float percent = m_CurrentOpponentHealth->GetHealth() / m_CurrentOpponentHealth->GetMaxHealth() * 100.0f;
        car::CarSoundComponent* sound = CarSound(m_Cop);
        if (percent > 0.0f)
        {
            if (percent <= 25.0f && !m_CriticalHealthWarning)
            {
                if (sound)
                    sound->PlayVOCareer(u"racer_health/critical", sound::VoiceOverQueue::kVOPriorityNormal);
                // Marked as played even when the cop's car has no sound component, so the test is
                // not repeated each step.
                m_CriticalHealthWarning = true;
            }
            else if (percent <= 50.0f && !m_LowHealthWarning)
            {
                if (sound)
                    sound->PlayVOCareer(u"racer_health/low", sound::VoiceOverQueue::kVOPriorityNormal);
                m_LowHealthWarning = true;
            }
        }
    }

    m_EventClock.Update(step);
    if (m_CurrentOpponentHealth)
        m_CurrentOpponentHealth->Update(step);
    if (m_CopHealth)
        m_CopHealth->Update(step);

    if (const auto& timer = GetRaceTimer())
    {
        const float before = timer->GetSeconds();
        timer->Update(step);
        const float now = timer->GetSeconds();
        if (now < 0.0f)
            timer->SetSeconds(0.0f);
        else if (before > 60.0f && now <= 60.0f && GetLocalDriver())
            GetLocalDriver()->PostEvent(OneMinuteLeftEvent());
        else if (before > 30.0f && now <= 30.0f && GetLocalDriver())
            GetLocalDriver()->PostEvent(ThirtySecondsLeftEvent());
    }
}

void CrackdownComponent::DefeatOpponent()
{
    // Handles the current racer's takedown in one pass over the records: the matching one is
    // flagged and shut down, and all flagged ones are counted, so the total includes earlier
    // takedowns.
    int defeated = 0;
    for (CrackdownOpponent& opponent : m_Opponents)
    {
        if (opponent.driver == m_CurrentOpponent)
        {
            opponent.defeated = true;
            if (const auto events = Find<general::components::EventsComponent>(m_Cop->GetVehicleActor()))
                events->OnEvent(CrackdownTakedownEvent());
            car::RaycastDriver& driver = *opponent.driver;
            if (const auto& controller = driver.GetCurrentController())
                controller->SetActive(false);
            if (driver.m_AIController)
                driver.SetController(driver.m_AIController); // made current, left inactive below
            // The current controller is fetched again because the line above may have changed it.
            // Both the old and the new one end up inactive, so nothing drives the defeated car.
            if (const auto& controller = driver.GetCurrentController())
                controller->SetActive(false);
            if (const auto& powerUps = driver.GetPowerUpManager())
                powerUps->CancelAllPowerUps();
            if (const auto engine = Find<car::EngineComponent>(driver.GetVehicleActor()))
                engine->DisableNitro();
            SetEventResult(opponent.driver, std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
            // Power-ups the cop has aimed at this racer are cancelled too, since their target is
            // now out of the race.
            if (const auto& copPowerUps = m_Cop->GetPowerUpManager())
                copPowerUps->CancelPowerUpsTargettingDriver(opponent.driver.get());
        }
        if (opponent.defeated)
            ++defeated;
    }
    // With three racers this is true at the second takedown. With a single racer it never is: its
    // takedown gives 1 against 0, and the event ends instead.
    if (defeated == GetOpponentCount() - 1)
        m_LastOpponentWarningDue = true;
    const description::CrackdownDescriptionComponent& description = *m_Description;
    Rating medal = Rating::None;
    // Tested from the highest medal down, so the best one reached wins. With limits of 5, 3 and 1,
    // four takedowns give silver.
    if (defeated >= description.GoldOpponentsToBeat)
        medal = Rating::Gold;
    else if (defeated >= description.SilverOpponentsToBeat)
        medal = Rating::Silver;
    else if (defeated >= description.BronzeOpponentsToBeat)
        medal = Rating::Bronze;
    // Written at every takedown from bronze on, so a medal already earned is kept when the time
    // runs out later.
    if (medal != Rating::None)
        SetEventResult(m_Cop, std::make_shared<RatedEventResult>(EventResult::kWin, medal));
    if (m_CurrentOpponent)
        m_CurrentOpponent->SetVisibility(true);

    // Racers remain: the defeat cinematic plays, with the cop handed to its AI controller.
    // OnDefeatOpponentCinematicComplete gives the default controller back.
    if (defeated < GetOpponentCount())
    {
        m_DefeatOpponentState->Reset();
        SetupCinematicLocators(m_DefeatOpponentState);
        SetNextState(StateHandle(m_DefeatOpponentState));
        AdvanceState(false);
        if (m_Cop->m_AIController)
            m_Cop->SetController(m_Cop->m_AIController);
        return;
    }
    SetupCinematicLocators(m_CompleteOutroState);
    SetNextState(StateHandle(m_CompleteOutroState));
    CompleteRace();
    // Runs after CompleteRace, so it looks at whichever controller the cop has by then. The cast
    // gives null for one that is not an AI controller, and that one gets no stop flag.
    if (auto* ai = dynamic_cast<car::AICarController*>(m_Cop->GetCurrentController().get()))
        ai->SetStopFlag(true);
}

void CrackdownComponent::OnDefeatOpponentCinematicComplete()
{
    if (m_CurrentOpponent)
    {
        // The cinematic's car animation sets the reset bit when it lets the car go; the racer
        // keeps the flip handling it was loaded with.
        m_CurrentOpponent->m_FlipHandling &= ~4u;
        if (const auto& controller = m_CurrentOpponent->GetCurrentController())
            controller->SetActive(false);
        // The car is not switched off yet, as it would vanish in front of the player;
        // CheckDisableDefeatedOpponents does it once the cop is far enough away.
        m_DefeatedCarsToDisable.push_back(m_CurrentOpponent);
    }
    // Both must be cleared before racing goes on. The health is still at zero, and the next
    // InRaceCallback would otherwise defeat the same racer again.
    m_CurrentOpponent.reset();
    m_CurrentOpponentHealth.reset();
    if (m_Cop->m_DefaultController)
        m_Cop->SetController(m_Cop->m_DefaultController);
    m_SpawnCountdown = kSpawnDelayMilliseconds;
    SetNextState(GetInRaceState());
    AdvanceState(false);
}

void CrackdownComponent::CheckDisableDefeatedOpponents()
{
    // The distances below need a valid track position for the cop, so while it is off the track
    // the check waits for a later step.
    if (!m_Cop->IsOnTrack())
        return;
    const auto& copPosition = m_Cop->GetTrackPositionComponent();
    const track::PathComponent* main = copPosition->GetPath()->GetMainPath();
    if (!main)
        return;
    const float length = main->GetEndDistance() - main->GetStartDistance();
    const float cop = copPosition->GetMainPathDistance();
    for (auto it = m_DefeatedCarsToDisable.begin(); it != m_DefeatedCarsToDisable.end();)
    {
        car::RaycastDriver& car = **it;
        bool disable = true;
        if (car.IsOnTrack())
        {
            // Distances wrap at the join of the loop, so both ends of the range count as near.
            // With a limit of 100 on a loop of 1000, a cop at 20 and a car at 980 give 960: not
            // below 900, so the car, really 40 away, stays. A car off the track is disabled
            // without this test.
            const float d = std::fabs(cop - car.GetTrackPositionComponent()->GetMainPathDistance());
            disable = d > kDisableDistance && d < length - kDisableDistance;
        }
        if (disable)
        {
            car.SetEnabled(false);
            // Erasing returns the iterator to the following car, so the iterator is advanced by
            // hand only when the car stays.
            it = m_DefeatedCarsToDisable.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// ---- The end --------------------------------------------------------------------------------

void CrackdownComponent::OnRaceEnded()
{
    RaceComponent::OnRaceEnded();
    // Only the takedown of the last racer makes the complete outro the next state, so this is
    // false when the time ran out, even if a medal was won.
    const bool complete = GetNextState() && GetNextState().get() == m_CompleteOutroState.get();
    EndPowerUps(complete);
    if (car::CarSoundComponent* sound = CarSound(std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver())))
        sound->StopEngineSound();
    GoToResultState(StateHandle(m_ResultState));
}

void CrackdownComponent::OnOutroComplete()
{
    RaceComponent::OnOutroComplete();
    AdvanceState(false);
}

void CrackdownComponent::OnResultStateComplete()
{
    AdvanceState(false);
}

void CrackdownComponent::PostCompletionEvent(Rating rating)
{
    if (GetLocalDriver())
        GetLocalDriver()->PostEvent(WinCrackdownEvent(rating));
}

// ---- Queries --------------------------------------------------------------------------------

int CrackdownComponent::GetNumTakedowns() const
{
    // Counts the flags that DefeatOpponent sets; OnReset and OnIntroComplete clear them, so the
    // number belongs to the current race.
    return static_cast<int>(
        std::count_if(m_Opponents.begin(), m_Opponents.end(), [](const CrackdownOpponent& o) { return o.defeated; }));
}

float CrackdownComponent::GetRacePlayingTime()
{
    // The clock runs down, so the time played is the total less what is left: 180 with 50
    // remaining gives 130.
    return m_TotalTime - m_EventClock.GetSeconds();
}

bool CrackdownComponent::ChopperShouldLeavePatrol()
{
    return IsInRaceState() && m_CurrentOpponent && m_CurrentOpponent->IsEnabled();
}

bool CrackdownComponent::DriverGoingWrongWay(const car::Driver& driver) const
{
    // Only the local player can be going the wrong way, and only while there is a racer to chase,
    // so between spawns the answer is no.
    if (!IsInRaceState() || !m_CurrentOpponent || &driver != GetLocalDriver().get())
        return false;
    // Both conditions are needed: moving away from the racer while facing the same way, as after
    // overtaking it, does not count as wrong.
    return CheckDriverChasingOtherDriver(&driver, m_CurrentOpponent.get()) == kDrivingAway &&
           Direction(driver) != Direction(*m_CurrentOpponent);
}

} // namespace event
} // namespace velmor
