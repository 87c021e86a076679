#pragma once
// The base of the one-on-one chase modes (interceptor, Quorvane, crackdown): what they share
// on top of the race component. The event's start line; a health component on every car with
// the damage tables of its role; the police helicopter; loading a car as a cop or a racer car
// with the flip handling of its role; the two chase AI controllers; the cop player's notice
// that the racer has turned around; whether one car closes on another; the composed score
// instead of licensed music; two health-warning flags; the reset and start of the cars.
//
// A mode's Initialize calls this Initialize first, loads its cars (LoadCar and the controller
// factories; OnDriverAdded runs for each as the race adds it), optionally LoadChopper, and
// then the race component's own Initialize. Its in-race step calls InRaceCallback here first.
//
// Created on the event loader's thread; main thread once the race runs. Nothing locks.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/multiplayer/RaceUpdate.h"
#include "velmor/track/TrackForward.h"
#include "zo/Color.h"
#include "zo/Forward.h"

namespace velmor {
namespace car {
class AICarController;
} // namespace car
namespace objects {
class ChopperComponent;
}
namespace track {
class CrossableLine;
} // namespace track
namespace event {

class InterceptorBaseComponent : public RaceComponent
{
public:
    using CinematicHandle = Handle<state::CinematicStateComponent>;

    // CheckDriverChasingOtherDriver's answers.
    static constexpr int kChasing = 0;
    static constexpr int kDrivingAway = 1;
    static constexpr int kCannotTell = 2;
    // How long the racer must face the other way before the cop player hears of it.
    static constexpr int32_t kTurnAroundMilliseconds = 2000;
    static constexpr const char16_t* kTurnedAroundMessage = u"COP_NOTIFY_RACERTURNEDAROUND";
    static constexpr const char16_t* kTurnedAroundVoice = u"racer_uturn/uturn";
    // Flip handling: the player's car is righted; any other only loses health while upset.
    static constexpr uint32_t kPlayerFlipHandling = 6u;
    static constexpr uint32_t kOpponentFlipHandling = 1u;

    InterceptorBaseComponent();
    ~InterceptorBaseComponent() override;

    // "InterceptorBaseComponent" below the race component's type; abstract, so no factory.
    ZO_COMPONENT(InterceptorBaseComponent);

    // ---- What the modes answer ----
    // The police car of the chase; empty while the mode has none.
    virtual const std::shared_ptr<car::RaycastDriver>& GetCop() const = 0;
    const std::shared_ptr<car::RaycastDriver>& GetChasingCop() const override { return GetCop(); }
    bool IsChase() const override { return true; }
    // Asked by the helicopter while it patrols: whether to come down on the chased car.
    bool ChopperShouldLeavePatrol() override = 0;
    // The local driver's opponent; empty between a crackdown takedown and the next spawn.
    virtual const std::shared_ptr<car::RaycastDriver>& GetOpponent() const = 0;
    // The in-race step shared by the modes (the turn-around notice); each mode calls it first.
    virtual void InRaceCallback(const zo::Timestep& step);

    // ---- Set-up (loader thread) ----
    // Description, start line and objectives; does not call the race component's Initialize.
    void Initialize(EventLoaderTask& task) override;
    // The crossable line (type 0) at the event's start line.
    void LocateStartLine(EventLoaderTask& task);
    // The helicopter, added to the scene; nothing without one. The caller then sets its cop
    // and target and resets it.
    void LoadChopper(EventLoaderTask& task);
    // A cop car (its description has the cop mark) always in white; the flip handling and the
    // health link of its role; controller becomes the driver's own.
    std::shared_ptr<car::RaycastDriver> LoadCar(EventLoaderTask& task, const zo::String& name,
                                                const zo::componentsold::component_ptr<car::CarDescriptionComponent>& car,
                                                const std::shared_ptr<car::Controller>& controller, bool player,
                                                zo::Color colour);
    // A two-player race's cars, as the players agreed in the lobby: each side's car and the
    // racer's paint, the local side driven by the player (or the test AI), the peer's by the
    // peer's records. False (nothing set) outside a two-player session or when a car is missing.
    struct SessionCars
    {
        zo::componentsold::component_ptr<car::CarDescriptionComponent> racerCar;
        zo::componentsold::component_ptr<car::CarDescriptionComponent> copCar;
        zo::Color racerColour;
        std::shared_ptr<car::Controller> racerController;
        std::shared_ptr<car::Controller> copController;
        bool localCop = false;
    };
    bool GetSessionCars(EventLoaderTask& task, SessionCars& out) const;
    std::shared_ptr<car::AICarController> CreateCopAIController(EventLoaderTask& task,
                                                                const OpponentsComponent::OpponentDescription& opponent) const;
    std::shared_ptr<car::AICarController> CreateRacerAIController(EventLoaderTask& task,
                                                                  const OpponentsComponent::OpponentDescription& opponent) const;

    // ---- Queries ----
    // kChasing when a, as it faces, closes on b along the track; kDrivingAway when it drives
    // away from b; kCannotTell when a driver is missing or their paths do not allow a verdict.
    static int CheckDriverChasingOtherDriver(const car::Driver* a, const car::Driver* b);
    // A pursuit has no race positions.
    int32_t GetRanking(const std::shared_ptr<car::Driver>&) override { return 0; }
    const std::shared_ptr<track::CrossableLine>& GetStartLine() const { return m_StartLine; }
    const zo::componentsold::component_ptr<objects::ChopperComponent>& GetChopper() const { return m_Chopper; }
    bool IsLowHealthWarningGiven() const { return m_LowHealthWarning; }
    bool IsCriticalHealthWarningGiven() const { return m_CriticalHealthWarning; }
    // The composed score.
    void StartMusic() override;

    // ---- Results (shared by the one-on-one modes) ----
    // A local win (type 0) gives the local driver (0, rating) and the opponent (1, none); any
    // other type gives the opponent (0, rating) and the local driver (type, none).
    virtual void SetResults(int32_t type, Rating rating);
    // The host's verdict: the local driver's type and rating, then the opponent's.
    multiplayer::HostResult GetAllResults() override;
    // On a client only, from the session's host only, and only when both halves hold values a
    // result can take: the local driver takes the host's opponent half, the opponent the
    // host's own half. Anything else is dropped with a warning.
    void ApplyResults(const multiplayer::HostResult& result, bool fromSessionHost) override;
    // The race update of the two-device race (host fills, client applies; the step is the age
    // of the update). The base has no fields of its own.
    using RaceComponent::ApplyMultiplayerUpdate;
    using RaceComponent::PrepareMultiplayerUpdate;
    virtual void PrepareMultiplayerUpdate(multiplayer::RaceUpdate& update) {}
    virtual void ApplyMultiplayerUpdate(const multiplayer::RaceUpdate& update, const zo::Timestep& step) {}

    // A peer's seconds: finite and not negative. A peer's flag: 0 or 1.
    static bool IsValidPeerSeconds(float seconds);
    static bool IsValidPeerFlag(uint8_t flag) { return flag <= 1; }
    static bool IsValidResult(int32_t type, int32_t rating);
    // A count-down the host sent, as it stands now: the host's has gone on running for the
    // record's age (ms since the host sampled it), so that much is taken off; never below 0.
    // A negative age (the host's clock a little ahead of this one) adds to it.
    static float PeerCountdownNow(float sentSeconds, const zo::Timestep& age);

    // The chase's outros.
    const CinematicHandle& GetRacerEscapeOutro() const { return m_RacerEscapeOutro; }
    const CinematicHandle& GetCopLostRacerOutro() const { return m_CopLostRacerOutro; }
    const CinematicHandle& GetCopCaughtRacerOutro() const { return m_CopCaughtRacerOutro; }
    const CinematicHandle& GetRacerCrashOutro() const { return m_RacerCrashOutro; }
    const CinematicHandle& GetCopCrashOutro() const { return m_CopCrashOutro; }

    // The turn-around watch, for the HUD's tests and the debug read-outs.
    uint32_t GetRememberedDirection() const { return m_RememberedDirection; }
    int32_t GetTurnAroundMilliseconds() const { return m_TurnAroundTime; }

    // ---- What the one-on-one modes share ----
    // The cars' health components; empty without the car or the component.
    zo::componentsold::component_ptr<car::HealthComponent> GetLocalDriverHealthComponent() const;
    zo::componentsold::component_ptr<car::HealthComponent> GetOpponentHealthComponent() const;
    bool IsInTutorial() const override;
    bool HasTutorialState() const override { return static_cast<bool>(m_TutorialState); }
    // The tutorial state's completion, then its outro's.
    virtual void OnTutorialComplete();
    virtual void OnTutorialOutroComplete();
    void OnResultStateComplete() override;
    // The race component's sounds without the cop's intro.
    void StartSoundsNoCopSounds();

protected:
    // Health, damage tables by role and the power-ups of the car's side. The race
    // component's own hook is not called.
    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override;
    // Full health, warning flags clear, helicopter back on patrol, turn-around watch cleared.
    void OnReset() override;
    // Race timer stopped at 0, every raycast car reset.
    void OnStartRace() override;

    // The race component's loading of one car (the player's also becomes the scene's player
    // and the race's local driver); the chase tests put their own cars here.
    virtual std::shared_ptr<car::RaycastDriver> LoadRaycastDriver(
        EventLoaderTask& task, const zo::String& name,
        const zo::componentsold::component_ptr<car::CarDescriptionComponent>& car,
        const std::shared_ptr<car::Controller>& controller, bool player, bool cop, zo::Color colour);

    // The health warnings of the chased racer at 50 % and 25 % (each once until a reset): the
    // voice line on voiceCar's sound, the warning event to the local driver. A single step
    // from above a half to a quarter or less gives the critical warning first and the low one
    // on the next step. Nothing at 0 health.
    void UpdateHealthWarnings(const car::HealthComponent& racerHealth, const car::Driver* voiceCar);
    // Advances the count-down race timer, holds it at 0 and posts the minute and thirty-second
    // warnings once each as it passes them (only the first when one step passes both).
    void AdvanceRaceTimer(const zo::Timestep& step);
    // The event actor (the race description's); empty when the race has no description.
    std::shared_ptr<zo::componentsold::Actor> GetEventActor() const;

    // ---- Helpers of the modes' set-up and race end ----
    // A new state of the type registered under that name (a placeholder under this race), or
    // empty when no such type is registered.
    StateHandle CreateRegisteredState(const char16_t* typeName);
    // The car prefab "/published/cars/" + name with its root actor "root" (kept in actor) and
    // its car description; empty for an empty name or a prefab without one.
    zo::componentsold::component_ptr<car::CarDescriptionComponent>
    LoadCarPrefab(EventLoaderTask& task, const zo::String& name,
                  std::shared_ptr<zo::componentsold::Actor>& actor) const;
    // The game description's car of that id for the career; empty when the game does not list it.
    static zo::componentsold::component_ptr<car::CarDescriptionComponent> FindCar(const zo::String& carId,
                                                                                  int32_t career);
    // The player's selected car of the career and its paint.
    static zo::componentsold::component_ptr<car::CarDescriptionComponent> SelectedCar(int32_t career);
    static zo::Color SelectedCarColour(const zo::componentsold::component_ptr<car::CarDescriptionComponent>& car);
    // The health and sound components on a driver's car; empty without a car or the component.
    static zo::componentsold::component_ptr<car::HealthComponent> HealthOf(const std::shared_ptr<car::Driver>& driver);
    static zo::componentsold::component_ptr<car::CarSoundComponent> SoundOf(const std::shared_ptr<car::Driver>& driver);
    static void SetCollisionEffects(const std::shared_ptr<car::RaycastDriver>& driver, bool on);
    // The start of a one-on-one chase's race end, after the race component's own (the result
    // is paid): the mode's clock stops at 0 and neither car shows collision effects any more.
    void BeginChaseEnd(TimerComponent& clock, const std::shared_ptr<car::RaycastDriver>& racer,
                       const std::shared_ptr<car::RaycastDriver>& cop);
    // The race end's hand-over: every power-up ends (road blocks stay for a crash outro, one of
    // the racer's or the cop's crash), then the chosen outro runs with the result state after
    // it, or the result state at once.
    void EnterOutro(const CinematicHandle& outro, const StateHandle& results);
    // The tutorial state has completed: 1090 to the scene's player, achievements committed,
    // the race completed (no result exists, so nothing is rated).
    void CompleteTutorial();
    // The result state is over: the cop's siren and the local engine stop, the machine moves on.
    void LeaveResults();
    // The event to the events component of the driver's car.
    static void SendToCar(const std::shared_ptr<car::RaycastDriver>& driver, const zo::Event& event);
    static void PlayVoice(const zo::String& name);
    // Every driver's power-ups end (the road blocks stay on the road for a crash outro); both
    // cars' nitro goes off.
    void EndPowerUpsAndNitro(bool keepRoadBlocks);
    // The tutorial's states bound as the modes with a tutorial bind them: its intro ends as the
    // chase's intro does, the tutorial and its outro in the tutorial's own steps.
    void BindTutorialCallbacks(const StateHandle& intro, const StateHandle& outro);

    // ---- The one-on-one modes' set-up ----
    // The player takes the tutorial: the options ask for it and the race is not two players'.
    bool WantsTutorial() const;
    // "IntroState" (a placeholder aimed at the start line where missing) with the race's
    // sounds starting soundsAt seconds into it.
    CinematicHandle LoadChaseIntro(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record,
                                   float soundsAt);
    // The chase's five outros, each the record's state or a placeholder aimed at its car:
    // "RacerEscapeOutroState", "CopLostRacerOutroState", "CopCaughtRacerOutroState" (these
    // three end at once when missing), "RacerCrashOutroState", "CopCrashOutroState".
    void LoadChaseOutros(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record);
    // A placeholder cinematic state playing the arrival of a car in the chase: a short
    // slow-motion look from behind the chased car to the newcomer and back.
    CinematicHandle CreateSpawnCinematic();
    // A cinematic state's locators: the chased racer, the cop, the start line and the track.
    void SetupChaseLocators(const CinematicHandle& state, const std::shared_ptr<car::RaycastDriver>& racer,
                            const std::shared_ptr<car::RaycastDriver>& cop);

    CinematicHandle m_RacerEscapeOutro;
    CinematicHandle m_CopLostRacerOutro;
    CinematicHandle m_CopCaughtRacerOutro;
    CinematicHandle m_RacerCrashOutro;
    CinematicHandle m_CopCrashOutro;

    // Set by the modes' in-race rules at 50 % and 25 % health; cleared only by OnReset.
    bool m_LowHealthWarning = false;
    bool m_CriticalHealthWarning = false;
    // The registered tutorial state; empty outside the tutorial (and in modes without one).
    StateHandle m_TutorialState;

private:
    std::shared_ptr<track::CrossableLine> m_StartLine;
    zo::componentsold::component_ptr<objects::ChopperComponent> m_Chopper;
    std::shared_ptr<zo::componentsold::Actor> m_ChopperActor;
    // The turn-around watch: the opponent seen last, its remembered track direction (0 none,
    // 1 along the track, 2 against it) and how long it has faced otherwise (milliseconds).
    std::shared_ptr<car::RaycastDriver> m_WatchedOpponent;
    uint32_t m_RememberedDirection = 0;
    int32_t m_TurnAroundTime = 0;
};

} // namespace event
} // namespace velmor
