/*
 * Runs a one-on-one chase between a racer and a cop car, where the local player drives either
 * side. LoadData builds the states, and Initialize then loads both cars, places them and wires the
 * states' callbacks. From there control goes from the intro to the in-race step, and from the race
 * end through an outro to the results. Two count-downs decide the chase: the race clock, and an
 * escape timer that runs while the cars are far apart. With two devices the host rules on the
 * escape timer and the client takes its values from the race update.
 */
#include "velmor/event/InterceptorComponent.h"

#include "multiplayer/ConnectionManager.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/car/ai/MultiplayerCarController.h"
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
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FindComponent.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/CrossableLine.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// Race update bytes of this mode.
constexpr size_t kEscapeSeconds = 0;
// The two floats take four bytes each, 0 to 3 and 8 to 11, and a flag takes one byte. Host and
// client must use the same offsets, since PrepareMultiplayerUpdate writes by them and
// ApplyMultiplayerUpdate reads by them.
constexpr size_t kEscapeRunning = 4;
constexpr size_t kRaceSeconds = 8;
constexpr size_t kRacerOutside = 12;
constexpr size_t kFinalCountdown = 13;

// In seconds. It is shared by the enter and exit lines, so one of them also holds back the other.
constexpr float kRadiusVoiceCooldown = 30.0f;

} // namespace

InterceptorComponent::InterceptorComponent() : m_EscapeTimer(std::make_unique<TimerComponent>())
{
    // The timer holds the seconds left until the racer has escaped, so 0 means escaped and a full
    // value means the cop is near.
    m_EscapeTimer->m_CountingDown = true;
}

InterceptorComponent::~InterceptorComponent() = default;

ZO_COMPONENT_TYPE(InterceptorComponent, InterceptorBaseComponent, {.loads = true});

// ---- Set-up -------------------------------------------------------------------------------------

void InterceptorComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    RaceComponent::LoadData(lookup, record);
    // Decided before any state is built, because the tutorial's states below and the choice of
    // cars in InitialiseDrivers depend on it.
    m_Tutorial = WantsTutorial();
    SetIntroState(LoadChaseIntro(lookup, record, 1.5f));

    if (m_Tutorial)
    {
        m_TutorialIntro = LoadCinematicState(record, lookup, u"TutorialIntroState", state::kTargetStartLine);
        // May stay empty when the type is not registered. From here on the flow of states asks
        // m_TutorialState, while the choice of cars asks m_Tutorial.
        m_TutorialState = CreateRegisteredState(u"TutorialStateComponent");
        if (!m_TutorialState && logWarn.enabled)
            logWarn.stream << "interceptor: no tutorial state is registered; the event runs as a chase\n";
        m_TutorialOutro = LoadCinematicState(record, lookup, u"TutorialOutroState", state::kTargetStartLine);
        // A timed state below the tutorial intro's actor that fires at 0 seconds. It starts the
        // race sounds without the siren and the cop's intro voice, which StartSounds would add.
        auto quiet = CreatePlaceholderState<state::TimedCallbackComponent>(m_TutorialIntro->GetActor().get());
        quiet->SetTriggerTime(0.0f);
        quiet->SetOnCompleteCallback([this] { StartSoundsNoCopSounds(); });
    }
    // The event description belongs to the chase's intro, so a running tutorial goes without it.
    if (!m_TutorialState)
        SetupIntroToShowEventDescription();

    SetInRaceState(StateHandle(CreatePlaceholderState<state::InRaceStateComponent>()));
    LoadChaseOutros(lookup, record);
    m_ResultState = CreatePlaceholderState<state::ResultStateComponent>();
}

// The order matters: the base finds the description and the start line, the drivers need the
// description, and the helicopter, start positions, actions and wiring all need the drivers. The
// race component's Initialize is called here by name because the base's does not call it.
void InterceptorComponent::Initialize(EventLoaderTask& task)
{
    InterceptorBaseComponent::Initialize(task);
    m_Description = Find<description::InterceptorDescriptionComponent>(GetEventActor());
    // The bronze time doubles as the length of the race: the clock starts there and counts down,
    // so a race that runs out has used exactly the bronze time.
    if (m_Description)
        m_RaceTimeLimit = m_Description->BronzeTime;
    InitialiseDrivers(task);
    // The helicopter is given both drivers before its reset, so that it starts with its cop and
    // its target known. A tutorial has none.
    if (m_Description && m_Description->HasOpponent && !m_TutorialState)
    {
        LoadChopper(task);
        if (const auto& chopper = GetChopper())
        {
            chopper->SetCopDriver(m_Cop);
            chopper->SetTargetDriver(m_Racer);
            chopper->ResetChopper();
        }
    }
    // The first state is chosen by whether a tutorial state exists, not by the wish for a
    // tutorial, so a missing type falls back to the chase's intro.
    SetNextState(m_TutorialState ? StateHandle(m_TutorialIntro) : StateHandle(GetIntroState()));
    GenerateStartPositions(task);
    RaceComponent::Initialize(task);
    InitialiseEvadePursuitActions(task);
    InitialiseTakedownAction(task);
    WireStates();
}

void InterceptorComponent::InitialiseEvadePursuitActions(EventLoaderTask& task)
{
    const auto& manager = task.GetDriverActionManager();
    if (!manager)
        return;
    using driveractions::DriverAction;
    // The local side decides the action: a cop earns for pursuing the racer, a racer for evading
    // the cop. This needs the local driver, so it has to come after InitialiseDrivers.
    if (LocalIsCop())
    {
        auto pursuit = std::make_shared<driveractions::PursuitAction>(task.GetScene(), manager, u"PursuitAction",
                                                                      DriverAction::Pursuit);
        pursuit->AddTargetToPursuit(m_Racer);
        manager->AddDriverAction(pursuit);
    }
    else
    {
        auto evade =
            std::make_shared<driveractions::EvadeAction>(task.GetScene(), manager, u"EvadeAction", DriverAction::Evade);
        evade->AddTargetToEvade(GetCop());
        manager->AddDriverAction(evade);
    }
}

void InterceptorComponent::InitialiseTakedownAction(EventLoaderTask& task)
{
    if (const auto& manager = task.GetDriverActionManager())
        manager->AddDriverAction(std::make_shared<driveractions::TakedownAction>(
            task.GetScene(), manager, u"TakedownAction", driveractions::DriverAction::Standard));
}

// Replaces both cars together with what is derived from them, the health components and the
// locators of the chase's cinematics. Setting m_Racer or m_Cop alone would leave those pointing at
// the former car. The tutorial's two cinematics are not in the list; WireStates sets them up.
void InterceptorComponent::SetCars(const std::shared_ptr<car::RaycastDriver>& racer,
                                   const std::shared_ptr<car::RaycastDriver>& cop)
{
    m_Racer = racer;
    m_Cop = cop;
    m_RacerHealth = HealthOf(racer);
    m_CopHealth = HealthOf(cop);
    for (const auto& state : {GetIntroState(), m_RacerEscapeOutro, m_CopLostRacerOutro, m_CopCaughtRacerOutro,
                              m_RacerCrashOutro, m_CopCrashOutro})
        SetupCinematicLocators(state);
}

void InterceptorComponent::WireStates()
{
    // Passes the members to themselves. The assignment changes nothing, but the health components
    // and locators are looked up afresh for the cars that InitialiseDrivers loaded.
    SetCars(m_Racer, m_Cop);
    if (m_TutorialIntro && m_TutorialOutro)
    {
        // The locators come first, as they set both cars; the branches below then take the
        // opponent out again. In the other order the opponent would be back in the picture.
        SetupCinematicLocators(m_TutorialIntro);
        SetupCinematicLocators(m_TutorialOutro);
        // The tutorial shows the player's own car alone.
        if (LocalIsCop())
        {
            m_TutorialIntro->SetRacer({});
            m_TutorialOutro->SetRacer({});
            m_TutorialOutro->SetTarget(state::kTargetCop);
        }
        else
        {
            m_TutorialIntro->SetCop({});
            m_TutorialOutro->SetCop({});
            m_TutorialOutro->SetTarget(state::kTargetRacer);
        }
    }
    // Each chase outro is bound to lead to the result state, and the in-race state to call
    // InRaceCallback. The lambda keeps a bare this, so the states must not run it after this
    // component is gone.
    BindStateCallbacks({StateHandle(m_RacerEscapeOutro), StateHandle(m_CopLostRacerOutro),
                        StateHandle(m_CopCaughtRacerOutro), StateHandle(m_RacerCrashOutro),
                        StateHandle(m_CopCrashOutro)},
                       StateHandle(m_ResultState), [this](const zo::Timestep& step) { InRaceCallback(step); });
    if (m_TutorialState)
        BindTutorialCallbacks(StateHandle(m_TutorialIntro), StateHandle(m_TutorialOutro));
}

namespace {

// The other player of a two-device race as the session has it: its link and its chosen car
// (either may be missing; the link then is the connection's first peer).
struct SessionPeer
{
    // The leading colons matter: inside velmor, plain multiplayer means velmor::multiplayer, while
    // the link's type lives in the global namespace.
    std::shared_ptr<::multiplayer::Peer> peer;
    component_ptr<car::CarDescriptionComponent> car;
};

// Picks the side that is not local: on the host that is the client's data, on the client the
// host's. Without session data, or without a link in it, the first connected peer is taken and the
// car may stay empty, in which case the caller finds a car itself.
SessionPeer FindSessionPeer()
{
    SessionPeer out;
    multiplayer::VLMMultiplayer* facade = multiplayer::VLMMultiplayer::GetInstance();
    if (multiplayer::VLMSessionData* data = facade ? facade->GetSessionData() : nullptr)
    {
        const multiplayer::Opponent& remote =
            data->GetLocalOpponentData().isHost ? data->GetClientOpponentData() : data->GetHostOpponentData();
        out.peer = remote.peer;
        out.car = remote.car;
    }
    if (!out.peer)
        if (::multiplayer::ConnectionManager* manager = ::multiplayer::ConnectionManager::GetConnectionManager();
            manager && !manager->GetConnectedPeers().empty())
            out.peer = manager->GetConnectedPeers().front();
    return out;
}

} // namespace

// Creates both drivers by one of two ways. Cars agreed in a session are used as they are and the
// method returns early. Otherwise the selected career gives the player's side, and each car is
// looked for in turn through several sources before the method gives up.
void InterceptorComponent::InitialiseDrivers(EventLoaderTask& task)
{
    const auto& services = RaceServices::Get();
    const bool playerCop = services.progression && services.progression->GetSelectedCareer() == gamedata::kCareerCop;
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    if (SessionCars session; GetSessionCars(task, session))
    {
        // LoadCar reads the cop mark from the description, so both marks are set before the cars
        // are loaded. In a session the lobby's choice, not the selected career, says who is the
        // cop.
        session.copCar->IsCopCar = true;
        session.racerCar->IsCopCar = false;
        m_Racer = LoadCar(task, u"Racer", session.racerCar, session.racerController, !session.localCop,
                          session.racerColour);
        m_Cop = LoadCar(task, u"Cop", session.copCar, session.copController, session.localCop, zo::Color::WHITE);
        m_RacerVoiceName = session.racerCar->SoundBaseName;
        m_RacerHealth = HealthOf(m_Racer);
        m_CopHealth = HealthOf(m_Cop);
        if (m_RacerHealth)
            m_RacerHealth->SetMaxHealth(tweaks.MultiplayerRacerHealth);
        if (m_CopHealth)
            m_CopHealth->SetMaxHealth(tweaks.MultiplayerCopHealth);
        ScaleMultiplayerCop();
        return;
    }
    const std::shared_ptr<car::Controller> playerController = CreatePlayerController(task);
    const float playerHealth = playerCop ? tweaks.InterceptorCopHealth : tweaks.InterceptorRacerHealth;
    float opponentHealth = playerCop ? tweaks.InterceptorRacerHealth : tweaks.InterceptorCopHealth;
    const OpponentsComponent::OpponentDescription opponent =
        m_Description ? m_Description->Opponent : OpponentsComponent::OpponentDescription();
    // The description's own health value replaces the tuned one for the opponent; the player's
    // health keeps the tuned value.
    if (m_Description)
        opponentHealth = m_Description->Opponent.Health;

    // The opponent's car: the description's prefab (in the tutorial the tuned tutorial car),
    // else the player's selected car of the other career.
    zo::String prefab = opponent.PrefabName;
    // The tuned value is a bare car name, so the suffix is added here; a name "abc" becomes
    // "abc.prefabs.sb", which LoadCarPrefab looks up in its cars folder.
    if (m_Tutorial)
        prefab = (playerCop ? tweaks.TutorialRacerCarPrefab : tweaks.TutorialCopCarPrefab) + u".prefabs.sb";
    // Two players: the other car is the peer's own, driven by its records.
    const SessionPeer peer = IsMultiplayer() ? FindSessionPeer() : SessionPeer();
    // The condition groups as "multiplayer and a known peer car". If either fails, the prefab is
    // loaded and m_OpponentPrefab keeps its root actor.
    auto opponentCar = IsMultiplayer() && peer.car ? peer.car : LoadCarPrefab(task, prefab, m_OpponentPrefab);
    const int32_t opponentCareer = playerCop ? gamedata::kCareerRacer : gamedata::kCareerCop;
    zo::Color opponentColour = opponent.Colour;
    // Car and paint are replaced together, since the description's colour was meant for the car
    // that could not be loaded.
    if (!opponentCar)
    {
        opponentCar = SelectedCar(opponentCareer);
        opponentColour = SelectedCarColour(opponentCar);
    }
    const int32_t playerCareer = playerCop ? gamedata::kCareerCop : gamedata::kCareerRacer;
    auto playerCar = m_Tutorial ? FindCar(playerCop ? tweaks.TutorialCopCarDescription : tweaks.TutorialRacerCarDescription,
                                          playerCareer)
                                : GetPlayerCarDescription();
    if (!playerCar && m_Tutorial)
    {
        // The tuned tutorial car is no career's car to choose: its own prefab, named as the
        // opponent's is.
        const zo::String id = playerCop ? tweaks.TutorialCopCarDescription : tweaks.TutorialRacerCarDescription;
        playerCar = LoadCarPrefab(task, id + u".prefabs.sb", m_TutorialCarPrefab);
        // What a career's list would have set on it.
        if (playerCar)
        {
            // A description from a bare prefab has not been through a career's list, so its
            // identifier, side and career are filled in by hand. The career is copied from the
            // player's selected car of the same side.
            playerCar->CarIdentifier = id;
            playerCar->IsCopCar = playerCop;
            if (const auto listed = SelectedCar(playerCareer))
                playerCar->Career = listed->Career;
        }
    }
    if (!playerCar && m_Tutorial)
    {
        // A game whose catalogue lacks the tuned tutorial car still runs its tutorial, in the
        // player's own car.
        if (logWarn.enabled)
            logWarn.stream << "interceptor: the tutorial's car is not in the game description; the player's car drives\n";
        playerCar = GetPlayerCarDescription();
    }
    // No driver is created on this path, so m_Racer and m_Cop can be empty afterwards; queries
    // such as Distance and DriverGoingWrongWay test for that.
    if (!playerCar || !opponentCar)
    {
        if (logWarn.enabled)
            logWarn.stream << "interceptor: the player's or the opponent's car is not in the game description\n";
        return;
    }
    // The casts give the branches one common type, which the conditional operator needs. A player
    // cop faces a racer AI and a player racer a cop AI; with two players the peer's records drive
    // the car.
    const std::shared_ptr<car::Controller> opponentController =
        IsMultiplayer() ? std::shared_ptr<car::Controller>(std::make_shared<car::MultiplayerCarController>(peer.peer))
        : playerCop     ? std::shared_ptr<car::Controller>(CreateRacerAIController(task, opponent))
                        : std::shared_ptr<car::Controller>(CreateCopAIController(task, opponent));
    zo::Color playerColour = playerCop ? zo::Color::WHITE : SelectedCarColour(playerCar);

    // From here the code thinks in racer and cop instead of player and opponent. For a player cop
    // the player's car becomes copCar and the opponent's becomes racerCar.
    const auto& copCar = playerCop ? playerCar : opponentCar;
    const auto& racerCar = playerCop ? opponentCar : playerCar;
    zo::Color racerColour = playerCop ? opponentColour : playerColour;
    if (m_Tutorial)
        racerColour = racerCar->DefaultColor;
    copCar->IsCopCar = true;
    racerCar->IsCopCar = false;

    m_Racer = LoadCar(task, u"Racer", racerCar, playerCop ? opponentController : playerController, !playerCop,
                      racerColour);
    m_Cop = LoadCar(task, u"Cop", copCar, playerCop ? playerController : opponentController, playerCop,
                    zo::Color::WHITE);
    m_RacerVoiceName = racerCar->SoundBaseName;
    // A cop AI has to be told whom to chase, and that can happen only now, as the racer's driver
    // did not exist when the controller was made.
    if (!playerCop && !IsMultiplayer())
        opponentController->SetTarget(m_Racer);
    m_RacerHealth = HealthOf(m_Racer);
    m_CopHealth = HealthOf(m_Cop);
    // With two players the multiplayer values win over everything else. Alone, the value follows
    // the side: for a player cop and a description with an opponent health of 80, the racer gets
    // 80 and the cop InterceptorCopHealth.
    const float racerHealth = IsMultiplayer() ? tweaks.MultiplayerRacerHealth : playerCop ? opponentHealth : playerHealth;
    const float copHealth = IsMultiplayer() ? tweaks.MultiplayerCopHealth : playerCop ? playerHealth : opponentHealth;
    if (m_RacerHealth)
        m_RacerHealth->SetMaxHealth(racerHealth);
    if (m_CopHealth)
        m_CopHealth->SetMaxHealth(copHealth);
    ScaleMultiplayerCop();
}

void InterceptorComponent::ScaleMultiplayerCop()
{
    // Two players: the cop's car is the quicker one, to catch a racer who knows the road.
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // Does nothing in a race for one. With two players it applies to the cop's car on both
    // devices, whether the local player or the peer drives it, so both simulate the same car.
    if (IsMultiplayer() && m_Cop && m_Cop->GetCar() && m_Cop->GetCar()->GetEngine())
    {
        m_Cop->GetCar()->GetEngine()->m_AccelerationMultiplier = tweaks.MultiplayerCopAccelerationScale;
        m_Cop->GetCar()->GetEngine()->m_SpeedMultiplier = tweaks.MultiplayerCopSpeedScale;
    }
}

void InterceptorComponent::GenerateStartPositions(EventLoaderTask& task)
{
    const auto& scene = task.GetScene();
    const auto track = scene ? scene->GetTrackComponent() : component_ptr<track::TrackComponent>();
    const auto line = GetStartLine() ? GetStartLine()->GetFixedPosition()
                                     : component_ptr<track::TrackFixedPositionComponent>();
    // Racer and cop get different slots and offsets, so they do not start on the same spot. The
    // objects keep the drivers given here, and OnStartRace uses them again on each start.
    m_RacerStart = std::make_shared<StartPositionComponent>(m_Racer, track, line, 1, 0.0f, 2.0f);
    m_CopStart = std::make_shared<StartPositionComponent>(m_Cop, track, line, 2, 1.0f, -2.0f);
}

void InterceptorComponent::SetupCinematicLocators(const CinematicHandle& state)
{
    SetupChaseLocators(state, m_Racer, m_Cop);
}

// ---- Queries ------------------------------------------------------------------------------------

bool InterceptorComponent::LocalIsCop() const
{
    // Asks the loaded car instead of the career, so the answer also holds in a session where the
    // lobby chose the sides. Without a local raycast driver the answer is false, and GetOpponent
    // then returns the cop.
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    return local && local->IsPoliceCar();
}

const std::shared_ptr<car::RaycastDriver>& InterceptorComponent::GetOpponent() const
{
    return LocalIsCop() ? m_Racer : m_Cop;
}

bool InterceptorComponent::ChopperShouldLeavePatrol()
{
    // The escape timer runs while the racer is beyond the escape distance, which is when the
    // helicopter is wanted.
    return m_EscapeTimer->m_Running;
}

float InterceptorComponent::GetRacePlayingTime()
{
    // The tutorial never starts the chase's clock: its time is the tutorial's own.
    if (m_TutorialState)
        return m_TutorialState->GetFixedTime();
    // The clock counts down, so the time played is the limit less what is left: with a limit of
    // 120 and 45 seconds left it is 75.
    return m_RaceTimeLimit - GetRaceTimer()->GetSeconds();
}

float InterceptorComponent::GetOpponentHealthPercent() const
{
    const auto health = GetOpponentHealthComponent();
    // The test of the maximum guards the division. 30 of 120 gives 25; a missing component or a
    // maximum of 0 gives 0.
    return health && health->GetMaxHealth() > 0.0f ? health->GetHealth() * 100.0f / health->GetMaxHealth() : 0.0f;
}

bool InterceptorComponent::DriverGoingWrongWay(car::Driver* driver)
{
    // Only the cop can go the wrong way, and only during the chase; the racer may flee in either
    // direction.
    if (!IsInRaceState() || !driver || driver != m_Cop.get() || !m_Racer)
        return false;
    if (CheckDriverChasingOtherDriver(m_Cop.get(), m_Racer.get()) != kDrivingAway)
        return false;
    // Driving away is not enough, because a cop who has overtaken the racer also drives away from
    // him. The directions along the track must differ too, so a cop ahead but facing the same way
    // gets no warning.
    const auto& copPosition = m_Cop->GetTrackPositionComponent();
    const auto& racerPosition = m_Racer->GetTrackPositionComponent();
    return copPosition && racerPosition && copPosition->GetDirection() != racerPosition->GetDirection();
}

bool InterceptorComponent::IsInTutorialIntro() const
{
    return m_TutorialIntro && GetCurrentState().get() == m_TutorialIntro.get();
}

float InterceptorComponent::GetEscapeDistance() const
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    return IsMultiplayer() ? tweaks.MultiplayerEscapeDistance : tweaks.InterceptorWinDistance;
}

float InterceptorComponent::GetWinTimer() const
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    return IsMultiplayer() ? tweaks.MultiplayerWinTimer : tweaks.InterceptorWinTimer;
}

float InterceptorComponent::Distance() const
{
    // A missing car counts as distance 0, which is inside the escape distance, so the escape timer
    // cannot start on incomplete data.
    if (!m_Racer || !m_Cop || !m_Racer->GetRigidBodyComponent() || !m_Cop->GetRigidBodyComponent())
        return 0.0f;
    return Vectormath::Aos::length(m_Racer->GetCarPosition() - m_Cop->GetCarPosition());
}

// ---- Sounds -------------------------------------------------------------------------------------

void InterceptorComponent::StartSounds()
{
    RaceComponent::StartSounds();
    StartCopSounds();
}

void InterceptorComponent::StartCopSounds()
{
    if (m_Cop)
        m_Cop->StartSirenSound();
    PlayVoice(u"vo/intro/" + m_RacerVoiceName);
    PlayVoice(u"effects/eventeffects/crackdown_carintro");
}

// ---- State flow ---------------------------------------------------------------------------------

void InterceptorComponent::OnIntroComplete()
{
    RaceComponent::OnIntroComplete();
    if (m_TutorialState)
        GoToTutorialState();
    else
        GoToInRaceState();
}

void InterceptorComponent::GoToInRaceState()
{
    // OnStartRace switched the collision effects off for the intro; the chase needs them on for
    // both cars.
    SetCollisionEffects(m_Racer, true);
    SetCollisionEffects(m_Cop, true);
    SetNextState(GetInRaceState());
    TimerComponent& race = *GetRaceTimer();
    race.m_Running = true;
    race.m_CountingDown = true;
    race.SetSeconds(m_RaceTimeLimit);
    // Filled before the first in-race step, because that step checks for the race end before it
    // touches the timer. A timer at 0 with the cars far apart would count as an escape at once.
    m_EscapeTimer->SetSeconds(GetWinTimer());
    AdvanceState(false);
}

void InterceptorComponent::GoToTutorialState()
{
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver());
    // The player practises alone, so the opponent shows no collision effects. The race clock is
    // not started either, which is why GetRacePlayingTime asks the tutorial state for its time.
    SetCollisionEffects(local, true);
    SetCollisionEffects(GetOpponent(), false);
    SetNextState(m_TutorialState);
    m_EscapeTimer->SetSeconds(debug::Tweaks::GetInstance()->InterceptorWinTimer);
    AdvanceState(false);
    // Gives the player's car back its default controller once the intro is over.
    if (local && local->m_DefaultController)
        local->SetController(local->m_DefaultController);
}

void InterceptorComponent::InRaceCallback(const zo::Timestep& step)
{
    InterceptorBaseComponent::InRaceCallback(step);
    // The check comes before the timers move, so it judges the values the last step left behind,
    // and no timer is changed after the race has ended.
    CheckRaceEndConditions();
    // The race ended in this step: its outro has taken over the timers.
    if (IsRaceEnded())
        return;
    const float distance = Distance();
    const float winTimer = GetWinTimer();
    if (IsHost())
    {
        // Once the clock is down to twice the win timer, no new escape may begin. With a win timer
        // of 10 the latch closes at 20 seconds left. An escape already running then may finish,
        // but if the cop closes in and stops it, the next step sets the latch.
        if (!m_FinalCountdown && !m_EscapeTimer->m_Running && GetRaceTimer()->GetSeconds() <= 2.0f * winTimer)
            m_FinalCountdown = true;
        // Being near, or in the final countdown, refills the timer and stops it, so an escape must
        // be made in one unbroken stretch. After the latch, distance no longer matters and the
        // clock or a wreck decides.
        if (distance <= GetEscapeDistance() || m_FinalCountdown)
        {
            m_EscapeTimer->SetSeconds(winTimer);
            m_EscapeTimer->m_Running = false;
        }
        else
        {
            m_EscapeTimer->m_Running = true;
        }
    }
    // Runs on both devices: between two records from the host the client counts down by itself,
    // with the running flag it was last sent.
    m_EscapeTimer->Update(step);
    if (m_RacerHealth)
    {
        m_RacerHealth->Update(step);
        UpdateHealthWarnings(*m_RacerHealth, m_Cop.get());
    }
    if (m_CopHealth)
        m_CopHealth->Update(step);
    AdvanceRaceTimer(step);
    // The host measures the distance itself; a client gets the side from the host's record in
    // ApplyMultiplayerUpdate.
    if (IsHost())
        UpdateRacerOutsideRadius(step, distance > GetEscapeDistance());
}

void InterceptorComponent::UpdateRacerOutsideRadius(const zo::Timestep& step, bool outside)
{
    // During the cooldown the side is still tracked but nothing is said. A crossing in that time
    // is therefore swallowed and not announced late when the cooldown ends.
    if (m_RadiusVoiceCooldown > 0.0f)
    {
        m_RadiusVoiceCooldown -= static_cast<float>(step.m_Milliseconds) * 0.001f;
        m_RacerOutside = outside;
        return;
    }
    if (m_RacerOutside && !outside)
    {
        if (const auto sound = SoundOf(m_Cop))
            sound->PlayVOCareer(u"radius/enter_outer", sound::VoiceOverQueue::kVOPriorityBackground);
        if (const auto sound = SoundOf(m_Racer))
            sound->PlayVOCareer(u"radius/enter_outer", sound::VoiceOverQueue::kVOPriorityBackground);
        m_RadiusVoiceCooldown = kRadiusVoiceCooldown;
    }
    else if (!m_RacerOutside && outside)
    {
        // Leaving the radius is announced on the cop's car alone, entering it on both cars.
        if (const auto sound = SoundOf(m_Cop))
            sound->PlayVOCareer(u"radius/exit_outer", sound::VoiceOverQueue::kVOPriorityBackground);
        m_RadiusVoiceCooldown = kRadiusVoiceCooldown;
    }
    m_RacerOutside = outside;
}

Rating InterceptorComponent::RatingForElapsed(float elapsed) const
{
    const float gold = m_Description ? m_Description->GoldTime : 40.0f;
    const float silver = m_Description ? m_Description->SilverTime : 60.0f;
    // The limits belong to the better rating: with 40 and 60, an elapsed time of 40 is gold, 52
    // silver and 61 bronze. Nothing is worse than bronze here; a loss gets its Rating::None from
    // the caller.
    if (elapsed <= gold)
        return Rating::Gold;
    if (elapsed <= silver)
        return Rating::Silver;
    return Rating::Bronze;
}

bool InterceptorComponent::OnCheckRaceEndConditions()
{
    const bool playerCop = LocalIsCop();
    const Rating rating = RatingForElapsed(m_RaceTimeLimit - GetRaceTimer()->GetSeconds());
    // Tested before the cop's health, so when both cars are wrecked in the same step the cop wins.
    if (m_RacerHealth && m_RacerHealth->GetHealth() <= 0.0f)
    {
        if (playerCop)
            SetResults(EventResult::kWin, rating);
        else
            SetResults(EventResult::kLoss, Rating::None);
        return true;
    }
    // A cop without a health component counts as standing. The chase goes on while the cop stands,
    // the clock has time left, and the racer is either near or has not yet used up the escape
    // timer.
    const bool copStanding = !m_CopHealth || m_CopHealth->GetHealth() > 0.0f;
    if (copStanding && (Distance() <= GetEscapeDistance() || m_EscapeTimer->GetSeconds() > 0.0f) &&
        GetRaceTimer()->GetSeconds() > 0.0f)
        return false;
    // The cop is wrecked, the racer escaped, or the clock ran out: the racer wins.
    if (playerCop)
        SetResults(EventResult::kLoss, Rating::None);
    else
        SetResults(EventResult::kWin, rating);
    return true;
}

void InterceptorComponent::PostCompletionEvent(Rating rating)
{
    if (const auto& local = GetLocalDriver())
        local->PostEvent(WinInterceptorEvent(rating));
}

void InterceptorComponent::OnRaceEnded()
{
    // This switches off the collision effects of both cars, so the branches below must come after
    // it to turn them on again for a wrecked car.
    BeginChaseEnd(*m_EscapeTimer, m_Racer, m_Cop);
    CinematicHandle next;
    if (m_TutorialState)
    {
        next = m_TutorialOutro;
    }
    else
    {
        // The outro follows the stored result, not a fresh look at the cars, so it agrees with
        // what was paid. A missing result is treated like a loss for the cop.
        const auto copResult = GetEventResult(m_Cop);
        if (copResult && copResult->m_ResultType == EventResult::kWin)
        {
            m_OutroVoice = u"vo/outro/cop_win";
            SetCollisionEffects(m_Racer, true);
            // OnCheckRaceEndConditions gives the cop a win only at a racer health of 0, which
            // leads to the crash outro. The caught outro serves a cop win that was set in another
            // way.
            next = m_RacerHealth && m_RacerHealth->GetHealth() <= 0.0f ? m_RacerCrashOutro : m_CopCaughtRacerOutro;
            if (m_Cop)
            {
                // Both the controller in use and the car's AI controller get the flag, so the cop
                // stops even if the AI takes over from the player for the outro.
                if (const auto& current = m_Cop->GetCurrentController())
                    current->SetStopFlag(true);
                if (m_Cop->m_AIController)
                    m_Cop->m_AIController->SetStopFlag(true);
            }
            SendToCar(m_Cop, InterceptorTakedownEvent());
        }
        else
        {
            m_OutroVoice = u"vo/outro/cop_lose";
            if (m_CopHealth && m_CopHealth->GetHealth() <= 0.0f)
            {
                SetCollisionEffects(m_Cop, true);
                next = m_CopCrashOutro;
                SendToCar(m_Racer, InterceptorTakedownEvent());
            }
            else
            {
                // The same escape is shown from the local player's side: a cop sees the racer
                // lost, a racer sees the getaway.
                next = LocalIsCop() ? m_CopLostRacerOutro : m_RacerEscapeOutro;
            }
        }
    }
    EnterOutro(next, StateHandle(m_ResultState));
}

void InterceptorComponent::OnOutroComplete()
{
    RaceComponent::OnOutroComplete();
    // The line was chosen in OnRaceEnded and is held back until the outro is over; the result
    // state follows it.
    PlayVoice(m_OutroVoice);
    AdvanceState(false);
}

// ---- Restart ------------------------------------------------------------------------------------

void InterceptorComponent::OnReset()
{
    InterceptorBaseComponent::OnReset();
    m_FinalCountdown = false;
    if (const auto& opponent = GetOpponent())
        opponent->SetEnabled(true);
    if (auto local = std::dynamic_pointer_cast<car::RaycastDriver>(GetLocalDriver()))
        local->SetEnabled(true);
    // Only names the next state; OnStartRace moves the machine on to it.
    SetNextState(StateHandle(GetIntroState()));
    if (m_Cop)
        m_Cop->StopSirenSound();
    // These outros and the result state are reset without a test, so LoadData must have run before
    // a reset. The tutorial's states exist only in a tutorial and are tested.
    for (const auto& outro :
         {m_RacerEscapeOutro, m_CopLostRacerOutro, m_CopCaughtRacerOutro, m_RacerCrashOutro, m_CopCrashOutro})
        outro->Reset();
    for (const StateHandle& state : {StateHandle(m_TutorialIntro), m_TutorialState, StateHandle(m_TutorialOutro)})
        if (state)
            state->Reset();
    m_ResultState->Reset();
    // Starting as outside with a full cooldown keeps the radius lines quiet for the first 30
    // seconds of chase, while the two cars leave the start close together.
    m_RacerOutside = true;
    m_RadiusVoiceCooldown = kRadiusVoiceCooldown;
}

void InterceptorComponent::OnStartRace()
{
    InterceptorBaseComponent::OnStartRace();
    // Each health component may be missing, for instance when no car could be loaded.
    for (const auto& health : {m_CopHealth, m_RacerHealth})
        if (health)
            health->Restore();
    // The effects stay off through the intro, until GoToInRaceState or GoToTutorialState turns
    // them on.
    SetCollisionEffects(m_Racer, false);
    SetCollisionEffects(m_Cop, false);
    if (m_CopStart)
        m_CopStart->SetDriverToStartPosition(false);
    if (m_RacerStart)
        m_RacerStart->SetDriverToStartPosition(false);
    AdvanceState(false);
}

// ---- Two devices --------------------------------------------------------------------------------

void InterceptorComponent::PrepareMultiplayerUpdate(multiplayer::RaceUpdate& update)
{
    // Values are sent as they stand, without a correction for the way; the receiver takes off the
    // age of the record.
    update.SetFloat(kEscapeSeconds, m_EscapeTimer->GetSeconds());
    update.SetByte(kEscapeRunning, m_EscapeTimer->m_Running ? 1 : 0);
    update.SetFloat(kRaceSeconds, GetRaceTimer()->GetSeconds());
    update.SetByte(kRacerOutside, m_RacerOutside ? 1 : 0);
    update.SetByte(kFinalCountdown, m_FinalCountdown ? 1 : 0);
}

void InterceptorComponent::ApplyMultiplayerUpdate(const multiplayer::RaceUpdate& update, const zo::Timestep& step)
{
    const float escape = update.GetFloat(kEscapeSeconds);
    const float race = update.GetFloat(kRaceSeconds);
    // Every field is checked before the first one is stored, so a bad record is dropped whole and
    // leaves the client's timers and flags as they were.
    if (!IsValidPeerSeconds(escape) || !IsValidPeerSeconds(race) || !IsValidPeerFlag(update.GetByte(kEscapeRunning)) ||
        !IsValidPeerFlag(update.GetByte(kRacerOutside)) || !IsValidPeerFlag(update.GetByte(kFinalCountdown)))
    {
        if (logWarn.enabled)
            logWarn.stream << "interceptor: a malformed race update from the peer is dropped\n";
        return;
    }
    const bool running = update.GetByte(kEscapeRunning) != 0;
    m_EscapeTimer->m_Running = running;
    // Both count-downs went on running on the host while the record travelled.
    m_EscapeTimer->SetSeconds(running ? PeerCountdownNow(escape, step) : 0.0f);
    // With 42.0 seconds sent and a record 150 ms old, the clock is set to 41.85; PeerCountdownNow
    // stops at 0.
    GetRaceTimer()->SetSeconds(PeerCountdownNow(race, step));
    UpdateRacerOutsideRadius(step, update.GetByte(kRacerOutside) != 0);
    m_FinalCountdown = update.GetByte(kFinalCountdown) != 0;
}

} // namespace event
} // namespace velmor
