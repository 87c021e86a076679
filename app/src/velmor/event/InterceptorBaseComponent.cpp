/*
 * Holds the rules shared by chases between a cop and a racer, from loading the cars to the outros
 * and results. Set-up takes the event description first, since the start line and the objectives
 * are read from it. Health lives on each vehicle's actor: OnDriverAdded creates and configures it,
 * LoadCar decides whether the driver is linked to it, and OnReset refills it. During the race the
 * helpers watch the opponent's direction, the racer's health and the clock, and give each warning
 * on a crossing or a flag. Results are written for both drivers together, and ApplyResults mirrors
 * the session host's pair onto the other device.
 */
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/FindComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/car/ai/InterceptorCopAIController.h"
#include "velmor/car/ai/InterceptorRacerAIController.h"
#include "velmor/car/ai/MultiplayerCarController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/Log.h"
#include "velmor/event/objectives/EventObjectivesComponent.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/AnimatedCutsceneComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/track/CrossableLine.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// The distance between two main-path distances around a lap of the given length.
float LapDistance(float from, float to, float length)
{
    // The direct difference is right up to half a lap; beyond that the way across the seam is
    // shorter. On a 1000 metre lap, 950 and 50 differ by 900, so the result is 1000 - 900 = 100.
    const float d = std::fabs(to - from);
    return d <= length * 0.5f ? d : length - d;
}

} // namespace

InterceptorBaseComponent::InterceptorBaseComponent() = default;
InterceptorBaseComponent::~InterceptorBaseComponent() = default;

ZO_COMPONENT_TYPE(InterceptorBaseComponent, RaceComponent, {.creatable = false});

// ---- Set-up ---------------------------------------------------------------------------------

void InterceptorBaseComponent::Initialize(EventLoaderTask& task)
{
    // Must come first: both steps below read GetRaceDescription(), and without it they would find
    // neither a line name nor objectives.
    TakeEventDescription(task);
    LocateStartLine(task);
    SetObjectives(FindOnActorOf<objectives::EventObjectivesComponent>(GetRaceDescription()));
}

void InterceptorBaseComponent::LocateStartLine(EventLoaderTask& task)
{
    const auto lineName = FindOnActorOf<description::StartLineNameComponent>(GetRaceDescription());
    component_ptr<track::TrackFixedPositionComponent> position;
    if (lineName)
        position = GetPositionOfLine(lineName->StartLineName, task.GetScene());
    if (!position && logWarn.enabled)
        logWarn.stream << "chase: the event names no start line that the track has\n";
    // The line object is made even when no position was found, so later code sees a non-null start
    // line whose position is null. Unlike free drive, a missing line is only logged and does not
    // fail the task.
    m_StartLine = std::make_shared<track::CrossableLine>(position, track::CrossableLine::Default);
}

void InterceptorBaseComponent::LoadChopper(EventLoaderTask& task)
{
    const auto& scene = task.GetScene();
    // The actor is kept even if there is no scene to add it to, but m_Chopper is then left as it
    // was. An event without a chopper is normal here, which is why OnReset tests m_Chopper before
    // using it.
    m_ChopperActor = task.LoadChopper();
    if (!m_ChopperActor || !scene)
        return;
    scene->AddRootActor(m_ChopperActor);
    m_Chopper = Find<objects::ChopperComponent>(m_ChopperActor);
}

std::shared_ptr<car::RaycastDriver> InterceptorBaseComponent::LoadRaycastDriver(
    EventLoaderTask& task, const zo::String& name, const component_ptr<car::CarDescriptionComponent>& car,
    const std::shared_ptr<car::Controller>& controller, bool player, bool cop, zo::Color colour)
{
    return RaceComponent::LoadRaycastDriver(task, name, car, controller, player, cop, colour);
}

// Sorts the two session records into racer and cop, whichever device holds which side. Returns
// false outside a two-device race or when the records do not fit, and out is then untouched
// because it is filled only after the checks.
bool InterceptorBaseComponent::GetSessionCars(EventLoaderTask& task, SessionCars& out) const
{
    multiplayer::VLMMultiplayer* facade = multiplayer::VLMMultiplayer::GetInstance();
    multiplayer::VLMSessionData* session = facade ? facade->GetSessionData() : nullptr;
    if (!IsMultiplayer() || !session)
        return false;
    const multiplayer::Opponent& local = session->GetLocalOpponentData();
    // Which record is remote is decided by address, not by content, so the local record has to be
    // the very object that one of the host and client getters returns.
    const multiplayer::Opponent& remote =
        &local == &session->GetHostOpponentData() ? session->GetClientOpponentData() : session->GetHostOpponentData();
    // A chase needs exactly one cop: two cops or two racers are refused, as is a side without a
    // car.
    if (&local == &remote || !local.car || !remote.car || local.isCop == remote.isCop)
    {
        if (logWarn.enabled)
            logWarn.stream << "chase: the two-player session holds no car for each side\n";
        return false;
    }
    const multiplayer::Opponent& racer = local.isCop ? remote : local;
    // The car driven on this device gets the player's controller and the other one a controller
    // tied to the peer. Both are then assigned by side, so the racer and cop slots are right on
    // either device.
    const std::shared_ptr<car::Controller> localController = CreatePlayerController(task);
    const std::shared_ptr<car::Controller> remoteController = std::make_shared<car::MultiplayerCarController>(remote.peer);
    out.localCop = local.isCop;
    out.racerCar = racer.car;
    out.copCar = local.isCop ? local.car : remote.car;
    // The record keeps red in the lowest byte.
    const uint32_t abgr = racer.carColour;
    // Swaps the lowest and third bytes and leaves the other two in place. For example 0xFF3366CC,
    // with red 0xCC lowest, becomes 0xFFCC6633.
    out.racerColour = zo::Color((abgr & 0xFF00FF00u) | (abgr & 0xFFu) << 16 | (abgr >> 16 & 0xFFu));
    out.racerController = local.isCop ? remoteController : localController;
    out.copController = local.isCop ? localController : remoteController;
    return true;
}

std::shared_ptr<car::RaycastDriver> InterceptorBaseComponent::LoadCar(EventLoaderTask& task, const zo::String& name,
                                                                      const component_ptr<car::CarDescriptionComponent>& car,
                                                                      const std::shared_ptr<car::Controller>& controller,
                                                                      bool player, zo::Color colour)
{
    // Police cars always wear the white paint of their livery.
    const bool cop = car && car->IsCopCar;
    auto driver = LoadRaycastDriver(task, name, car, controller, player, cop, cop ? zo::Color::WHITE : colour);
    if (!driver)
    {
        if (logWarn.enabled)
            logWarn.stream << "chase: the car \"" << zo::StringToStdString(name) << "\" did not load\n";
        return driver;
    }
    // Set after loading, from the player flag alone: in a two-device race the peer's car therefore
    // gets the opponent's flip handling even if a person drives it.
    driver->m_FlipHandling = player ? kPlayerFlipHandling : kOpponentFlipHandling;
    // The tutorial's player cannot be wrecked, and a computer cop outside a two-device race
    // takes no flipped damage: neither keeps a link to its health.
    const bool unlinked = (player && task.IsTutorial()) || (!player && cop && !IsMultiplayer());
    driver->SetHealthComponent(unlinked ? component_ptr<car::HealthComponent>()
                                        : Find<car::HealthComponent>(driver->GetVehicleActor()));
    driver->m_DefaultController = controller;
    return driver;
}

std::shared_ptr<car::AICarController> InterceptorBaseComponent::CreateCopAIController(
    EventLoaderTask& task, const OpponentsComponent::OpponentDescription& opponent) const
{
    // Without a scene the controller is still built, with a null traffic manager. The racer's
    // variant below does the same.
    const auto& scene = task.GetScene();
    auto controller = std::make_shared<car::InterceptorCopAIController>(
        scene ? scene->GetTrafficManager() : std::shared_ptr<traffic::TrafficManager>(), 0);
    controller->SetOpponentDescription(opponent);
    return controller;
}

std::shared_ptr<car::AICarController> InterceptorBaseComponent::CreateRacerAIController(
    EventLoaderTask& task, const OpponentsComponent::OpponentDescription& opponent) const
{
    const auto& scene = task.GetScene();
    auto controller = std::make_shared<car::InterceptorRacerAIController>(
        scene ? scene->GetTrafficManager() : std::shared_ptr<traffic::TrafficManager>());
    controller->SetOpponentDescription(opponent);
    return controller;
}

// Prepares a newly added car's health and power-ups. A driver without a vehicle is ignored, since
// the health component has to sit on the vehicle's actor. A car that already carries one keeps it,
// so there is no second component.
void InterceptorBaseComponent::OnDriverAdded(const std::shared_ptr<car::Driver>& driver)
{
    if (!driver || !driver->GetVehicleActor())
        return;
    const std::shared_ptr<Actor>& vehicle = driver->GetVehicleActor();
    component_ptr<car::HealthComponent> health = Find<car::HealthComponent>(vehicle);
    if (!health)
    {
        health = component_ptr<car::HealthComponent>(car::HealthComponent::Create());
        vehicle->AddComponent(component_ptr<Component>(health));
    }
    // The modes set the real maximum once the car is loaded.
    health->SetMaxHealth(100.0f);
    debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // The local driver has to be known before this runs. Otherwise the player's own car would be
    // configured as an opponent, with the computer cars' damage values.
    const bool local = driver == GetLocalDriver();
    health->m_PlayerCar = local;
    // These hold the addresses of the tweak values, not copies, so a change to a tweak during the
    // race takes effect on the next read.
    health->m_CarDamage = local ? &tweaks.DamagePlayerCarCollisions : &tweaks.DamageAICarCollisions;
    health->m_TrafficDamage = local ? &tweaks.DamagePlayerTrafficCollisions : &tweaks.DamageAITrafficCollisions;
    health->m_WallDamage = local ? &tweaks.DamagePlayerWallCollisions : &tweaks.DamageAIWallCollisions;
    // The peer's car takes its health from the peer's records only.
    health->m_CollisionDamageEnabled = local || !IsMultiplayer();

    LoadPowerUps(std::dynamic_pointer_cast<car::RaycastDriver>(driver), false);
}

// ---- Race flow ------------------------------------------------------------------------------

void InterceptorBaseComponent::OnReset()
{
    // Health is refilled through the vehicle's component and not the driver's link, so cars whose
    // link LoadCar left empty are restored too.
    for (const auto& driver : GetDrivers())
    {
        if (const auto health = driver ? Find<car::HealthComponent>(driver->GetVehicleActor())
                                       : component_ptr<car::HealthComponent>())
            health->Restore();
    }
    // Both flags are one-shot. If they stayed set, UpdateHealthWarnings would be silent in the
    // next run.
    m_LowHealthWarning = false;
    m_CriticalHealthWarning = false;
    if (m_Chopper)
        m_Chopper->ResetChopper();
    // Zero means no direction is known yet. The opponent may be the same driver after a reset, in
    // which case InRaceCallback sees no change of opponent and relies on this zero to take its
    // direction afresh.
    m_RememberedDirection = 0;
    m_TurnAroundTime = 0;
}

void InterceptorBaseComponent::OnStartRace()
{
    RaceComponent::OnStartRace();
    if (const auto& timer = GetRaceTimer())
    {
        // Done after the base class has started the race, so that the clock stands still at zero
        // whatever state it was in before. A mode with a countdown has to set its time and start
        // the clock later than this.
        timer->m_Running = false;
        timer->SetSeconds(0.0f);
    }
    for (const auto& driver : GetDrivers())
    {
        if (auto* raycast = dynamic_cast<car::RaycastDriver*>(driver.get()))
            raycast->Reset();
    }
}

void InterceptorBaseComponent::StartMusic()
{
    StartRandomMusic(true);
}

void InterceptorBaseComponent::InRaceCallback(const zo::Timestep& step)
{
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    // Only the cop's side is told that the racer turned round; on a racer's device nothing below
    // runs.
    if (!local || !local->IsPoliceCar())
        return;
    const std::shared_ptr<car::RaycastDriver>& opponent = GetOpponent();
    if (opponent != m_WatchedOpponent)
    {
        // A new opponent (a crackdown spawn) starts the watch afresh, whichever way it faces.
        m_WatchedOpponent = opponent;
        m_TurnAroundTime = 0;
        if (opponent && opponent->GetTrackPositionComponent())
            m_RememberedDirection = opponent->GetTrackPositionComponent()->GetDirection();
        return;
    }
    if (!opponent || !opponent->GetTrackPositionComponent())
        return;
    const uint32_t direction = opponent->GetTrackPositionComponent()->GetDirection();
    // First step after a reset: adopt the current direction without announcing it, as there is
    // nothing to compare it with.
    if (m_RememberedDirection == 0)
    {
        m_RememberedDirection = direction;
        m_TurnAroundTime = 0;
        return;
    }
    // Facing the remembered way again clears the count, so the time must build up without a break.
    // A brief spin never adds up with an earlier one.
    if (direction == m_RememberedDirection)
    {
        m_TurnAroundTime = 0;
        return;
    }
    m_TurnAroundTime += static_cast<int32_t>(step.m_Milliseconds);
    if (m_TurnAroundTime < kTurnAroundMilliseconds)
        return;
    m_TurnAroundTime = 0;
    // The new direction becomes the reference, so one turn is announced once, and turning back is
    // announced again after the same wait.
    m_RememberedDirection = direction;
    if (RaceDisplay* layer = RaceDisplay::GetCurrent(); layer && layer->GetRaceHUD())
        layer->GetRaceHUD()->PostEventMessage(HUDMessageOptions(kTurnedAroundMessage, 0));
    if (const auto sound = Find<car::CarSoundComponent>(local->GetVehicleActor()))
        sound->PlayVOCareer(kTurnedAroundVoice, sound::VoiceOverQueue::kVOPriorityNormal);
}

// ---- Shared rules ---------------------------------------------------------------------------

std::shared_ptr<Actor> InterceptorBaseComponent::GetEventActor() const
{
    const auto& description = GetRaceDescription();
    return description ? description->GetActor() : std::shared_ptr<Actor>();
}

// Gives one warning at half and one at a quarter of the racer's health. The voice comes from
// voiceCar and is skipped when that is null or has no sound component, while the event goes to the
// local driver in either case.
void InterceptorBaseComponent::UpdateHealthWarnings(const car::HealthComponent& racerHealth, const car::Driver* voiceCar)
{
    // Guards the division below. A wrecked racer, at zero percent, gets no warning either.
    if (racerHealth.GetMaxHealth() <= 0.0f)
        return;
    const float percent = racerHealth.GetHealth() * 100.0f / racerHealth.GetMaxHealth();
    if (percent <= 0.0f)
        return;
    const auto sound = voiceCar ? Find<car::CarSoundComponent>(voiceCar->GetVehicleActor())
                                : component_ptr<car::CarSoundComponent>();
    const auto& local = GetLocalDriver();
    // Percentages make the limits independent of the maximum the mode has set: 30 of 120 is 25
    // percent and counts as critical, 60 of 120 is 50 percent and counts as low. The limits
    // themselves are included.
    if (percent <= 25.0f && !m_CriticalHealthWarning)
    {
        if (sound)
            sound->PlayVOCareer(u"racer_health/critical", sound::VoiceOverQueue::kVOPriorityNormal);
        if (local)
            local->PostEvent(HealthQuarterEvent());
        m_CriticalHealthWarning = true;
    }
    else if (percent <= 50.0f && !m_LowHealthWarning)
    {
        if (sound)
            sound->PlayVOCareer(u"racer_health/low", sound::VoiceOverQueue::kVOPriorityNormal);
        if (local)
            local->PostEvent(HealthHalfEvent());
        m_LowHealthWarning = true;
    }
}

// Steps the clock and reports the moment it falls past 60 and 30 seconds. The time before and
// after the step is compared, so the step length does not matter: 60.01 to 59.98 posts the
// one-minute event, and the next step, starting at 59.98, does not. A clock that starts at exactly
// 60 posts nothing for that mark.
void InterceptorBaseComponent::AdvanceRaceTimer(const zo::Timestep& step)
{
    TimerComponent* timer = GetRaceTimer().get();
    if (!timer)
        return;
    const float before = timer->GetSeconds();
    timer->Update(step);
    const float now = timer->GetSeconds();
    const auto& local = GetLocalDriver();
    // The remaining time is never left negative, so an end-of-time test can compare with zero.
    if (now < 0.0f)
        timer->SetSeconds(0.0f);
    else if (before > 60.0f && now <= 60.0f)
    {
        if (local)
            local->PostEvent(OneMinuteLeftEvent());
    }
    else if (before > 30.0f && now <= 30.0f)
    {
        if (local)
            local->PostEvent(ThirtySecondsLeftEvent());
    }
}

// Writes both results from the local driver's outcome. The rating always goes with the win: for
// kWin it is the local driver's, for any other type the opponent wins with it and the local driver
// gets the type as passed, unrated.
void InterceptorBaseComponent::SetResults(int32_t type, Rating rating)
{
    const auto& local = GetLocalDriver();
    const std::shared_ptr<car::Driver> opponent = GetOpponent();
    if (type == EventResult::kWin)
    {
        SetEventResult(opponent, std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
        SetEventResult(local, std::make_shared<RatedEventResult>(EventResult::kWin, rating));
    }
    else
    {
        SetEventResult(opponent, std::make_shared<RatedEventResult>(EventResult::kWin, rating));
        SetEventResult(local, std::make_shared<RatedEventResult>(type, Rating::None));
    }
}

namespace {

void ReadResult(const std::shared_ptr<EventResult>& result, int32_t& type, int32_t& rating)
{
    // A missing result reads as an unrated loss, so the record sent to the peer never holds an
    // undefined value. A result without a rating reads as Rating::None.
    type = result ? result->m_ResultType : EventResult::kLoss;
    const auto rated = std::dynamic_pointer_cast<RatedEventResult>(result);
    rating = int32_t(rated ? rated->m_Rating : Rating::None);
}

} // namespace

multiplayer::HostResult InterceptorBaseComponent::GetAllResults()
{
    // The local driver fills the host fields, so this is meaningful only on the host. ApplyResults
    // reads the fields the other way round on the client.
    multiplayer::HostResult result;
    ReadResult(GetEventResult(GetLocalDriver()), result.hostResultType, result.hostRating);
    ReadResult(GetEventResult(GetOpponent()), result.clientResultType, result.clientRating);
    return result;
}

bool InterceptorBaseComponent::IsValidResult(int32_t type, int32_t rating)
{
    // Works on raw integers on purpose: it has to run before the cast to Rating. The range
    // includes Rating::None, because a loss carries it.
    return (type == EventResult::kWin || type == EventResult::kLoss) && rating >= int32_t(Rating::Gold) &&
           rating <= int32_t(Rating::None);
}

bool InterceptorBaseComponent::IsValidPeerSeconds(float seconds)
{
    // NaN fails every ordering test, and infinity would pass the second one and give a countdown
    // that never falls, so finiteness is tested as well.
    return std::isfinite(seconds) && seconds >= 0.0f;
}

float InterceptorBaseComponent::PeerCountdownNow(float sentSeconds, const zo::Timestep& age)
{
    // Takes off the age of the record, so both devices show about the same time. A value of 12.5
    // seconds that is 300 milliseconds old gives 12.2; 0.2 seconds that is 500 old gives 0, not
    // -0.3.
    return std::max(0.0f, sentSeconds - static_cast<float>(age.m_Milliseconds) * 0.001f);
}

void InterceptorBaseComponent::ApplyResults(const multiplayer::HostResult& result, bool fromSessionHost)
{
    // The host has worked out the results itself and must not have them overwritten.
    if (IsHost())
        return;
    // The peer's word decides our race: only the session's host may give it, and only in
    // values a result can take, or a stray datagram would end the race with a verdict no
    // screen can show.
    if (!fromSessionHost)
    {
        if (logWarn.enabled)
            logWarn.stream << "chase: a result from a peer that is not the session host is dropped\n";
        return;
    }
    // Both halves are checked before either is stored, so a bad record cannot leave one driver
    // with a result and the other without.
    if (!IsValidResult(result.hostResultType, result.hostRating) ||
        !IsValidResult(result.clientResultType, result.clientRating))
    {
        if (logWarn.enabled)
            logWarn.stream << "chase: the host's result (" << result.hostResultType << ", " << result.hostRating << ", "
                           << result.clientResultType << ", " << result.clientRating << ") is out of range and dropped\n";
        return;
    }
    // On this device the local driver is the client and the opponent is the host, hence the
    // crossed assignment.
    SetEventResult(GetLocalDriver(),
                   std::make_shared<RatedEventResult>(result.clientResultType, Rating(result.clientRating)));
    SetEventResult(GetOpponent(), std::make_shared<RatedEventResult>(result.hostResultType, Rating(result.hostRating)));
}

// ---- Helpers of the modes ------------------------------------------------------------------------

bool InterceptorBaseComponent::WantsTutorial() const
{
    const auto& options = RaceServices::Get().options;
    return options && options->TutorialActive && !IsMultiplayer();
}

InterceptorBaseComponent::CinematicHandle
InterceptorBaseComponent::LoadChaseIntro(zo::componentsold::ISceneLookup& lookup,
                                         const zo::serialization::Object& record, float soundsAt)
{
    CinematicHandle intro = LoadCinematicState(record, lookup, u"IntroState", state::kTargetStartLine);
    // The timer state is created under the intro's actor, so it belongs to the intro. Its callback
    // captures this as a plain pointer, so the state must not run after the component is gone.
    auto sounds = CreatePlaceholderState<state::TimedCallbackComponent>(intro->GetActor().get());
    sounds->SetTriggerTime(soundsAt);
    sounds->SetOnCompleteCallback([this] { StartSounds(); });
    return intro;
}

void InterceptorBaseComponent::LoadChaseOutros(zo::componentsold::ISceneLookup& lookup,
                                               const zo::serialization::Object& record)
{
    m_RacerEscapeOutro = LoadCinematicState(record, lookup, u"RacerEscapeOutroState", state::kTargetRacer, true);
    m_CopLostRacerOutro = LoadCinematicState(record, lookup, u"CopLostRacerOutroState", state::kTargetCop, true);
    m_CopCaughtRacerOutro = LoadCinematicState(record, lookup, u"CopCaughtRacerOutroState", state::kTargetRacer, true);
    // EnterOutro recognises a crash by comparing its argument with these two handles. Replacing
    // either one later would make its outro count as an ordinary ending.
    m_RacerCrashOutro = LoadCinematicState(record, lookup, u"RacerCrashOutroState", state::kTargetRacer);
    m_CopCrashOutro = LoadCinematicState(record, lookup, u"CopCrashOutroState", state::kTargetCop);
}

InterceptorBaseComponent::CinematicHandle InterceptorBaseComponent::CreateSpawnCinematic()
{
    CinematicHandle spawn = CreatePlaceholderState<state::CinematicStateComponent>();
    spawn->GetActor()->AddComponent(component_ptr<Component>(new state::SpawnCrackdownOpponentCinematicComponent()));
    return spawn;
}

void InterceptorBaseComponent::SetupChaseLocators(const CinematicHandle& state,
                                                  const std::shared_ptr<car::RaycastDriver>& racer,
                                                  const std::shared_ptr<car::RaycastDriver>& cop)
{
    if (!state)
        return;
    // The cinematic is given its cars, start line and track here, not when it is loaded, so this
    // has to run once both cars exist. Start line and track are set only if present; a null state
    // is ignored.
    state->SetRacer(racer);
    state->SetCop(cop);
    if (GetStartLine())
        state->SetStartLinePosition(GetStartLine()->GetFixedPosition());
    if (const auto scene = GetVLMScene())
        state->SetTrackComponent(scene->GetTrackComponent());
}

// Makes a race state from its registered type name. The result is empty when the name is not
// registered or when the type is not a RaceStateComponent; made holds the new component until the
// placeholder state has taken it.
RaceComponent::StateHandle InterceptorBaseComponent::CreateRegisteredState(const char16_t* typeName)
{
    const ComponentType* type = ComponentType::GetComponentType(typeName);
    if (!type)
        return {};
    const component_ptr<Component> made = type->Create();
    auto* state = dynamic_cast<RaceStateComponent*>(made.get());
    if (!state)
        return {};
    return StateHandle(CreatePlaceholderState<RaceStateComponent>(nullptr, state));
}

// For an empty name the actor argument is left alone. Otherwise it is overwritten even when the
// prefab has no car description, so callers should test the returned handle and not the actor.
component_ptr<car::CarDescriptionComponent> InterceptorBaseComponent::LoadCarPrefab(EventLoaderTask& task,
                                                                                    const zo::String& name,
                                                                                    std::shared_ptr<Actor>& actor) const
{
    if (name.empty())
        return {};
    actor = zo::componentsold::SceneDeserializer::DeserializePrefab(u"/published/cars/" + name,
                                                                    EventLoaderTask::kPrefabRoot, task.GetObjectCache(), {});
    return Find<car::CarDescriptionComponent>(actor);
}

component_ptr<car::CarDescriptionComponent> InterceptorBaseComponent::FindCar(const zo::String& carId, int32_t career)
{
    const auto& game = RaceServices::Get().game;
    if (!game || carId.empty())
        return {};
    return game->GetCarDescription(carId, gamedata::CareerType(career));
}

component_ptr<car::CarDescriptionComponent> InterceptorBaseComponent::SelectedCar(int32_t career)
{
    const auto& progression = RaceServices::Get().progression;
    return progression ? FindCar(progression->GetSelectedCar(gamedata::CareerType(career)), career)
                       : component_ptr<car::CarDescriptionComponent>();
}

// White stands in when there is no car. With progression the player's chosen colour is used,
// without it the car's default.
zo::Color InterceptorBaseComponent::SelectedCarColour(const component_ptr<car::CarDescriptionComponent>& car)
{
    const auto& progression = RaceServices::Get().progression;
    if (!car)
        return zo::Color::WHITE;
    return progression ? progression->GetCarColor(car->CarIdentifier) : car->DefaultColor;
}

// Looks on the vehicle itself, so it finds health even for a driver whose link LoadCar cleared.
// GetLocalDriverHealthComponent and GetOpponentHealthComponent return the link and are empty for
// such a driver.
component_ptr<car::HealthComponent> InterceptorBaseComponent::HealthOf(const std::shared_ptr<car::Driver>& driver)
{
    return driver ? Find<car::HealthComponent>(driver->GetVehicleActor()) : component_ptr<car::HealthComponent>();
}

component_ptr<car::CarSoundComponent> InterceptorBaseComponent::SoundOf(const std::shared_ptr<car::Driver>& driver)
{
    return driver ? Find<car::CarSoundComponent>(driver->GetVehicleActor()) : component_ptr<car::CarSoundComponent>();
}

void InterceptorBaseComponent::SetCollisionEffects(const std::shared_ptr<car::RaycastDriver>& driver, bool on)
{
    if (driver)
        driver->SetCollisionEffectsOn(on);
}

void InterceptorBaseComponent::BeginChaseEnd(TimerComponent& clock, const std::shared_ptr<car::RaycastDriver>& racer,
                                             const std::shared_ptr<car::RaycastDriver>& cop)
{
    // The qualified call runs the race component's version only, so a mode can call this from its
    // own OnRaceEnded without recursion.
    RaceComponent::OnRaceEnded();
    // Zeroed and stopped together, so the display shows no leftover time during the outro. Both
    // cars lose their collision effects for the same stretch.
    clock.SetSeconds(0.0f);
    clock.m_Running = false;
    SetCollisionEffects(racer, false);
    SetCollisionEffects(cop, false);
}

void InterceptorBaseComponent::EnterOutro(const CinematicHandle& outro, const StateHandle& results)
{
    // The null test matters: a crash outro that was not loaded is null too, and a missing outro
    // would otherwise compare equal to it and count as a crash.
    const bool crash = outro && (outro.get() == m_RacerCrashOutro.get() || outro.get() == m_CopCrashOutro.get());
    // After a crash the road blocks stay where they are; for the other endings they are ended with
    // the power-ups.
    EndPowerUpsAndNitro(crash);
    SetNextState(StateHandle(outro));
    GoToResultState(results);
}

InterceptorBaseComponent::Handle<car::HealthComponent> InterceptorBaseComponent::GetLocalDriverHealthComponent() const
{
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    return local ? local->GetHealth() : Handle<car::HealthComponent>();
}

InterceptorBaseComponent::Handle<car::HealthComponent> InterceptorBaseComponent::GetOpponentHealthComponent() const
{
    const auto& opponent = GetOpponent();
    return opponent ? opponent->GetHealth() : Handle<car::HealthComponent>();
}

bool InterceptorBaseComponent::IsInTutorial() const
{
    // Without a tutorial the handle is null. The first test keeps that from matching a current
    // state that is null as well.
    return m_TutorialState && GetCurrentState() == m_TutorialState;
}

void InterceptorBaseComponent::OnTutorialComplete()
{
    CompleteTutorial();
}

void InterceptorBaseComponent::OnTutorialOutroComplete()
{
    AdvanceState(false);
}

void InterceptorBaseComponent::OnResultStateComplete()
{
    LeaveResults();
}

void InterceptorBaseComponent::StartSoundsNoCopSounds()
{
    RaceComponent::StartSounds();
}

// The event is posted before the achievements are committed. In the reverse order, anything its
// handlers record could miss this commit. CompleteRace comes last, and without a scene or player
// only the event is skipped.
void InterceptorBaseComponent::CompleteTutorial()
{
    if (const auto scene = GetVLMScene(); scene && scene->GetPlayer())
        scene->GetPlayer()->PostEvent(TutorialCompletedEvent());
    if (const auto& achievements = RaceServices::Get().achievements)
        achievements->Commit();
    CompleteRace();
}

void InterceptorBaseComponent::LeaveResults()
{
    // Siren and engine are stopped before the state advances, while the cop and the local driver
    // can still be reached. Either may be missing.
    if (const auto& cop = GetCop())
        cop->StopSirenSound();
    if (const auto sound = SoundOf(GetLocalDriver()))
        sound->StopEngineSound();
    AdvanceState(false);
}

// Delivers an event straight to the components of one car through its events component. Nothing
// happens for a null driver or a car that has no such component.
void InterceptorBaseComponent::SendToCar(const std::shared_ptr<car::RaycastDriver>& driver, const zo::Event& event)
{
    if (const auto events = driver ? Find<general::components::EventsComponent>(driver->GetVehicleActor())
                                   : component_ptr<general::components::EventsComponent>())
        events->OnEvent(event);
}

void InterceptorBaseComponent::PlayVoice(const zo::String& name)
{
    if (!name.empty())
        sound::Sound::PlayFireAndForget(name);
}

void InterceptorBaseComponent::BindTutorialCallbacks(const StateHandle& intro, const StateHandle& outro)
{
    // All three states must exist here, m_TutorialState included, since none is tested. The
    // callbacks hold this as a plain pointer and lead from intro to tutorial, from tutorial to
    // completion, and from outro to the next state.
    intro->SetOnCompleteCallback([this] { OnIntroComplete(); });
    m_TutorialState->SetOnCompleteCallback([this] { OnTutorialComplete(); });
    outro->SetOnCompleteCallback([this] { OnTutorialOutroComplete(); });
}

void InterceptorBaseComponent::EndPowerUpsAndNitro(bool keepRoadBlocks)
{
    EndPowerUps(keepRoadBlocks);
    // Nitro is switched off for each car with an engine, whether or not it is in use. A null
    // driver or one of another class gives a null cast and is skipped.
    for (const auto& driver : GetDrivers())
    {
        auto* raycast = dynamic_cast<car::RaycastDriver*>(driver.get());
        if (raycast && raycast->GetCar() && raycast->GetCar()->GetEngine())
            raycast->GetCar()->GetEngine()->DisableNitro();
    }
}

// ---- Queries --------------------------------------------------------------------------------

int InterceptorBaseComponent::CheckDriverChasingOtherDriver(const car::Driver* a, const car::Driver* b)
{
    if (!a || !b || !a->GetTrackPositionComponent() || !b->GetTrackPositionComponent())
        return kCannotTell;
    const track::TrackPositionComponent& pa = *a->GetTrackPositionComponent();
    const track::TrackPositionComponent& pb = *b->GetTrackPositionComponent();
    const bool forward = pa.GetDirection() == track::TrackCarDirection::Forward;
    const auto& pathA = pa.GetPath();
    const auto& pathB = pb.GetPath();
    if (!pathA || !pathB)
        return kCannotTell;
    const float da = pa.GetLocalPathDistance();
    // Driving forward with the smaller distance means b is ahead: at 100 against 300 a is chasing.
    // Driving the other way from the same spot, a is driving away. The comparison with forward
    // flips the answer for both cases.
    if (pathA == pathB)
        return ((da < pb.GetLocalPathDistance()) != forward) ? kDrivingAway : kChasing;
    // A path without a start parent is a main path. Distances on two different side paths have no
    // common scale, so those are given up.
    const bool aMain = !pathA->GetStartParent();
    const bool bMain = !pathB->GetStartParent();
    if (!aMain && !bMain)
        return kCannotTell;
    // One car on the main path, the other on a side path that leaves it at one main-path
    // distance and rejoins it at another: compare with the nearer end of the side path.
    const track::PathComponent& side = aMain ? *pathB : *pathA;
    const track::PathComponent& main = aMain ? *pathA : *pathB;
    const float onMain = aMain ? da : pb.GetLocalPathDistance();
    // Both ends are given in main-path distance, so they can be compared with the car on the main
    // path, which the side path's own local distance cannot.
    const float start = side.GetStartMainPathDistance();
    const float end = side.GetEndMainPathDistance();
    // A side path across the lap's seam ends below its start: its interval wraps.
    const bool inside = start <= end ? (onMain >= start && onMain <= end) : (onMain >= start || onMain <= end);
    if (inside)
        return kCannotTell;
    const float length = main.GetEndDistance() - main.GetStartDistance();
    // Measured around the lap, so the seam does not distort the choice: from 900, the start at 950
    // is 50 away and the end at 50 is 150 away, so the start is taken.
    const float nearer = LapDistance(onMain, start, length) < LapDistance(onMain, end, length) ? start : end;
    // a on the main path compares itself with b's nearer end; a on a side path compares its
    // nearer end with b, mirroring that.
    const bool behind = aMain ? (da < nearer) : (nearer < onMain);
    // Continuing that case with a on the main path: 900 is below 950, so a is behind, and driving
    // forward it is chasing.
    return (behind != forward) ? kDrivingAway : kChasing;
}

} // namespace event
} // namespace velmor
