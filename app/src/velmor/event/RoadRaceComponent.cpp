/*
 * Runs a road race: it loads the cars, places them on the grid, counts line crossings, ranks the
 * racers and ends the race. Initialize sets up the lines, then the direction, then the cars and
 * the grid, each resting on the one before. After that the in-race state's fixed update drives
 * InRaceCallback, which follows the racers' main-path distances and settles crossings, finishes,
 * ranking and the two early ends in that order. m_Racers is the table they share; a racer's laps,
 * pending crossings and pastStartLine together give its progress.
 */
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/event/FindComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/car/CarCrashManager.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/EventLookup.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/RaceEventActions.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/Options.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/event/StartingGridComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/description/RoadModeDescriptionComponents.h"
#include "velmor/event/state/AnimatedCutsceneComponent.h"
#include "velmor/event/state/CarCinematicComponents.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/CrossableLine.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/rendering/EffectsManager.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/serialization/Handles.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// Seconds between routine rankings; a counted lap brings one forward.
constexpr float kRankingPeriod = 0.4f;
// Reach on either side of the player, so the window in which opponents are drawn is 500 long.
constexpr float kOpponentWindow = 250.0f;
// In metres, like kMileWarning, because both are compared with main-path distances.
constexpr float kKilometreWarning = 1000.0f;
constexpr float kMileWarning = 1609.344f;
constexpr float kFinishFlash = 0.7f;

// Null without a driver or without the component, so callers test the result. The pointer owns
// nothing: use it at once and do not keep it.
car::CarSoundComponent* RoadCarSound(const std::shared_ptr<car::Driver>& driver)
{
    return driver ? Find<car::CarSoundComponent>(driver->GetVehicleActor()).get() : nullptr;
}

float Seconds(const zo::Timestep& step)
{
    return float(step.m_Milliseconds) / 1000.0f;
}

} // namespace

RoadRaceComponent::RoadRaceComponent() = default;
RoadRaceComponent::~RoadRaceComponent() = default;

ZO_COMPONENT_TYPE(RoadRaceComponent, RaceComponent, {.loads = true});

// ---- Loading --------------------------------------------------------------------------------

void RoadRaceComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    RaceComponent::LoadData(lookup, record);
    using state::CinematicStateComponent;
    const auto cinematic = [&](const char16_t* key) {
        return Handle<CinematicStateComponent>(GetRaceStateFromDatabase(
            record.Get<zo::serialization::Object>(key), lookup, CinematicStateComponent::Type()));
    };
    Handle<CinematicStateComponent> intro = cinematic(u"IntroState");
    if (!intro)
        intro = CreatePlaceholderState<CinematicStateComponent>();
    SetIntroState(intro);
    SetupIntroToShowEventDescription();
    SetInRaceState(StateHandle(CreatePlaceholderState<state::InRaceStateComponent>()));

    // A missing outro frames the racer: the escape camera watches it drive off for the
    // cinematic's time before the results come (without it the results came in over the
    // finish's white flash).
    const auto outro = [&](const char16_t* key) {
        Handle<CinematicStateComponent> state = cinematic(key);
        if (!state)
        {
            state = CreatePlaceholderState<CinematicStateComponent>();
            CreatePlaceholderState<state::EscapeCarCinematicComponent>(state->GetActor().get());
            state->SetTarget(state::kTargetRacer);
        }
        return state;
    };
    m_PlayerWinOutro = outro(u"PlayerWinOutroState");
    m_PlayerLoseOutro = outro(u"PlayerLoseOutroState");
    m_PlayerCrashOutro = cinematic(u"PlayerCrashOutroState");
    // The crash outro gets a bare placeholder, without the escape camera and the target that the
    // win and lose outros receive.
    if (!m_PlayerCrashOutro)
        m_PlayerCrashOutro = CreatePlaceholderState<CinematicStateComponent>();
    m_ResultState = CreatePlaceholderState<state::ResultStateComponent>();
    // Kept in seconds to compare with the race timer: 2.5 minutes becomes 150. A record without
    // the key gives 0.
    m_TimeLimit = record.Get<float>(u"MaxRaceTimeMinutes", 0.0f) * 60.0f;
}

// Keeps the reason in m_LoadError and logs it when warnings are on. The false result lets a
// loading step end with "return Refuse(...)"; failing the task is left to the caller, as
// Initialize and LoadCars do.
bool RoadRaceComponent::Refuse(const zo::String& message)
{
    m_LoadError = message;
    if (logWarn.enabled)
        logWarn.stream << "road race: " << zo::StringToStdString(message) << "\n";
    return false;
}

// The order matters: the lines give the distances that decide the direction, the direction is read
// when the AI controllers and the grid are made, and the cinematics need the local driver that
// LoadCars may add. A refused line or car ends the set-up early with the task failed, before the
// base Initialize runs.
void RoadRaceComponent::Initialize(EventLoaderTask& task)
{
    m_LoadError.clear();
    const std::shared_ptr<RaceScene> scene = task.GetScene();
    // The set-up below reads them before the race component's own initialisation takes them.
    TakeEventDescription(task);
    SetObjectCache(&task.GetObjectCache());
    if (!InitialiseStartFinishLine(scene))
    {
        task.Fail(EventLoaderTask::kErrorNoRules);
        return;
    }

    // Without a description of its own the race runs forward with full health.
    const auto roadRace = FindEventDescription<description::RoadRaceDescriptionComponent>(*this);
    const bool reverse = roadRace && roadRace->ReverseTrack;
    m_PlayerHealth = roadRace ? roadRace->PlayerHealth : 100.0f;
    SetPathBackwards(DecidePathBackwards(reverse, m_Looped, m_StartDistance, m_FinishDistance, m_LapLength));

    // Health of the player's car: set when it joined, before its description was read.
    for (auto& info : m_Racers)
    {
        // Cars that LoadCars adds further down need no such pass: by then m_PlayerHealth is set
        // and OnDriverAdded reads it.
        auto* raycast = dynamic_cast<car::RaycastDriver*>(info.driver.get());
        if (info.driver == GetLocalDriver() && raycast && raycast->GetHealth() && !raycast->IsPoliceCar())
            raycast->GetHealth()->SetMaxHealth(m_PlayerHealth);
    }

    // Cars a two-device set-up or a scripted race added before the rules ran join as they stand;
    // otherwise the event's own cars are loaded here.
    if (m_Racers.empty() && !LoadCars(task))
        return;

    // An event without a grid gets a default-made one, so LoadStartPositions can still give each
    // racer a start position.
    const auto grid = FindEventDescription<StartingGridComponent>(*this);
    LoadStartPositions(grid ? *grid : StartingGridComponent());
    InitialiseRaceActions(task);
    CreateFinishLineMesh(scene);
    if (scene && scene->GetEffectsManager())
        scene->GetEffectsManager()->AllocateEffect(u"/published/particles/explosion.bin", 4);
    for (const auto& cinematic : {GetIntroState(), m_PlayerWinOutro, m_PlayerLoseOutro, m_PlayerCrashOutro})
        SetupCinematicLocators(cinematic);

    // Bound to the overridable steps, so the eliminator's run.
    BindStateCallbacks({StateHandle(m_PlayerWinOutro), StateHandle(m_PlayerLoseOutro), StateHandle(m_PlayerCrashOutro)},
                       StateHandle(m_ResultState), [this](const zo::Timestep& step) { InRaceCallback(step); });

    RaceComponent::Initialize(task);
    // Gives the racers their first ranks, so GetRanking has an answer before the first in-race
    // step.
    UpdateRanking();
}

// Resolves both lines and measures the route. On false the caller must stop, and m_LoadError says
// why. On true both positions have a path and m_LapLength is above 0, which the distance code
// further down relies on without testing again.
bool RoadRaceComponent::InitialiseStartFinishLine(const std::shared_ptr<RaceScene>& scene)
{
    const auto startName = FindEventDescription<description::StartLineNameComponent>(*this);
    const auto finishName = FindEventDescription<description::FinishLineNameComponent>(*this);
    // A nameless actor is no line.
    if (startName && !startName->StartLineName.empty())
        m_StartLinePosition = GetPositionOfLine(startName->StartLineName, scene);
    else
        m_StartLinePosition = {};
    if (finishName && !finishName->FinishLineName.empty())
        m_FinishLinePosition = GetPositionOfLine(finishName->FinishLineName, scene);
    else
        m_FinishLinePosition = {};
    // Every rule measures from the two lines along the main path: without them, or without a
    // path to measure on, no step of the race could be judged.
    if (!m_StartLinePosition)
        return Refuse(u"the event's start line \"" + (startName ? startName->StartLineName : zo::String()) +
                      u"\" is not on the track");
    if (!m_FinishLinePosition)
        return Refuse(u"the event's finish line \"" + (finishName ? finishName->FinishLineName : zo::String()) +
                      u"\" is not on the track");
    const auto& finishPath = m_FinishLinePosition->GetPath();
    const track::PathComponent* mainPath = finishPath ? finishPath->GetMainPath() : nullptr;
    // Tested before the distances are read below. The finish line's path needs no test of its own,
    // since mainPath is null without it.
    if (!m_StartLinePosition->GetPath() || !mainPath || mainPath->GetEndDistance() <= 0.0f)
        return Refuse(u"the event's route has no length");

    m_StartLine = std::make_shared<track::CrossableLine>(m_StartLinePosition, track::CrossableLine::Default);
    m_FinishLine = std::make_shared<track::CrossableLine>(m_FinishLinePosition, track::CrossableLine::Default);
    // A lap count of 0 behaves like 1: the first counted crossing finishes the race.
    SetNumLapsRequired(finishName ? finishName->LapCount : 0);
    m_StartDistance = m_StartLinePosition->GetMainPathDistance();
    m_FinishDistance = m_FinishLinePosition->GetMainPathDistance();
    m_LapLength = mainPath->GetEndDistance();
    m_Looped = scene && scene->GetTrackComponent() && scene->GetTrackComponent()->IsLooped();
    return true;
}

// Chooses the direction from the two lines. If they coincide, reverseTrack alone decides.
// Otherwise a track without a loop runs from start to finish and ignores reverseTrack. On a loop
// the race takes the shorter way round, or the longer one with reverseTrack: lap 1000, start 100,
// finish 900 gives 200 through the seam against 800 directly, so the race runs backwards. Two ways
// of equal length leave reverseTrack as it is.
bool RoadRaceComponent::DecidePathBackwards(bool reverseTrack, bool looped, float start, float finish, float lapLength)
{
    if (start == finish)
        return reverseTrack;
    if (!looped)
        return start > finish;
    bool backwards = reverseTrack;
    if (start < finish)
    {
        if (start + (lapLength - finish) < finish - start)
            backwards = !backwards;
    }
    else if (start - finish < finish + (lapLength - start))
    {
        backwards = !backwards;
    }
    return backwards;
}

// Enters the driver in m_Racers before anything else, so one that is no RaycastDriver is still a
// racer, only without flip handling, health or power-ups. Entries stand in joining order, and
// LoadStartPositions takes entry 0 for the player.
void RoadRaceComponent::OnDriverAdded(const std::shared_ptr<car::Driver>& driver)
{
    RacerInformation info;
    info.driver = driver;
    if (driver && driver->GetVehicleActor())
        info.trackPosition = Find<track::TrackPositionComponent>(driver->GetVehicleActor());
    m_Racers.push_back(info);

    auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(driver);
    if (!raycast)
        return;
    const bool local = driver == GetLocalDriver();
    // The player's car is righted when it has lain flipped too long; an opponent's is damaged.
    raycast->m_FlipHandling = local ? car::RaycastDriver::kFlipReset : car::RaycastDriver::kFlipDamage;
    if (local && !raycast->IsPoliceCar() && raycast->GetVehicleActor())
    {
        if (!raycast->GetHealth())
        {
            raycast->GetVehicleActor()->AddComponent(component_ptr<Component>(car::HealthComponent::Create()));
            raycast->SetVehicleActor(raycast->GetVehicleActor());
        }
        // Asked again because the component may have been added just above; the settings are
        // skipped if there is still none.
        if (const auto& health = raycast->GetHealth())
        {
            health->SetMaxHealth(m_PlayerHealth);
            const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
            // The damage tweaks are held by address, so a value changed during the race takes
            // effect without another set-up, and the Tweaks instance has to outlive the health
            // component.
            health->m_CarDamage = &tweaks.DamagePlayerCarCollisions;
            health->m_TrafficDamage = &tweaks.DamagePlayerTrafficCollisions;
            health->m_WallDamage = &tweaks.DamagePlayerWallCollisions;
            health->m_PlayerCar = true;
        }
    }
    powerups::PowerUpLoadOptions options;
    options.nitroOnly = !local && debug::Tweaks::GetInstance()->RoadRaceOpponentsNitroOnly;
    options.multiplayer = IsMultiplayer();
    // Without multiplayer the flag is true for the opponents as well; with it, only for the local
    // driver.
    options.local = local || !IsMultiplayer();
    options.offered = OfferedPowerUps();
    powerups::LoadPowerUps(raycast, options);
}

// Deals the grid slots to the racers. With the player first, slot and racer index agree. Any other
// PlayerPosition puts the player last: with 4 cars, slots 0, 1, 2, 3 go to racers 1, 2, 3, 0. The
// start positions stay in the table so that a restart can return the cars to them, and the intro's
// cutscene gets the same offsets as the cars.
void RoadRaceComponent::LoadStartPositions(const StartingGridComponent& grid)
{
    const bool backwards = IsPathBackwards();
    const auto scene = GetVLMScene();
    const auto track = scene ? scene->GetTrackComponent() : component_ptr<track::TrackComponent>();
    const int n = int(m_Racers.size());
    const bool playerFirst = grid.PlayerPosition == 0;
    Handle<state::AnimatedCutsceneComponent> cutscene;
    if (GetIntroState())
        cutscene = state::AnimatedCutsceneComponent::FindIn(*GetIntroState());
    for (int slot = 0; slot < n; ++slot)
    {
        const StartingGridComponent::Slot place = grid.GetSlot(slot, backwards);
        // The start position measures along increasing main-path distance.
        const float front = float(backwards ? -place.distanceBehind : place.distanceBehind);
        const float file = float(place.lateralOffset);
        // The player is racer 0: first on the grid at position 0, else last.
        const int racer = playerFirst ? slot : (slot == n - 1 ? 0 : slot + 1);
        RacerInformation& info = m_Racers[size_t(racer)];
        auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(info.driver);
        info.startPosition =
            std::make_shared<StartPositionComponent>(raycast, track, m_StartLinePosition, slot + 1, front, file);
        info.startPosition->SetDriverToStartPosition(backwards);
        if (cutscene && raycast)
            cutscene->AddSplineOffsetCar(raycast, front, file);
    }
}

void RoadRaceComponent::CreateFinishLineMesh(const std::shared_ptr<RaceScene>& scene)
{
    const auto& race = GetRaceDescription();
    // The blue line is picked by a piece of the event's ID; without a race description the
    // standard one is used.
    const bool blue = race && race->EventID.find(u"cop_06") != zo::String::npos;
    m_FinishLineMesh = CreateCrossableLine(scene, blue ? u"/published/objects/finishline_blue.prefabs.sb"
                                                       : u"/published/objects/finishline.prefabs.sb",
                                           m_FinishLinePosition);
    m_CheckpointMesh = CreateCrossableLine(scene, u"/published/objects/checkpoint.prefabs.sb", m_FinishLinePosition);
    // Needed again here: the earlier call, by way of SetNumLapsRequired, came before the meshes
    // existed. Both gates stand at the finish line, so one of them has to be switched off.
    ShowFinishMesh(true);
}

// Loads the player before the opponents, which makes the player entry 0 of m_Racers. False means
// the task has already been failed. One opponent that does not load fails the whole event, while
// an event without an opponents component leaves the player to race alone.
bool RoadRaceComponent::LoadCars(EventLoaderTask& task)
{
    const auto& progression = RaceServices::Get().progression;
    const bool copCareer = progression && progression->GetSelectedCareer() == gamedata::kCareerCop;
    const Handle<car::CarDescriptionComponent> playerCar = GetPlayerCarDescription();
    const zo::Color colour =
        progression && playerCar ? progression->GetCarColor(playerCar->CarIdentifier) : zo::Color::WHITE;
    const auto player = LoadRaycastDriver(task, u"Player", playerCar, CreatePlayerController(task), true, copCareer, colour);
    if (!player)
    {
        Refuse(u"the player's car did not load");
        task.Fail(EventLoaderTask::kErrorNoPlayer);
        return false;
    }
    // Flip handling and the player's health come with OnDriverAdded.

    // In a cop's road race every opponent is a police car in white.
    const bool cop = playerCar && playerCar->IsCopCar;
    const auto opponents = FindEventDescription<OpponentsComponent>(*this);
    if (!opponents)
        return true;
    for (const auto& opponent : opponents->Opponents)
    {
        auto prefab = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/" + opponent.PrefabName, EventLoaderTask::kPrefabRoot, task.GetObjectCache(), {});
        const auto description = Find<car::CarDescriptionComponent>(prefab);
        // Overwrites the prefab's own value either way, and does so before the description is
        // handed to the controller's car below.
        if (description)
            description->IsCopCar = cop;
        // The 1 or 0 passes on the race direction, so SetPathBackwards must have run before the
        // opponents are loaded.
        const auto controller = CreateAIController(task, opponent, IsPathBackwards() ? 1 : 0, false, true);
        const auto driver = LoadRaycastDriver(task, opponent.DriverName, description, controller, false, cop,
                                              cop ? zo::Color::WHITE : opponent.Colour);
        if (!driver)
        {
            Refuse(u"the opponent's car \"" + opponent.PrefabName + u"\" did not load");
            task.Fail(EventLoaderTask::kErrorNoCar);
            return false;
        }
        // The description lives on the prefab's actor, which the car keeps reading.
        m_OpponentCarPrefabs.push_back(prefab);
    }
    return true;
}

void RoadRaceComponent::InitialiseRaceActions(EventLoaderTask& task)
{
    const auto& manager = task.GetDriverActionManager();
    if (!manager)
        return;
    auto action = std::make_shared<driveractions::MovingUpAction>(task.GetScene(), manager, u"MovingUpAction",
                                                                  driveractions::DriverAction::Standard);
    // The callback gives no rank outside the in-race state. This overload of GetRanking answers -1
    // for an unknown driver and 0 for the leader, and both yield false, so only ranks from 1 on
    // are reported. The lambda captures this, so it must not be called once the component is gone.
    action->SetRankSource([this](int32_t& rank) {
        const auto local = GetLocalDriver();
        if (!local || !IsInRaceState())
            return false;
        rank = GetRanking(*local);
        return rank > 0;
    });
    manager->AddDriverAction(action);
}

// Before the meshes are loaded it only records the state. SwapFinishAndCheckpointGates decides by
// m_LineMeshState, so switch the gates through here and not on the meshes themselves.
void RoadRaceComponent::ShowFinishMesh(bool finish)
{
    if (m_FinishLineMesh)
        m_FinishLineMesh->SetEnabled(finish);
    if (m_CheckpointMesh)
        m_CheckpointMesh->SetEnabled(!finish);
    m_LineMeshState = finish ? kFinishMeshShown : kCheckpointMeshShown;
}

// Also brings the finish gate back, the state from which the gate swap begins.
void RoadRaceComponent::SetNumLapsRequired(int laps)
{
    m_LapsRequired = laps;
    ShowFinishMesh(true);
}

// The local driver is given as both racer and cop, so a cinematic finds the player's car under
// either role. An empty handle is let through, because Initialize passes its cinematics without
// testing them.
void RoadRaceComponent::SetupCinematicLocators(const Handle<state::CinematicStateComponent>& cinematic)
{
    if (!cinematic)
        return;
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    cinematic->SetRacer(local);
    cinematic->SetCop(local);
    cinematic->SetStartLinePosition(m_StartLinePosition);
    cinematic->SetFinishLinePosition(m_FinishLinePosition);
    if (const auto scene = GetVLMScene())
        cinematic->SetTrackComponent(scene->GetTrackComponent());
}

track::TrackSplinePointInfo RoadRaceComponent::GetStartLineInfo() const
{
    return m_StartLinePosition ? m_StartLinePosition->GetSplinePointInfo() : track::TrackSplinePointInfo();
}

track::TrackSplinePointInfo RoadRaceComponent::GetFinishLineInfo() const
{
    return m_FinishLinePosition ? m_FinishLinePosition->GetSplinePointInfo() : track::TrackSplinePointInfo();
}

// ---- Start, restart, states -----------------------------------------------------------------

void RoadRaceComponent::OnStartRace()
{
    RaceComponent::OnStartRace();
    // RacerCompletedLap hands out places from this counter, so it must be back at 0 before a car
    // can finish.
    m_FinishedCount = 0;
    // At 0, the first in-race step takes the countdown below zero and ranks at once.
    m_RankingCountdown = 0.0f;
    m_LineCheckHold = 1;
    SetNextState(StateHandle(GetIntroState()));
    AdvanceState(false);
    StartSounds();
    auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    if (local && local->IsPoliceCar() && RoadCarSound(local))
        RoadCarSound(local)->StartSirenSound();
}

// The clock starts here and not with the intro, so the race time leaves the intro out. The hold
// makes the first in-race step take the positions afresh: a car moved during the intro must not
// seem to have driven over a line.
void RoadRaceComponent::OnIntroComplete()
{
    RaceComponent::OnIntroComplete();
    SetNextState(GetInRaceState());
    GetRaceTimer()->SetSeconds(0.0f);
    GetRaceTimer()->m_Running = true;
    m_LineCheckHold = 1;
    AdvanceState(false);
    // Seeds the comparison in CallDistanceToGo, which needs the remaining distance of the step
    // before.
    m_PreviousRemainingDistance = GetRemainingDistanceForRace(GetLocalDriver());
    m_WarningDistance = WarningDistance();
}

// Names no next state itself. The one to follow must be set beforehand, because the state
// machine's Swap leaves no current state when there is none.
void RoadRaceComponent::OnOutroComplete()
{
    RaceComponent::OnOutroComplete();
    AdvanceState(false);
}

void RoadRaceComponent::OnResultStateComplete()
{
    AdvanceState(false);
}

// Puts back what this mode owns: cars, outros, results and gates. The intro and the in-race state
// are not touched here; the state machine's ResetStates covers those. The line hold is needed
// because the cars jump back to the grid, which could otherwise be read as a crossing.
void RoadRaceComponent::OnReset()
{
    if (car::CarSoundComponent* sound = RoadCarSound(GetLocalDriver()))
        sound->StopEngineSound();
    for (const auto& driver : GetDrivers())
        if (driver && !driver->IsTraffic())
            ResetDriver(driver);
    for (const auto& outro : {m_PlayerWinOutro, m_PlayerLoseOutro, m_PlayerCrashOutro})
        if (outro)
            outro->Reset();
    if (m_ResultState)
        m_ResultState->Reset();
    m_LineCheckHold = 1;
    ShowFinishMesh(true);
}

// Clears the racer's progress and returns the car to its grid place. pendingCrossings is only
// zeroed here; whether the car owes a crossing is worked out in the held step that OnReset asks
// for. The rank stays as it was until the next UpdateRanking.
void RoadRaceComponent::ResetDriver(const std::shared_ptr<car::Driver>& driver)
{
    RacerInformation* info = GetInfoForDriver(driver.get());
    if (!info)
        return;
    info->lapsCompleted = 0;
    info->lapsLed = 0;
    info->pastStartLine = false;
    info->racing = true;
    info->crashManager.reset();
    if (driver->GetCurrentController())
        driver->GetCurrentController()->SetActive(true);
    info->pendingCrossings = 0;
    ResetDriverPosition(*info);
    auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(driver);
    if (driver == GetLocalDriver() && raycast && !raycast->IsPoliceCar() && raycast->GetHealth())
        raycast->GetHealth()->SetMaxHealth(m_PlayerHealth);
}

void RoadRaceComponent::ResetDriverPosition(RacerInformation& info)
{
    if (info.startPosition)
        info.startPosition->SetDriverToStartPosition(IsPathBackwards());
}

// ---- Queries --------------------------------------------------------------------------------

RoadRaceComponent::RacerInformation* RoadRaceComponent::GetInfoForDriver(const car::Driver* driver)
{
    // The test on driver keeps a null argument from matching an entry whose own driver is null.
    // The result points into the vector, so do not keep it past another OnDriverAdded, which may
    // move the entries.
    for (auto& info : m_Racers)
        if (driver && info.driver.get() == driver)
            return &info;
    return nullptr;
}

// True only for a car that crossed the line for its last lap: RacerCompletedLap clears racing and
// FailRemainingDrivers does not, so a timed-out or wrecked driver reads as not completed, as does
// an unknown one.
bool RoadRaceComponent::DriverCompletedRace(const std::shared_ptr<car::Driver>& driver)
{
    const RacerInformation* info = GetInfoForDriver(driver.get());
    return info && !info->racing;
}

int RoadRaceComponent::GetLapsCompleted(const std::shared_ptr<car::Driver>& driver)
{
    const RacerInformation* info = GetInfoForDriver(driver.get());
    return info ? info->lapsCompleted : 0;
}

// Counts by subtraction, so m_FinishedCount and the racing flags have to change together, as they
// do in RacerCompletedLap.
int RoadRaceComponent::GetActiveRacerCount() const
{
    return int(m_Racers.size()) - m_FinishedCount;
}

// Ranks start at 0 for the leader, and an unknown driver gets 0 here too. Use the overload below,
// which answers -1, where the two must be told apart.
int32_t RoadRaceComponent::GetRanking(const std::shared_ptr<car::Driver>& driver)
{
    const RacerInformation* info = GetInfoForDriver(driver.get());
    return info ? info->rank : 0;
}

int RoadRaceComponent::GetRanking(const car::Driver& driver) const
{
    for (const auto& info : m_Racers)
        if (info.driver.get() == &driver)
            return info.rank;
    return -1;
}

float RoadRaceComponent::GetRacePlayingTime()
{
    return GetRaceTimer() ? GetRaceTimer()->GetSeconds() : 0.0f;
}

// Distance from a to b driven in race direction, through the seam if need be. With a lap of 1000,
// forwards from 900 to 100 is 100 + 1000 - 900 = 200, and backwards from 100 to 900 is 200 as
// well. Equal points give 0 forwards but a whole lap backwards, so callers that measure from start
// to finish test for coinciding lines first.
float RoadRaceComponent::DistanceInRaceDirection(float a, float b, float lapLength, bool backwards)
{
    if (!backwards)
        return b >= a ? b - a : b + lapLength - a;
    return b < a ? a - b : a + lapLength - b;
}

// The place counts from 0, as ranks do: 0 gives Gold, 2 gives Bronze and 5 is held at None.
Rating RoadRaceComponent::RatingForPlace(int place)
{
    // Places from the fourth on earn nothing; a stored rating beyond "none" would read as no
    // known rating at all to the progression and the result screens.
    return place <= int(Rating::None) ? Rating(place) : Rating::None;
}

// The lap a racer is in follows from its completed laps less the crossings it still owes. Behind
// the start line covered is negative: start 100, lap 1000 and a car at 90 going forwards give 990
// - 1000 = -10. In the first lap covered runs from the start line, afterwards from the finish
// line.
void RoadRaceComponent::LapProgress(const RacerInformation& info, float& covered, float& total) const
{
    const bool backwards = IsPathBackwards();
    const float S = m_StartDistance, F = m_FinishDistance, L = m_LapLength, p = info.currentDistance;
    total = S == F ? L : DistanceInRaceDirection(S, F, L, backwards);
    const int e = info.lapsCompleted - info.pendingCrossings;
    if (e == -1 || !info.pastStartLine)
        covered = DistanceInRaceDirection(S, p, L, backwards) - L;
    else if (info.lapsCompleted == info.pendingCrossings)
        covered = DistanceInRaceDirection(S, p, L, backwards);
    else
        covered = DistanceInRaceDirection(F, p, L, backwards);
}

// A finished or unknown driver reads 100, and a car still behind the start line reads below 0. The
// test on total avoids a division by zero.
float RoadRaceComponent::GetPercentCompleteForCurrentLap(const std::shared_ptr<car::Driver>& driver)
{
    const RacerInformation* info = GetInfoForDriver(driver.get());
    if (!info || !info->racing)
        return 100.0f;
    float covered = 0.0f, total = 0.0f;
    LapProgress(*info, covered, total);
    return total > 0.0f ? covered * 100.0f / total : 0.0f;
}

// A finished or unknown driver has 0 left. Behind the start line covered is negative, so the
// result is longer than the lap's own total.
float RoadRaceComponent::GetRemainingDistanceForCurrentLap(const std::shared_ptr<car::Driver>& driver)
{
    const RacerInformation* info = GetInfoForDriver(driver.get());
    if (!info || !info->racing)
        return 0.0f;
    float covered = 0.0f, total = 0.0f;
    LapProgress(*info, covered, total);
    return total - covered;
}

// The race's length less RaceProgress. The first lap runs from start to finish line and each
// further one is a full lap: start 100, finish 300, lap 1000 and 3 laps forwards make 200 + 2000 =
// 2200. A finished or unknown driver gives 0.
float RoadRaceComponent::GetRemainingDistanceForRace(const std::shared_ptr<car::Driver>& driver) const
{
    const RacerInformation* info = nullptr;
    for (const auto& racer : m_Racers)
        if (racer.driver == driver)
            info = &racer;
    if (!info || !info->racing)
        return 0.0f;
    const float S = m_StartDistance, F = m_FinishDistance, L = m_LapLength;
    const float firstLap = S == F ? L : DistanceInRaceDirection(S, F, L, IsPathBackwards());
    const float length = firstLap + L * float(std::max(m_LapsRequired - 1, 0));
    return length - RaceProgress(*info);
}

// One figure for the whole race, comparable between racers, which is what UpdateRanking sorts by.
// It is negative behind the start line, counts from there in the first lap and then adds the laps
// done. Start 100, finish 300, lap 1000, forwards, one lap counted and the car at 350: 200 + 0 +
// 50 = 250.
float RoadRaceComponent::RaceProgress(const RacerInformation& info) const
{
    const bool backwards = IsPathBackwards();
    const float S = m_StartDistance, F = m_FinishDistance, L = m_LapLength, p = info.currentDistance;
    const int e = info.lapsCompleted - info.pendingCrossings;
    if (e == -1 || !info.pastStartLine)
        return DistanceInRaceDirection(S, p, L, backwards) - L;
    if (e == 0)
        return DistanceInRaceDirection(S, p, L, backwards);
    const float span = S == F ? L : DistanceInRaceDirection(S, F, L, backwards);
    return span + L * float(e - 1) + DistanceInRaceDirection(F, p, L, backwards);
}

// Asks for two signs at once: the car's reported track direction is not the race's, and its last
// move went against the race. A car that stands still is therefore not going the wrong way,
// whichever way it points.
bool RoadRaceComponent::DriverGoingWrongWay(const car::Driver& driver) const
{
    if (!IsInRaceState())
        return false;
    const RacerInformation* info = nullptr;
    for (const auto& racer : m_Racers)
        if (racer.driver.get() == &driver)
            info = &racer;
    if (!info || !info->trackPosition)
        return false;
    const float L = m_LapLength, p = info->currentDistance, q = info->previousDistance;
    // The smallest of three readings of the move is taken, so passing the seam does not look like
    // a lap driven back. With a lap of 1000, going from 995 to 5 reads as -990, 10 or -1990, and
    // 10 wins.
    float step = p - q;
    for (float candidate : {p + L - q, p - L - q})
        if (std::fabs(candidate) < std::fabs(step))
            step = candidate;
    const bool backwards = IsPathBackwards();
    const int raceDirection = backwards ? track::TrackCarDirection::Reverse : track::TrackCarDirection::Forward;
    const bool againstRace = backwards ? step > 0.0f : step < 0.0f;
    return info->trackPosition->GetDirection() != raceDirection && againstRace;
}

bool RoadRaceComponent::DriverGoingWrongWay(car::Driver* driver)
{
    return driver && DriverGoingWrongWay(*driver);
}

// ---- The running race -----------------------------------------------------------------------

float RoadRaceComponent::WarningDistance()
{
    // The mile mark applies unless the options exist and ask for KPH. CallDistanceToGo asks again
    // each time, so a change of units during the race moves the mark.
    const auto& options = RaceServices::Get().options;
    return options && options->UseKPH.GetValue() ? kKilometreWarning : kMileWarning;
}

// A car that has not moved crosses nothing, even when it stands exactly on the line. In that case
// against is left unwritten, so read it only after a true result.
bool RoadRaceComponent::CheckRacerCrossedLine(const RacerInformation& info, float x, bool& against) const
{
    if (info.previousDistance == info.currentDistance)
        return false;
    return CrossedLine(info.previousDistance, info.currentDistance, x, m_Looped, m_LapLength, IsPathBackwards(),
                       against);
}

// Tells whether the car will pass the finish line before the start line, as from a grid behind
// both; that pass must not count as a lap. It also sets pastStartLine, true up to half a lap
// beyond the start. Forwards, with lap 1000, both lines at 10 and the car at 990: 980 beyond the
// start is more than half a lap, so both lines move to 1010, and 990 <= 1010 <= 1010 says a
// crossing is owed.
bool RoadRaceComponent::NeedsInitialCrossing(RacerInformation& info) const
{
    float S = m_StartDistance, F = m_FinishDistance, p = info.currentDistance;
    const float L = m_LapLength;
    if (!IsPathBackwards())
    {
        info.pastStartLine = S <= p && p - S <= (L - p) + S;
        if (S < p && (L - p) + S < p - S)
        {
            // More than half a lap beyond the start: really behind it.
            S += L;
            if (F < p)
                F += L;
        }
        return p <= F && F <= S;
    }
    info.pastStartLine = p <= S && S - p <= p + (L - S);
    if (p < S && p + (L - S) < S - p)
    {
        p += L;
        if (F < p)
            F += L;
    }
    return S <= F && F <= p;
}

void RoadRaceComponent::RespawnOnStartLine(RacerInformation& info)
{
    auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(info.driver);
    if (!raycast || !m_StartLinePosition)
        return;
    if (info.driver == GetLocalDriver())
    {
        RespawnDriver(raycast, m_StartLinePosition->GetSplinePointInfo());
    }
    else
    {
        // An opponent is put back without the player's camera turn and flash.
        StartPositionComponent(raycast, GetVLMScene() ? GetVLMScene()->GetTrackComponent()
                                                      : component_ptr<track::TrackComponent>(),
                               m_StartLinePosition, 0, 0.0f, m_StartLinePosition->GetOffset())
            .SetDriverToStartPosition(IsPathBackwards());
    }
    // The car has been moved, not driven. Setting both distances to the start line keeps the jump
    // from being read as a crossing, and the owed crossing is then worked out for the new place.
    info.previousDistance = info.currentDistance = m_StartDistance;
    const bool owes = NeedsInitialCrossing(info);
    info.pendingCrossings = owes || m_StartDistance == m_FinishDistance ? 1 : 0;
}

// Puts an AI car back on the road once it has spent kStuckSeconds within kProgressDistance of its
// mark. The mark stays put meanwhile, so rocking to and fro on the spot still counts as stuck. A
// finished racer, a car without an AI controller, one told to stop or pull over, and one disabled
// or off the track start the count again.
void RoadRaceComponent::KeepRacerMoving(RacerInformation& info, float seconds, int lane)
{
    auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(info.driver);
    const auto* ai = raycast ? dynamic_cast<const car::AICarController*>(raycast->GetCurrentController().get()) : nullptr;
    const float d = info.currentDistance;
    float moved = std::fabs(d - info.progressMark);
    // Near the seam the plain difference is almost a lap: mark 995, car at 5 and lap 1000 give
    // 990, while the shorter way gives 10.
    if (m_Looped && m_LapLength > 0.0f)
        moved = std::min(moved, m_LapLength - moved); // across the lap's seam
    // The order of the tests matters: ai comes from raycast, so once ai is known not to be null,
    // raycast can be used.
    if (!info.racing || !ai || ai->m_Stop || ai->m_PullOver || !raycast->IsEnabled() || !raycast->IsOnTrack() ||
        moved > kProgressDistance)
    {
        info.progressMark = d;
        info.secondsWithoutProgress = 0.0f;
        return;
    }
    info.secondsWithoutProgress += seconds;
    if (info.secondsWithoutProgress < kStuckSeconds)
        return;
    PutBackOnRoad(raycast, lane);
    info.progressMark = d;
    info.secondsWithoutProgress = 0.0f;
}

// Follows the racers first, because the steps after it read their new distances and crossings.
// Finishes are counted before the time limit and the wreck are tested, so a car that finishes in
// the last step is passed over by FailRemainingDrivers. Without a path position for the local
// driver, or without a track, the whole step is skipped, the clock included.
void RoadRaceComponent::InRaceCallback(const zo::Timestep& step)
{
    const std::shared_ptr<car::Driver>& local = GetLocalDriver();
    const auto& localPosition = local ? local->GetTrackPositionComponent() : Handle<track::TrackPositionComponent>();
    const auto scene = GetVLMScene();
    const auto track = scene ? scene->GetTrackComponent() : Handle<track::TrackComponent>();
    if (!localPosition || !localPosition->GetPath() || !track)
        return;
    const track::PathComponent* mainPath = track->GetMainPath().get();
    ShowOpponentsNearPlayer(*local, localPosition->GetMainPathDistance(),
                            mainPath ? mainPath->GetEndDistance() - mainPath->GetStartDistance() : m_LapLength);
    const int crossings = FollowRacersOverLines(step);
    SwapFinishAndCheckpointGates(local);
    const bool standingsChanged = FinishInCrossingOrder(crossings);
    CallDistanceToGo(local);
    KeepRankingCurrent(step, standingsChanged);
    EndOnTimeLimitOrWreck(local);
    // Advanced last, so the time limit above is judged on the time up to the step before.
    GetRaceTimer()->Update(step);
}

// The window wraps at the ends of the main path. With a length of 1000 and the player at 100, lo
// is -150, so cars above 850 or below 350 show. With the player at 900, hi is 1150, so cars above
// 650 or below 150 show. A driver without a path keeps the visibility it had.
void RoadRaceComponent::ShowOpponentsNearPlayer(const car::Driver& local, float playerDistance, float mainPathLength)
{
    // Only opponents near the player are drawn.
    const float M = mainPathLength;
    const float lo = playerDistance - kOpponentWindow, hi = playerDistance + kOpponentWindow;
    for (const auto& driver : GetDrivers())
    {
        if (!driver || driver->IsTraffic() || driver.get() == &local)
            continue;
        const auto& position = driver->GetTrackPositionComponent();
        if (!position || !position->GetPath())
            continue;
        const float x = position->GetMainPathDistance();
        bool visible;
        if (lo < 0.0f)
            visible = x > lo + M || x < hi;
        else if (hi > M)
            visible = x > lo || x + M < hi;
        else
            visible = lo < x && x < hi;
        driver->SetVisibility(visible);
    }
}

// Moves the racers' distances on by one step and returns how many crossed the finish line in race
// direction. The flag is cleared before a racer can be skipped for want of a path, so one left
// from an earlier step is not counted again.
int RoadRaceComponent::FollowRacersOverLines(const zo::Timestep& step)
{
    int crossings = 0;
    for (auto& info : m_Racers)
    {
        info.crossedFinishThisStep = false;
        if (info.crashManager)
            info.crashManager->Update(step);
        if (!info.trackPosition || !info.trackPosition->GetPath())
            continue;
        info.previousDistance = info.currentDistance;
        info.currentDistance = info.trackPosition->GetMainPathDistance();
        // The racer's index in the table serves as its lane, so two cars put back in the same step
        // get different lanes.
        KeepRacerMoving(info, float(step.m_Milliseconds) * 0.001f, int(&info - m_Racers.data()));
        // While the hold lasts no crossing is judged: both distances are made equal and the owed
        // crossing is set from where the car now stands. A hold of 1 covers one step for all the
        // racers, since it is counted down after the loop.
        if (m_LineCheckHold > 0)
        {
            info.previousDistance = info.currentDistance;
            info.pendingCrossings = NeedsInitialCrossing(info) ? 1 : 0;
            continue;
        }
        if (FollowRacerOverLines(info))
            ++crossings;
    }
    if (m_LineCheckHold > 0)
        --m_LineCheckHold;
    return crossings;
}

// Passing the finish line against the race sets one owed crossing, so shuttling over the line
// earns no lap: the pass back merely pays it off. The value is set and not added up, so it stays
// at 1 however often this happens. Passing the start line backwards is undone only while no lap
// has been counted.
bool RoadRaceComponent::FollowRacerOverLines(RacerInformation& info)
{
    const float S = m_StartDistance, F = m_FinishDistance, L = m_LapLength;
    bool against = false;
    if (CheckRacerCrossedLine(info, F, against))
    {
        if (!against)
            info.crossedFinishThisStep = true;
        else
            info.pendingCrossings = 1;
    }
    if (CheckRacerCrossedLine(info, S, against))
    {
        if (!against)
            info.pastStartLine = true;
        else if (info.lapsCompleted == 0)
            info.pastStartLine = false;
    }
    if (info.pendingCrossings != 0 || !info.pastStartLine)
    {
        // Reversing well behind the start puts the car back on the line.
        const float behind = debug::Tweaks::GetInstance()->TrackResetDistanceBehindStartLine;
        // Forwards, with the start at 5, a reset distance of 20 and a lap of 1000, x is -15 and
        // wraps to 985. On a track without a loop it stays unwrapped.
        float x = IsPathBackwards() ? S + behind : S - behind;
        if (m_Looped)
            x = x < 0.0f ? x + L : (x >= L ? x - L : x);
        if (CheckRacerCrossedLine(info, x, against) && against)
            RespawnOnStartLine(info);
    }
    return info.crossedFinishThisStep;
}

void RoadRaceComponent::SwapFinishAndCheckpointGates(const std::shared_ptr<car::Driver>& local)
{
    // The finish gate stands at the line for the first and the last half lap, the checkpoint
    // gate in between.
    if (m_LapsRequired <= 1)
        return;
    const RacerInformation* player = GetInfoForDriver(local.get());
    if (!player)
        return;
    // With 3 laps, the checkpoint gate appears past half of the first lap, stays through the
    // second, and gives way to the finish gate in the third. Each change also asks which gate is
    // showing, so the meshes are not switched again at every step.
    const float percent = GetPercentCompleteForCurrentLap(local);
    if (m_LineMeshState == kCheckpointMeshShown && percent > 50.0f &&
        player->lapsCompleted - player->pendingCrossings == m_LapsRequired - 1)
        ShowFinishMesh(true);
    else if (m_LineMeshState == kFinishMeshShown && percent > 50.0f &&
             player->lapsCompleted == player->pendingCrossings)
        ShowFinishMesh(false);
}

bool RoadRaceComponent::FinishInCrossingOrder(int crossings)
{
    // Several cars over the line in one step: the one furthest past it first.
    const float F = m_FinishDistance, L = m_LapLength;
    const bool backwards = IsPathBackwards();
    bool standingsChanged = false;
    for (int n = 0; n < crossings; ++n)
    {
        RacerInformation* first = nullptr;
        float best = 0.0f;
        for (auto& info : m_Racers)
        {
            if (!info.crossedFinishThisStep)
                continue;
            const float p = info.currentDistance;
            // Unrolls the seam, so that further past the line means a larger value, or a smaller
            // one backwards. Forwards with the finish at 995 and a lap of 1000, cars at 998 and 3
            // give 998 and 1003, so the car at 3 goes first.
            const float value = backwards ? (p > F ? p - L : p) : (p >= F ? p : p + L);
            if (!first || (backwards ? value < best : value > best))
            {
                first = &info;
                best = value;
            }
        }
        if (!first)
            break;
        first->crossedFinishThisStep = false;
        // The call stands left of the || so that it runs for each car. The other way round, a
        // standingsChanged that is already true would skip the counting.
        standingsChanged = RacerCrossedFinishLine(*first) || standingsChanged;
    }
    return standingsChanged;
}

void RoadRaceComponent::CallDistanceToGo(const std::shared_ptr<car::Driver>& local)
{
    // Once a race (a lap shorter than the mark must not call it on every lap), after the line
    // crossings of the step are counted: a car over the line whose crossing is not yet counted
    // reads a lap further from the finish.
    m_WarningDistance = WarningDistance();
    // The event is posted on the step that passes the mark: with the mile mark, going from 1612 to
    // 1608 posts it and from 1608 to 1604 does not. The test against 0 leaves out a finished
    // driver. local is not null here, because InRaceCallback returns early without one.
    const float remaining = GetRemainingDistanceForRace(local);
    if (remaining > 0.0f && m_PreviousRemainingDistance > m_WarningDistance && remaining <= m_WarningDistance)
        local->PostEvent(DistanceToGoEvent());
    m_PreviousRemainingDistance = remaining;
}

void RoadRaceComponent::KeepRankingCurrent(const zo::Timestep& step, bool standingsChanged)
{
    m_RankingCountdown -= Seconds(step);
    // Both causes start the period anew, so a routine ranking comes no sooner than kRankingPeriod
    // after one brought on by a lap.
    if (standingsChanged || m_RankingCountdown < 0.0f)
    {
        UpdateRanking();
        m_RankingCountdown = kRankingPeriod;
    }
}

// The time limit ends the race once the timer is beyond it, and the wreck concerns only a local
// car that is not a police car. In both cases the losses are recorded before CompleteRace is
// called. Neither applies to a race that has already ended.
void RoadRaceComponent::EndOnTimeLimitOrWreck(const std::shared_ptr<car::Driver>& local)
{
    if (IsInRaceState() && HasTimeLimit() && m_TimeLimit < GetRaceTimer()->GetSeconds() && !IsRaceEnded())
    {
        FailRemainingDrivers();
        SetNextState(StateHandle(m_PlayerLoseOutro));
        CompleteRace();
    }
    auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(local);
    if (raycast && !raycast->IsPoliceCar() && raycast->GetHealth() && raycast->GetHealth()->GetHealth() <= 0.0f &&
        !IsRaceEnded())
    {
        FailRemainingDrivers();
        SetNextState(StateHandle(m_PlayerCrashOutro));
        CompleteRace();
    }
}

// An owed crossing is paid off without counting: a car that starts behind the line goes from 1
// owed to 0 on its first pass and completes lap 1 on its second. The result is true only for a
// counted lap, which brings on a new ranking.
bool RoadRaceComponent::RacerCrossedFinishLine(RacerInformation& info)
{
    if (info.pendingCrossings >= 1)
    {
        --info.pendingCrossings;
        return false;
    }
    ++info.lapsCompleted;
    if (IsFirstToLap(info))
        ++info.lapsLed;
    RacerCompletedLap(info);
    return true;
}

// Counts the racers with at least as many laps, the racer itself included, so 1 means that no
// other has got there yet. Call it after lapsCompleted has been raised.
bool RoadRaceComponent::IsFirstToLap(const RacerInformation& info) const
{
    int level = 0;
    for (const auto& other : m_Racers)
        level += other.lapsCompleted >= info.lapsCompleted;
    return level == 1;
}

void RoadRaceComponent::RacerCompletedLap(RacerInformation& info)
{
    // A finished car drives on over the line: it finished once, in the place it keeps.
    if (info.lapsCompleted < m_LapsRequired || !info.racing)
        return;
    info.racing = false;
    // The rank is the number of cars that finished before, so the winner gets 0. With racing
    // already cleared, UpdateRanking leaves this rank alone.
    info.rank = m_FinishedCount++;
    SetEventResult(info.driver, std::make_shared<RatedEventResult>(EventResult::kWin, RatingForPlace(info.rank)));
    DriverCompleted(info);
    // The local driver's finish ends the race in whatever place, with the win outro; the rating
    // above tells the places apart. An opponent's finish only takes up a place, and the race goes
    // on.
    if (info.driver == GetLocalDriver())
    {
        SetNextState(StateHandle(m_PlayerWinOutro));
        CompleteRace();
        if (RaceDisplay* layer = RaceDisplay::GetCurrent())
            layer->PlayWhiteFlash(kFinishFlash);
    }
}

void RoadRaceComponent::DriverCompleted(RacerInformation& info)
{
    // A finished opponent drives on, without its nitro.
    if (info.driver && info.driver != GetLocalDriver() && info.driver->GetPowerUpManager())
        info.driver->GetPowerUpManager()->DeactivatePowerUp(powerups::PowerUpID(3));
}

// Gives a loss to the racers still running, so a car that finished keeps the result it earned.
// racing stays set, and the failed cars go on being ranked by progress.
void RoadRaceComponent::FailRemainingDrivers()
{
    for (auto& info : m_Racers)
        if (info.racing)
            SetEventResult(info.driver, std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
}

// Picks the best of the unplaced racers again and again and numbers them after the finished ones:
// with 5 racers and 1 finished, the others get ranks 1 to 4. awaitingRank marks who is still to be
// placed, and a finished car keeps the rank it took at the line.
void RoadRaceComponent::UpdateRanking()
{
    for (auto& info : m_Racers)
        info.awaitingRank = info.racing;
    const int n = GetActiveRacerCount();
    for (int k = 0; k < n; ++k)
    {
        RacerInformation* next = nullptr;
        float best = 0.0f;
        for (auto& info : m_Racers)
        {
            if (!info.racing || !info.awaitingRank)
                continue;
            const float progress = RaceProgress(info);
            // Level on progress, the later racer in the table goes ahead.
            if (!next || progress >= best)
            {
                next = &info;
                best = progress;
            }
        }
        // Stops early should the count be higher than the number of racers still waiting.
        if (!next)
            break;
        next->rank = m_FinishedCount + k;
        next->awaitingRank = false;
    }
}

// ---- End of race ----------------------------------------------------------------------------

void RoadRaceComponent::PostCompletionEvent(Rating rating)
{
    if (GetLocalDriver())
        GetLocalDriver()->PostEvent(WinRoadRaceEvent(rating));
}

// After the shared ending, the power-ups and the local car's sounds are stopped before the move to
// the result state is asked for.
void RoadRaceComponent::OnRaceEnded()
{
    RaceComponent::OnRaceEnded();
    EndPowerUps(false);
    StopLocalCarSounds();
    GoToResultState(StateHandle(m_ResultState));
}

} // namespace event
} // namespace velmor
