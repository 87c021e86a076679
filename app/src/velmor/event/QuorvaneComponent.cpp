/*
 * Runs a timed chase: the racer must reach the finish distance before the clock, its health or the
 * bust countdown runs out, while a cop driven by the computer or the player tries to stop it.
 * LoadData builds the states, Initialize loads cars and lines and wires the callbacks, and
 * OnStartRace enters the first state. Callbacks then lead from the intro to the race, to the cop's
 * arrival or crash and back, and at last to an outro and the results. SetNextState names a state
 * and AdvanceState enters it, so they are called in that order. InRaceCallback applies the rules
 * at each step.
 */
#include "velmor/event/QuorvaneComponent.h"

#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/car/ai/CopSpawner.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/ChaseActions.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/RaceEventActions.h"
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FindComponent.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/CrossableLine.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/Format.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <memory>

#include <algorithm>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// Race update bytes of this mode.
constexpr size_t kWinSeconds = 0;
// The float at 0 takes bytes 0 to 3, the flag sits at 4 and the next float starts at 8. Writer and
// reader share these offsets, so two devices must agree on them.
constexpr size_t kWinRunning = 4;
constexpr size_t kQuorvaneRaceSeconds = 8;

// The cinematics' start-line locator lies this far along the direction of travel.
constexpr float kLocatorAhead = 5.0f;

// Does nothing when the wanted controller is missing or already in use, so callers may repeat the
// call and a driver without an AI controller keeps the one it has.
void UseController(const std::shared_ptr<car::Driver>& driver, bool autopilot)
{
    if (!driver)
        return;
    const auto& controller = autopilot ? driver->m_AIController : driver->m_DefaultController;
    if (controller && driver->GetCurrentController() != controller)
        driver->SetController(controller);
}

// Null while there is no current race display, so callers must test the result; the rules
// themselves run without a HUD.
RaceHUD* HUD()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer ? layer->GetRaceHUD() : nullptr;
}

} // namespace

// The end check reads a bust countdown of zero as a caught racer, so it starts full here and is
// refilled in OnReset and OnIntroComplete.
QuorvaneComponent::QuorvaneComponent() : m_WinTimer(std::make_unique<TimerComponent>())
{
    m_WinTimer->m_CountingDown = true;
    m_BustCountdown = debug::Tweaks::GetInstance()->InterceptorRacerCatchTimerSeconds;
}

QuorvaneComponent::~QuorvaneComponent() = default;

ZO_COMPONENT_TYPE(QuorvaneComponent, InterceptorBaseComponent, {.loads = true});

// ---- Set-up -------------------------------------------------------------------------------------

void QuorvaneComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    RaceComponent::LoadData(lookup, record);
    // Kept for InitialiseDrivers, which picks the tutorial's cars by this flag. The flow of states
    // follows m_TutorialState instead, which is set only if the event supplies the tutorial's
    // parts.
    m_Tutorial = WantsTutorial();
    SetIntroState(LoadChaseIntro(lookup, record, 0.0f));
    SetupIntroToShowEventDescription();

    if (m_Tutorial)
    {
        // The tutorial needs its intro from the event; without it the event runs as a chase.
        m_TutorialIntro = CinematicHandle(GetRaceStateFromDatabase(record.Get<zo::serialization::Object>(u"TutorialIntroState"),
                                                                   lookup, state::CinematicStateComponent::Type()));
        if (m_TutorialIntro)
            m_TutorialState = CreateRegisteredState(u"TutorialStateComponent");
        // A tutorial state implies an intro, and the outro is made along with it, so later code
        // can test m_TutorialState alone.
        if (m_TutorialState)
        {
            // The tutorial ends by showing the cop the chase would have brought.
            m_TutorialOutro = CreatePlaceholderState<state::CinematicStateComponent>();
            m_TutorialOutro->GetActor()->AddComponent(
                component_ptr<Component>(new state::SpawnOpponentCinematicComponent()));
            // The two callbacks split what StartSounds does in one go: the tutorial intro starts
            // the sounds without the cop's, and the outro, where the cop is first shown, adds
            // them. The lambdas hold this component, so it must outlive the states that call them.
            auto quiet = CreatePlaceholderState<state::TimedCallbackComponent>(m_TutorialIntro->GetActor().get());
            quiet->SetTriggerTime(0.0f);
            quiet->SetOnCompleteCallback([this] { StartSoundsNoCopSounds(); });
            auto cop = CreatePlaceholderState<state::TimedCallbackComponent>(m_TutorialOutro->GetActor().get());
            cop->SetTriggerTime(3.25f);
            cop->SetOnCompleteCallback([this] { StartCopSounds(); });
        }
        else if (logWarn.enabled)
        {
            logWarn.stream << "quorvane: no tutorial intro or tutorial state; the event runs as a chase\n";
        }
    }

    auto inRace = CreatePlaceholderState<state::InRaceStateComponent>();
    // Entering the race changes only the racer: the cop and the traffic keep what they do.
    inRace->m_OthersDriverStateMod = 0;
    inRace->m_TrafficState = 0;
    SetInRaceState(StateHandle(inRace));

    LoadChaseOutros(lookup, record);
    // Must follow LoadChaseOutros, because the outro's actor is used here without a test.
    // OnRaceEnded starts a red flash when it picks this outro, and the blue one follows at 0.35.
    auto flash = CreatePlaceholderState<state::TimedCallbackComponent>(m_CopCaughtRacerOutro->GetActor().get());
    flash->SetTriggerTime(0.35f);
    flash->SetOnCompleteCallback([this] { PlayBlueFlash(); });
    // The cop's arrival: a short slow-motion look from behind the racer to the cop and back,
    // with a white flash at the slowest moment.
    m_SpawnCopCinematic = CreateSpawnCinematic();
    m_ResultState = CreatePlaceholderState<state::ResultStateComponent>();
}

void QuorvaneComponent::Initialize(EventLoaderTask& task)
{
    InterceptorBaseComponent::Initialize(task);
    m_Description = Find<description::QuorvaneDescriptionComponent>(GetEventActor());
    if (!m_Description)
    {
        // Without it the racer would start with no health and lose at once.
        m_Refused = true;
        if (logWarn.enabled)
            logWarn.stream << "quorvane: the event has no QuorvaneDescriptionComponent and is refused\n";
        task.Fail(EventLoaderTask::kErrorNoRules);
        // Leaves with no cars loaded and no states wired; OnStartRace tests m_Refused so that it
        // does not advance into them.
        return;
    }
    // Copied before InitialiseDrivers, since SetCars hands m_Reverse to the cop's spawner.
    m_Reverse = m_Description->ReverseTrack;
    m_RaceTime = m_Description->InitialTime;
    InitialiseDrivers(task);
    if (m_Description->Chopper && !IsMultiplayer())
    {
        LoadChopper(task);
        if (const auto& chopper = GetChopper())
        {
            // The chopper learns of the cop in both modes but gets the racer as its target only in
            // a chase. The drivers are set before ResetChopper is called.
            chopper->SetCopDriver(m_Cop);
            if (!m_TutorialState)
                chopper->SetTargetDriver(m_Racer);
            chopper->ResetChopper();
        }
    }
    if (m_TutorialState)
    {
        SetNextState(StateHandle(m_TutorialIntro));
    }
    else
    {
        SetNextState(StateHandle(GetIntroState()));
        // During the chase's intro the AI controller drives the player's car. The tutorial branch
        // leaves the controller alone.
        UseController(GetLocalDriver(), true);
    }
    // An event that names no finish line passes an empty handle, and SetLines then leaves
    // m_FinishDistance unchanged.
    const auto finishName = FindOnActorOf<description::FinishLineNameComponent>(GetRaceDescription());
    SetLines(GetStartLine() ? GetStartLine()->GetFixedPosition() : Handle<track::TrackFixedPositionComponent>(),
             finishName ? GetPositionOfLine(finishName->FinishLineName, task.GetScene())
                        : Handle<track::TrackFixedPositionComponent>());
    RaceComponent::Initialize(task);
    // A refusal in InitialiseDrivers is acted on only here; SetLines tests for the cars and so can
    // run without them. Leaving now skips the gate, the driver actions and the wiring.
    if (m_Refused)
        return;
    // The finish gate is scenery: the rules watch the finish distance.
    CreateCrossableLine(task.GetScene(), kFinishLinePrefab, m_FinishPosition);
    // Which action is registered depends on LocalIsCop, so this has to come after
    // InitialiseDrivers has set m_Cop.
    if (const auto& manager = task.GetDriverActionManager())
    {
        if (LocalIsCop())
        {
            // The police player scores the chase itself, as in an interceptor.
            auto pursuit = std::make_shared<driveractions::PursuitAction>(task.GetScene(), manager, u"PursuitAction",
                                                                          driveractions::DriverAction::Pursuit);
            pursuit->AddTargetToPursuit(m_Racer);
            manager->AddDriverAction(pursuit);
        }
        else
        {
            manager->AddDriverAction(std::make_shared<driveractions::CopTakedownAction>(
                task.GetScene(), manager, u"CopTakedownAction", driveractions::DriverAction::Standard));
        }
    }
    // Comes last because the cinematics need the cars from SetCars and the start position from
    // SetLines.
    WireStates();
}

void QuorvaneComponent::InitialiseDrivers(EventLoaderTask& task)
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const OpponentsComponent::OpponentDescription& opponent = m_Description->Opponent;
    // The cop career's races put the player at the wheel of the police car, after a computer
    // racer making for the finish; the racer career's (and the tutorial and two devices) at
    // the racer's, chased by a computer cop.
    const auto& services = RaceServices::Get();
    // Without a progression service the player is the racer, as in the racer career.
    const bool playerCop = !m_Tutorial && !IsMultiplayer() && services.progression &&
                           services.progression->GetSelectedCareer() == gamedata::kCareerCop;
    const zo::String prefab = m_Tutorial ? tweaks.TutorialCopCarPrefab + u".prefabs.sb" : opponent.PrefabName;
    auto opponentCar = LoadCarPrefab(task, prefab, m_OpponentCar);
    auto playerCar =
        m_Tutorial ? FindCar(tweaks.TutorialRacerCarDescription, gamedata::kCareerRacer) : GetPlayerCarDescription();
    zo::Color opponentColour = playerCop ? opponent.Colour : zo::Color::WHITE;
    if (!opponentCar)
    {
        // If the event's own opponent car can't be loaded, the car selected for the opposite
        // career takes its place. A computer racer then also wears that car's selected paint; a
        // computer cop is white either way.
        opponentCar = SelectedCar(playerCop ? gamedata::kCareerRacer : gamedata::kCareerCop);
        if (playerCop)
            opponentColour = SelectedCarColour(opponentCar);
    }
    if (!opponentCar || !playerCar)
    {
        // The flag is needed beside the task's error: Initialize and OnStartRace look at
        // m_Refused, not at the task.
        m_Refused = true;
        if (logWarn.enabled)
            logWarn.stream << "quorvane: the racer's or the cop's car is not in the game description; refused\n";
        task.Fail(EventLoaderTask::kErrorNoCar);
        return;
    }
    const auto& copCar = playerCop ? playerCar : opponentCar;
    const auto& racerCar = playerCop ? opponentCar : playerCar;
    // Both flags are written, and before LoadCar gets the descriptions, so that neither car keeps
    // a value from an earlier use in the other role.
    copCar->IsCopCar = true;
    racerCar->IsCopCar = false;
    const std::shared_ptr<car::Controller> player = CreatePlayerController(task);
    std::shared_ptr<car::RaycastDriver> racer, cop;
    if (playerCop)
    {
        racer = LoadCar(task, u"Racer", racerCar, CreateRacerAIController(task, opponent), false, opponentColour);
        cop = LoadCar(task, u"Cop", copCar, player, true, zo::Color::WHITE);
    }
    else
    {
        const std::shared_ptr<car::AICarController> copController = CreateCopAIController(task, opponent);
        const zo::Color racerColour = m_Tutorial ? racerCar->DefaultColor : SelectedCarColour(racerCar);
        racer = LoadCar(task, u"Racer", racerCar, player, true, racerColour);
        cop = LoadCar(task, u"Cop", copCar, copController, false, zo::Color::WHITE);
        // The controller is created before either car is loaded, so it can be given its target
        // only now that the racer exists.
        copController->SetTarget(racer);
    }
    m_RacerSoundBaseName = racerCar->SoundBaseName;
    // Must come after the LoadCar calls: SetCars asks LocalIsCop, which needs the local driver to
    // be known.
    SetCars(racer, cop);
    // "PlayerHealth" is the player's car's, the opponent's health its own.
    if (m_RacerHealth)
        m_RacerHealth->SetMaxHealth(playerCop ? opponent.Health : m_Description->PlayerHealth);
    if (m_CopHealth)
        m_CopHealth->SetMaxHealth(playerCop ? m_Description->PlayerHealth : opponent.Health);
}

bool QuorvaneComponent::LocalIsCop() const
{
    // The test of m_Cop keeps a missing cop and a missing local driver from comparing equal.
    return m_Cop && GetLocalDriver() == m_Cop;
}

// Stores the pair that the rules read. m_Cop has to be set before LocalIsCop is asked further
// down, or the player's own police car would be given a spawner meant for a computer cop. The
// spawner's two callbacks lead to StartCopCrashCinematic and OnSpawnCop, so it must not call them
// once this component is gone.
void QuorvaneComponent::SetCars(const std::shared_ptr<car::RaycastDriver>& racer,
                                const std::shared_ptr<car::RaycastDriver>& cop)
{
    m_Racer = racer;
    m_Cop = cop;
    m_RacerHealth = HealthOf(racer);
    m_CopHealth = HealthOf(cop);
    // The mode keeps the links even where the base left a car without one: the rules read them.
    if (racer)
        racer->SetHealthComponent(m_RacerHealth);
    if (cop)
        cop->SetHealthComponent(m_CopHealth);
    // A computer cop is brought in by its spawner; the player's own police car is there from
    // the start.
    m_CopSpawner = cop && !LocalIsCop()
                       ? std::make_shared<car::CopSpawner>(
                             cop, [this] { StartCopCrashCinematic(); }, [this] { OnSpawnCop(); }, m_Reverse)
                       : nullptr;
}

void QuorvaneComponent::SetLines(const Handle<track::TrackFixedPositionComponent>& start,
                                 const Handle<track::TrackFixedPositionComponent>& finish)
{
    m_StartPosition = start;
    m_FinishPosition = finish;
    m_FinishLine = std::make_shared<track::CrossableLine>(finish, track::CrossableLine::Default);
    const auto scene = GetVLMScene();
    const auto track = scene ? scene->GetTrackComponent() : Handle<track::TrackComponent>();
    // A position's distance is measured along its own path, while the racer is followed by
    // main-path distance. Both lines are therefore mapped to the main path; unmapped values could
    // not be compared with m_CurrentDistance.
    if (start && start->GetPath())
        m_StartDistance = start->GetPath()->MapCurrentPathToMainPath(start->GetDistance());
    if (finish && finish->GetPath())
        m_FinishDistance = finish->GetPath()->MapCurrentPathToMainPath(finish->GetDistance());
    if (track && track->GetMainPath())
    {
        const track::PathComponent& main = *track->GetMainPath();
        // A main path from 20 to 1020 gives a length of 1000. GetLocalDriverPercentComplete adds
        // this length when a stretch runs over the seam of a loop, and CrossedLine receives it
        // too.
        m_MainPathLength = main.GetEndDistance() - main.GetStartDistance();
        m_Looped = main.IsLooped();
    }
    // Both cars are required: if one is missing, neither gets a start position here, which is why
    // OnStartRace tests each before using it.
    if (m_Racer && m_Cop && scene)
    {
        m_RacerStart = std::make_shared<StartPositionComponent>(m_Racer, track, start, 1, 0.0f, 2.0f);
        m_CopStart = std::make_shared<StartPositionComponent>(m_Cop, track, start, 2, 1.0f, -2.0f);
    }
}

void QuorvaneComponent::SetupCinematicLocators(const CinematicHandle& state)
{
    // Some cinematics are optional, so callers may pass an empty handle.
    if (!state)
        return;
    state->SetRacer(m_Racer);
    state->SetCop(m_Cop);
    if (m_StartPosition)
    {
        // The locator goes 5 units past the start in the direction of travel: for a start at 100
        // that is 105, or 95 on a reversed track.
        auto locator = std::make_shared<Actor>();
        auto* position = new track::TrackFixedPositionComponent(
            m_StartPosition->GetPath(), m_StartDistance + (m_Reverse ? -kLocatorAhead : kLocatorAhead), 0.0f);
        locator->AddComponent(component_ptr<Component>(position));
        // Holding the actor here keeps the position alive for the cinematic that was given a
        // handle to it.
        m_Locators.push_back(locator);
        state->SetStartLinePosition(Handle<track::TrackFixedPositionComponent>(
            locator->GetComponent(track::TrackFixedPositionComponent::Type())));
    }
    if (const auto scene = GetVLMScene())
        state->SetTrackComponent(scene->GetTrackComponent());
}

void QuorvaneComponent::WireStates()
{
    for (const auto& state : {GetIntroState(), m_RacerEscapeOutro, m_CopLostRacerOutro, m_CopCaughtRacerOutro,
                              m_RacerCrashOutro, m_CopCrashOutro})
        SetupCinematicLocators(state);
    if (m_TutorialIntro && m_TutorialOutro)
    {
        SetupCinematicLocators(m_TutorialIntro);
        SetupCinematicLocators(m_TutorialOutro);
        // Has to follow SetupCinematicLocators, which has just put the cop in. The tutorial's
        // intro shows the racer without a cop, who first appears in the outro.
        m_TutorialIntro->SetCop({});
    }
    // These four outros end the race and lead to the results. The cop's crash outro is left out
    // because the race goes on after it; it gets its own callback below, which returns to the race
    // state.
    BindStateCallbacks({StateHandle(m_RacerEscapeOutro), StateHandle(m_CopLostRacerOutro),
                        StateHandle(m_CopCaughtRacerOutro), StateHandle(m_RacerCrashOutro)},
                       StateHandle(m_ResultState), [this](const zo::Timestep& step) { InRaceCallback(step); });
    if (m_TutorialState)
        BindTutorialCallbacks(StateHandle(m_TutorialIntro), StateHandle(m_TutorialOutro));
    m_CopCrashOutro->SetOnCompleteCallback([this] { OnCopCrashCinematicComplete(); });
    m_SpawnCopCinematic->SetOnCompleteCallback([this] { OnSpawnOpponentCinematicComplete(); });
    // Tells UpdateFinishLine that there is no earlier distance to compare with yet.
    m_FirstFrame = 1;
}

// ---- Queries ------------------------------------------------------------------------------------

const std::shared_ptr<car::RaycastDriver>& QuorvaneComponent::GetOpponent() const
{
    // A local driver that is not the racer gets the racer as its opponent, so this also serves a
    // player in the police car.
    return GetLocalDriver() == m_Racer ? m_Cop : m_Racer;
}

bool QuorvaneComponent::ChopperShouldLeavePatrol()
{
    if (m_ResultsShown)
        return false;
    // Strictly below half: with a maximum of 100, a health of 49 counts as hurt and 50 does not.
    // The time limit below includes exactly 60 seconds.
    const bool hurt = m_RacerHealth && m_RacerHealth->GetHealth() < 0.5f * m_RacerHealth->GetMaxHealth();
    return hurt || GetRaceTimer()->GetSeconds() <= 60.0f;
}

bool QuorvaneComponent::IsCopSpawned() const
{
    if (!m_CopSpawner)
        return LocalIsCop(); // the player's police car chases from the start
    // In any other spawner state the cop counts as absent, which stops UpdateBustCountdown from
    // running.
    return m_CopSpawner->GetState() == car::CopSpawner::Chasing;
}

bool QuorvaneComponent::DriverGoingWrongWay(car::Driver*)
{
    // The answer is about the local driver, whichever driver is passed in. Outside the race state
    // it is false, so cinematics raise no warning.
    const auto& local = GetLocalDriver();
    if (!IsInRaceState() || !local || !local->GetTrackPositionComponent())
        return false;
    const auto direction = local->GetTrackPositionComponent()->GetDirection();
    // On a reversed track the two directions swap roles, and moving Forward along the path is the
    // wrong way.
    return direction == (m_Reverse ? track::TrackCarDirection::Forward : track::TrackCarDirection::Reverse);
}

float QuorvaneComponent::GetLocalDriverPercentComplete() const
{
    // After backing over the finish the racer shows no progress until it has crossed the line
    // forwards again.
    if (!m_Armed)
        return 0.0f;
    const float s = m_StartDistance, f = m_FinishDistance, c = m_CurrentDistance, L = m_MainPathLength;
    float travelled, total;
    if (!m_Reverse)
    {
        // The length is added when the stretch passes the loop's seam. With start 900, finish 100
        // and length 1000 the total is 200; a racer at 950 has travelled 50, or 0.25, and one at
        // 50 has travelled 150, or 0.75.
        travelled = c >= s ? c - s : c + L - s;
        total = s < f ? f - s : f + L - s;
    }
    else
    {
        // The same sums mirrored. With start 100, finish 900 and length 1000 the total is again
        // 200, and a racer at 50 has done 50 of it, or 0.25.
        travelled = s >= c ? s - c : s + L - c;
        total = s >= f ? s - f : s + L - f;
    }
    // The test avoids a division by zero. The clamp holds a racer beyond the finish at 1: with
    // start 100, finish 500 and a racer at 700, 600 / 400 would give 1.5.
    return total > 0.0f ? std::clamp(travelled / total, 0.0f, 1.0f) : 0.0f;
}

Rating QuorvaneComponent::RatingForTimeLeft(float seconds) const
{
    // The limits are inclusive and gold is tested first, so its limit should not be below
    // silver's. With limits of 40 and 20 seconds, 40 left is Gold, 39 is Silver and 19 is Bronze.
    if (seconds >= m_Description->GoldTimeRemaining)
        return Rating::Gold;
    if (seconds >= m_Description->SilverTimeRemaining)
        return Rating::Silver;
    return Rating::Bronze;
}

// Compares the racer's last two distances with a line at e, so the answer belongs to the latest
// UpdateFinishLine. Both the finish and the reset line behind the start are tested this way.
bool QuorvaneComponent::CheckRacerCrossedLine(float e, bool& backwards) const
{
    backwards = false;
    return CrossedLine(m_PreviousDistance, m_CurrentDistance, e, m_Looped, m_MainPathLength, m_Reverse, backwards);
}

// ---- Rules --------------------------------------------------------------------------------------

void QuorvaneComponent::InRaceCallback(const zo::Timestep& step)
{
    InterceptorBaseComponent::InRaceCallback(step);
    // Checked before the bust countdown and the clock move, so one that reaches zero further down
    // is acted on at the next call, and a finish crossed in the same step still counts as an
    // escape.
    CheckRaceEndConditions();
    // The race ended in this step: nothing further may decide it again.
    if (IsRaceEnded())
        return;
    m_WinTimer->Update(step);
    if (m_RacerHealth)
    {
        m_RacerHealth->Update(step);
        UpdateHealthWarnings(*m_RacerHealth, GetLocalDriver().get());
    }
    UpdateBustCountdown(step);
    if (m_CopSpawner && m_Racer)
        m_CopSpawner->UpdateCop(step, *m_Racer);
    if (m_CopHealth)
        m_CopHealth->Update(step);
    // The clock moves before the finish is tested, so a racer crossing in this step is rated by
    // the time left after it.
    AdvanceRaceTimer(step);
    UpdateFinishLine();
    // UpdateFinishLine may just have completed the race; going on could put the racer back at the
    // start during its outro.
    if (IsRaceEnded())
        return;
    // The reset line behind the start: backwards across it puts the racer back at the start.
    const float behind = debug::Tweaks::GetInstance()->TrackResetDistanceBehindStartLine;
    bool backwards = false;
    // With the start at 100 and a reset distance of 30 the line lies at 70, or at 130 on a
    // reversed track. Crossing it forwards has no effect.
    if (CheckRacerCrossedLine(m_StartDistance + behind * (m_Reverse ? 1.0f : -1.0f), backwards) && backwards)
        RespawnAtStart();
}

void QuorvaneComponent::UpdateBustCountdown(const zo::Timestep& step)
{
    // These cases pause the countdown rather than refill it: while the cop is flipped or not yet
    // chasing, the value and the warning stay as they were.
    if (!m_Cop || !m_Cop->IsEnabled() || !IsCopSpawned() || m_Cop->IsFlipped(zo::Timestep{0}) || !m_Racer)
        return;
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const auto& racerBody = m_Racer->GetRigidBodyComponent();
    const auto& copBody = m_Cop->GetRigidBodyComponent();
    if (!racerBody || !copBody)
        return;
    const float near = tweaks.InterceptorRacerCatchMaxDistance;
    const float slow = tweaks.InterceptorRacerCatchMaxRacerSpeed;
    // Squared lengths are compared to spare the square roots: with a limit of 10, a squared
    // distance of 99 is close and 100 is not.
    const bool close = Vectormath::Aos::lengthSqr(racerBody->GetPosition() - copBody->GetPosition()) < near * near;
    const bool crawling = Vectormath::Aos::lengthSqr(racerBody->GetLinearVelocity()) < slow * slow;
    RaceHUD* hud = HUD();
    if (close && crawling)
    {
        // Milliseconds to seconds: a step of 33 takes 0.033 off, so a countdown of 3 seconds lasts
        // about 91 such steps.
        m_BustCountdown -= static_cast<float>(step.m_Milliseconds) * 0.001f;
        if (hud)
        {
            // Without a text manager the bare placeholder is used, so the number is still shown.
            // It is held at 0 or above because the last step may take the countdown below zero.
            const zo::String text = zo::TextManager::GetInstance()
                                        ? zo::TextManager::GetInstance()->GetString(u"UI_BUSTED_COUNTDOWN")
                                        : zo::String(u"{0}");
            hud->SetWarningMessageString(
                zo::Format(zo::FormatOptions::Default, text.c_str(), std::max(m_BustCountdown, 0.0f)));
            if (!hud->IsWarningShown())
                hud->SetWarningMessageVisible(true);
        }
    }
    else
    {
        // Breaking either condition for one step, by distance or by speed, refills the whole
        // countdown; time already lost is not carried over.
        m_BustCountdown = tweaks.InterceptorRacerCatchTimerSeconds;
        HideBustWarning();
    }
}

void QuorvaneComponent::HideBustWarning()
{
    if (RaceHUD* hud = HUD(); hud && hud->IsWarningShown())
        hud->SetWarningMessageVisible(false);
}

void QuorvaneComponent::UpdateFinishLine()
{
    // Off the track both distances are kept, so the next reading on it is compared with the last
    // one taken there.
    if (!m_Racer || !m_Racer->IsOnTrack())
        return;
    m_PreviousDistance = m_CurrentDistance;
    m_CurrentDistance = m_Racer->GetTrackPositionComponent()->GetMainPathDistance();
    // Both distances are set to the car's present place, so no crossing can be seen. Otherwise the
    // jump from an old value, such as the 0 set by OnReset, could count as crossing a line.
    if (m_FirstFrame > 0)
    {
        m_PreviousDistance = m_CurrentDistance;
        m_Armed = true;
        m_FirstFrame = 0;
        return;
    }
    bool backwards = false;
    if (!CheckRacerCrossedLine(m_FinishDistance, backwards))
        return;
    // Backing over the finish disarms it, and the next forward crossing only arms it again.
    // Crossing back, forwards and forwards again thus disarms, arms and wins, so a racer can't win
    // by reversing over the line and returning.
    if (backwards)
    {
        m_Armed = false;
    }
    else if (!m_Armed)
    {
        m_Armed = true;
    }
    else
    {
        // The racer's escape goes through the race's completion like every other ending, so
        // the win event, the completion and (in a two-device race) the host's result all
        // follow.
        SetRacerResult(true, RatingForTimeLeft(GetRaceTimer()->GetSeconds()));
        // The result is set first, so that the completion finds it.
        CompleteRace();
        if (RaceDisplay* layer = RaceDisplay::GetCurrent())
            layer->PlayWhiteFlash(0.7f);
    }
}

void QuorvaneComponent::RespawnAtStart()
{
    if (!m_Racer || !m_StartPosition)
        return;
    RespawnDriver(m_Racer, m_StartPosition->GetSplinePointInfo());
    // The car was moved, so its track position is worked out again from the new transform; the
    // next distance reading depends on it.
    if (m_Racer->GetTrackPositionComponent())
        m_Racer->GetTrackPositionComponent()->UpdateFromTransformComponent();
    // The next update takes the new place as it is: no line was crossed getting there.
    m_FirstFrame = 1;
}

// Returns true once a result has been set. The player's wrecked police car is tested first, so if
// both cars are wrecked at the same check the racer gets away.
bool QuorvaneComponent::OnCheckRaceEndConditions()
{
    // The player's police car wrecked, the racer gets away.
    if (LocalIsCop() && m_CopHealth && m_CopHealth->GetHealth() <= 0.0f)
    {
        SetRacerResult(true, Rating::Bronze);
        return true;
    }
    // A racer without a health component counts as healthy and can lose only by the countdown or
    // the clock.
    const bool healthy = !m_RacerHealth || m_RacerHealth->GetHealth() > 0.0f;
    // A race clock at zero is not enough to end the race while the win timer is running; both must
    // have stopped counting for the racer.
    if (healthy && m_BustCountdown > 0.0f && (GetRaceTimer()->GetSeconds() > 0.0f || m_WinTimer->m_Running))
        return false;
    // Wrecked, busted or out of time: the cop has stopped the racer, rated by the time left.
    SetRacerResult(false, RatingForTimeLeft(GetRaceTimer()->GetSeconds()));
    return true;
}

// Turns the racer's outcome into the local player's. An escape is a rated win for a player racer
// and a loss, with the rating kept, for a player cop. A stopped racer is a loss rated None for a
// player racer and a rated win for a player cop.
void QuorvaneComponent::SetRacerResult(bool racerWon, Rating rating)
{
    // The results are kept from the local driver's side.
    if (racerWon == LocalIsCop())
        SetResults(EventResult::kLoss, LocalIsCop() ? rating : Rating::None);
    else
        SetResults(EventResult::kWin, rating);
}

void QuorvaneComponent::PostCompletionEvent(Rating rating)
{
    if (const auto& local = GetLocalDriver())
        local->PostEvent(WinQuorvaneEvent(rating));
}

// ---- Sounds and flashes -------------------------------------------------------------------------

void QuorvaneComponent::StartSounds()
{
    RaceComponent::StartSounds();
    StartCopSounds();
}

void QuorvaneComponent::StartCopSounds()
{
    // The line is chosen by the racer's car, not the cop's: a sound base name of "abc" gives
    // "vo/intro/abc". InitialiseDrivers stores the name.
    PlayVoice(u"vo/intro/" + m_RacerSoundBaseName);
}

void QuorvaneComponent::PlayBlueFlash()
{
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->PlayColouredFlash(1.2f, 0.0f, 0.0f, 255.0f, 205.0f);
}

// ---- State flow ---------------------------------------------------------------------------------

void QuorvaneComponent::OnStartRace()
{
    InterceptorBaseComponent::OnStartRace();
    m_ResultsShown = false;
    // Both cars begin each run restored, up to the maximum that InitialiseDrivers gave them; a
    // racer left at zero from the last run would lose at the first check.
    for (const auto& health : {m_RacerHealth, m_CopHealth})
        if (health)
            health->Restore();
    // The cop starts without effects or siren. The player's own police car gets both back in
    // OnIntroComplete.
    SetCollisionEffects(m_Cop, false);
    if (m_Cop)
        m_Cop->StopSirenSound();
    SetCollisionEffects(m_Racer, true);
    if (const auto sound = SoundOf(m_Racer))
        sound->StartEngineSound();
    if (m_CopStart)
        m_CopStart->SetDriverToStartPosition(false);
    if (m_RacerStart)
        m_RacerStart->SetDriverToStartPosition(false);
    // A refused event has no first state: it completes at once with no result.
    if (m_Refused)
        return;
    // Enters the state chosen earlier by Initialize or OnReset.
    AdvanceState(false);
    if (m_CopSpawner)
        m_CopSpawner->DisableCop();
    // Traffic stays off until the cop's arrival cinematic has ended or, for a player cop, until
    // the intro is over.
    DisableTraffic();
}

void QuorvaneComponent::OnReset()
{
    InterceptorBaseComponent::OnReset();
    if (const auto& opponent = GetOpponent())
        opponent->SetEnabled(true);
    if (auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver()))
        local->SetEnabled(true);
    // Only names the state; the next OnStartRace enters it.
    SetNextState(StateHandle(GetIntroState()));
    UseController(GetLocalDriver(), true);
    HideBustWarning();
    if (m_Cop)
        m_Cop->StopSirenSound();
    for (const auto& state : {m_RacerEscapeOutro, m_CopLostRacerOutro, m_CopCaughtRacerOutro, m_RacerCrashOutro,
                              m_CopCrashOutro, m_SpawnCopCinematic})
        state->Reset();
    // Tested one by one, unlike the outros above, because an ordinary chase has none of these.
    for (const StateHandle& state : {StateHandle(m_TutorialIntro), m_TutorialState, StateHandle(m_TutorialOutro)})
        if (state)
            state->Reset();
    m_ResultState->Reset();
    m_FirstFrame = 1;
    m_Armed = true;
    // Zero is only a filler: with m_FirstFrame set, the next update overwrites both distances with
    // the racer's real place.
    m_PreviousDistance = m_CurrentDistance = 0.0f;
    m_BustCountdown = debug::Tweaks::GetInstance()->InterceptorRacerCatchTimerSeconds;
}

void QuorvaneComponent::OnIntroComplete()
{
    RaceComponent::OnIntroComplete();
    if (m_TutorialState)
    {
        // The tutorial skips what follows, so no race clock is started and no cop is called in.
        GoToTutorialState();
        return;
    }
    SetCollisionEffects(m_Racer, true);
    SetNextState(GetInRaceState());
    TimerComponent& race = *GetRaceTimer();
    race.m_Running = true;
    race.m_CountingDown = true;
    // The clock must be loaded before the race state is entered: at zero, with the win timer
    // stopped, the first end check would count the racer as stopped.
    race.SetSeconds(m_RaceTime);
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    m_WinTimer->SetSeconds(tweaks.InterceptorWinTimer);
    m_BustCountdown = tweaks.InterceptorRacerCatchTimerSeconds;
    AdvanceState(false);
    if (m_CopSpawner)
        m_CopSpawner->EnableCop();
    if (LocalIsCop())
    {
        // No cop comes in: the chase is on at once, the racer at its own wheel, lights on.
        SetCollisionEffects(m_Cop, true);
        // No test is needed, since LocalIsCop is true only when there is a cop.
        m_Cop->StartSirenSound();
        if (m_Racer && m_Racer->m_DefaultController)
        {
            UseController(m_Racer, false);
            m_Racer->m_DefaultController->SetActive(true);
        }
        EnableTraffic();
    }
}

void QuorvaneComponent::GoToTutorialState()
{
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    SetCollisionEffects(local, true);
    // The tutorial's cop takes no part until the outro shows it.
    SetCollisionEffects(GetOpponent(), false);
    SetNextState(m_TutorialState);
    m_WinTimer->SetSeconds(debug::Tweaks::GetInstance()->InterceptorWinTimer);
    AdvanceState(false);
    UseController(local, false);
}

void QuorvaneComponent::OnSpawnCop()
{
    // The cinematic plays at each arrival of the cop, so it is rewound before it is used again.
    m_SpawnCopCinematic->Reset();
    SetupCinematicLocators(m_SpawnCopCinematic);
    if (m_Cop)
    {
        // The cinematic shows the driver in its racer slot as the one arriving.
        m_SpawnCopCinematic->SetCop(std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver()));
        // The swap has to follow SetupCinematicLocators, which puts both cars into their usual
        // slots and would undo it.
        m_SpawnCopCinematic->SetRacer(m_Cop);
    }
    SetNextState(StateHandle(m_SpawnCopCinematic));
    AdvanceState(false);
}

void QuorvaneComponent::OnSpawnOpponentCinematicComplete()
{
    if (m_Cop && m_Cop->m_DefaultController)
    {
        UseController(m_Cop, false);
        // The cop begins to act on its own only now, when its arrival has been shown.
        m_Cop->m_DefaultController->SetActive(true);
    }
    EnableTraffic();
    SetNextState(GetInRaceState());
    AdvanceState(false);
    // Gives the wheel back to the player after the race state has been entered.
    UseController(GetLocalDriver(), false);
}

void QuorvaneComponent::StartCopCrashCinematic()
{
    if (m_CopSpawner)
        m_CopSpawner->OnStartCopCrashCinematic();
    const auto& local = GetLocalDriver();
    // Power-ups aimed at the cop are called off, because their target is now a wreck in a
    // cinematic.
    if (local && local->GetPowerUpManager())
        local->GetPowerUpManager()->CancelPowerUpsTargettingDriver(m_Cop.get());
    m_CopCrashOutro->Reset();
    m_CopCrashOutro->SetRacer(std::dynamic_pointer_cast<car::RaycastDriver>(local));
    if (m_Cop)
        m_CopCrashOutro->SetCop(m_Cop);
    HideBustWarning();
    SetNextState(StateHandle(m_CopCrashOutro));
    AdvanceState(false);
    // The AI controller drives the player's car while the crash is shown;
    // OnCopCrashCinematicComplete hands it back.
    UseController(local, true);
}

void QuorvaneComponent::OnCopCrashCinematicComplete()
{
    if (m_CopSpawner)
        m_CopSpawner->OnEndCopCrashCinematic();
    SetNextState(GetInRaceState());
    AdvanceState(false);
    UseController(GetLocalDriver(), false);
    // The racer's reward for the takedown is a full nitro charge, together with the event sent
    // below.
    if (m_Racer && m_Racer->GetPowerUpManager())
        m_Racer->GetPowerUpManager()->SetNitroFullyCharged();
    SendToCar(m_Racer, QuorvaneCopTakedownEvent());
    // Traffic goes off again until the next cop has arrived, as at the start of the race.
    DisableTraffic();
}

void QuorvaneComponent::OnRaceEnded()
{
    BeginChaseEnd(*m_WinTimer, m_Racer, m_Cop);
    if (const auto sound = SoundOf(GetLocalDriver()))
        sound->StopOverdriveSound();
    CinematicHandle next;
    if (m_TutorialState)
    {
        // The tutorial has a single outro, whatever the result.
        next = m_TutorialOutro;
    }
    else if (const auto copResult = GetEventResult(m_Cop); copResult && copResult->m_ResultType == EventResult::kWin)
    {
        m_OutroVoice = u"vo/outro/cop_win";
        SetCollisionEffects(m_Racer, true);
        // The cop's win has two endings. A racer at zero health gets the crash outro, while one
        // busted or out of time with health left gets the caught outro and its flashes.
        if (m_RacerHealth && m_RacerHealth->GetHealth() <= 0.0f)
        {
            next = m_RacerCrashOutro;
        }
        else
        {
            next = m_CopCaughtRacerOutro;
            if (RaceDisplay* layer = RaceDisplay::GetCurrent())
                layer->PlayColouredFlash(1.2f, 255.0f, 0.0f, 0.0f, 205.0f);
        }
        SendToCar(m_Cop, QuorvaneTakedownEvent());
    }
    else
    {
        // The same escape is shown from the player's side: the cop losing the racer, or the racer
        // getting away. This branch also takes a race where the cop has no result.
        next = LocalIsCop() ? m_CopLostRacerOutro : m_RacerEscapeOutro;
        m_OutroVoice = u"vo/outro/cop_lose";
    }
    // The outro's voice line chosen above is not played here but in OnOutroComplete.
    EnterOutro(next, StateHandle(m_ResultState));
}

void QuorvaneComponent::OnOutroComplete()
{
    RaceComponent::OnOutroComplete();
    // Keeps the cop from driving on behind the results, whichever controller it has at this point.
    if (m_Cop && m_Cop->GetCurrentController())
        m_Cop->GetCurrentController()->ApplyBrake();
    PlayVoice(m_OutroVoice);
    AdvanceState(false);
}

void QuorvaneComponent::OnStateChanged()
{
    // The handles have different types, so the raw pointers are compared. The flag holds the
    // chopper on patrol until OnStartRace clears it.
    if (m_ResultState && GetCurrentState().get() == m_ResultState.get())
        m_ResultsShown = true;
}

// ---- Two devices --------------------------------------------------------------------------------

void QuorvaneComponent::PrepareMultiplayerUpdate(multiplayer::RaceUpdate& update)
{
    // Sends the win timer, whether it runs, and the race clock; ApplyMultiplayerUpdate reads the
    // same three on the other device.
    update.SetFloat(kWinSeconds, m_WinTimer->GetSeconds());
    update.SetByte(kWinRunning, m_WinTimer->m_Running ? 1 : 0);
    update.SetFloat(kQuorvaneRaceSeconds, GetRaceTimer()->GetSeconds());
}

void QuorvaneComponent::ApplyMultiplayerUpdate(const multiplayer::RaceUpdate& update, const zo::Timestep& step)
{
    const float win = update.GetFloat(kWinSeconds);
    const float race = update.GetFloat(kQuorvaneRaceSeconds);
    // All three values are tested before a timer is touched, so a rejected update changes nothing.
    if (!IsValidPeerSeconds(win) || !IsValidPeerSeconds(race) || !IsValidPeerFlag(update.GetByte(kWinRunning)))
    {
        if (logWarn.enabled)
            logWarn.stream << "quorvane: a malformed race update from the peer is dropped\n";
        return;
    }
    const bool running = update.GetByte(kWinRunning) != 0;
    m_WinTimer->m_Running = running;
    // Both count-downs went on running on the host while the record travelled.
    m_WinTimer->SetSeconds(running ? PeerCountdownNow(win, step) : 0.0f);
    // The update carries no running flag for the race clock, so its time is always corrected for
    // the delay, whereas a stopped win timer is simply set to 0.
    GetRaceTimer()->SetSeconds(PeerCountdownNow(race, step));
}

} // namespace event
} // namespace velmor
