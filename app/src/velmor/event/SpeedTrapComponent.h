#pragma once
// The speed trap: a racer drives a route of check lines (the traps) against a countdown; each
// trap adds the car's speed in whole miles per hour to a score, and the last one rates the
// score against the description's medal scores. The racer loses when the countdown runs out,
// when the car is wrecked, or when the police car busts it.
//
// The police car is loaded with the event and kept out of play until the first counted trap;
// 3 s later it comes in 60 m ahead of the racer with a short spawn cinematic and chases. Close
// and slow for the bust time and the racer is busted; wrecked, it plays its crash cinematic,
// the racer's nitro is filled, the takedown is scored and the car comes back once the racer is
// far enough away (the cop spawner does the respawning).
//
// Kept as the game has always played it: a finish below bronze is a failure but still plays
// the win outro, and on a route of 2 or 4 traps the police car never comes (the first trap
// arms a warning instead of the cop).
//
// Main thread once the race runs. Nothing locks.

#include "velmor/car/CarForward.h"
#include "velmor/event/CheckpointRaceComponent.h"
#include "velmor/event/HUDMessageOptions.h"
#include "velmor/event/OpponentsComponent.h"

namespace velmor {
namespace car {
class AICarController;
class CopSpawner;
} // namespace car
namespace track {
class CrossedCheckLineEvent;
}
namespace event {
namespace description {
class SpeedTrapDescriptionComponent;
}

// One driver's score and lines.
class SpeedTrapInfo
{
public:
    struct CheckLineInfo
    {
        zo::componentsold::component_ptr<track::CheckLineComponent> line;
        bool crossed = false;
        int index = 0; // the line's place in the route, from 0
    };

    explicit SpeedTrapInfo(const std::shared_ptr<car::Driver>& owner) : driver(owner) {}
    virtual ~SpeedTrapInfo() = default;

    int CountCrossed() const;

    std::weak_ptr<car::Driver> driver;
    float total = 0.0f; // summed whole miles per hour
    korvstl::vector<std::shared_ptr<CheckLineInfo>> lines;
};

class SpeedTrapComponent : public CheckpointRaceComponent
{
public:
    static constexpr float kMphPerMetrePerSecond = 2.23693f;
    static constexpr const char16_t* kCarsFolder = u"/published/cars/";

    SpeedTrapComponent();

    ZO_COMPONENT(SpeedTrapComponent);
    // The checkpoint base's states, then the crash, busted and cop-crash outros
    // ("PlayerCrashOutroState", "RacerBustedOutroState", "CopCrashOutroState"), the spawn
    // cinematic, and an in-race state that sets up the player's car alone.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Refused (logged) without a speed trap description: its scores, clock and health are the
    // rules themselves.
    void Initialize(EventLoaderTask& task) override;
    void InitializeMultiplayer(EventLoaderTask& task) override;
    void PrepareMultiplayerUpdate() override {}
    void ApplyMultiplayerUpdate() override {}

    // The driver's score; 0 without a record.
    float GetSpeedTrapValue(const std::shared_ptr<car::Driver>& driver) const;
    int GetNumCheckLinesCrossed() const;
    // The police car is in play (chasing).
    bool IsCopSpawned() const;
    // Ends the event as lost, with the outro of the cause (wreck, bust, time).
    void LoseRace();
    // Back to the in-race state after a cinematic within the race.
    void OnInRaceCinematicComplete();

    virtual void EnableNextCheckline(const std::shared_ptr<car::Driver>& driver);
    void OnCrossedCheckLine(const track::CrossedCheckLineEvent& event) override;

    // Whole miles per hour of a speed in metres per second.
    static int WholeMph(float metresPerSecond);
    // The rated result of a finished route's score; below bronze a failure with no medal.
    static RatedEventResult RateScore(int score, int gold, int silver, int bronze);

    // The police car's side (all empty without one).
    const std::shared_ptr<car::RaycastDriver>& GetCop() const { return m_Cop; }
    // The event's description (medal speed scores), for the HUD.
    const Handle<description::SpeedTrapDescriptionComponent>& GetDescription() const { return m_Description; }
    const std::shared_ptr<car::CopSpawner>& GetCopSpawner() const { return m_CopSpawner; }
    float GetBustTimer() const { return m_BustTimer; }
    float GetThreeLeftTime() const { return m_ThreeLeftTime; }
    float GetOneLeftTime() const { return m_OneLeftTime; }
    bool IsMessagePending() const { return m_MessagePending; }
    const Handle<state::CinematicStateComponent>& GetPlayerCrashOutro() const { return m_PlayerCrashOutro; }
    const Handle<state::CinematicStateComponent>& GetRacerBustedOutro() const { return m_RacerBustedOutro; }
    const Handle<state::CinematicStateComponent>& GetCopCrashOutro() const { return m_CopCrashOutro; }
    const Handle<state::CinematicStateComponent>& GetSpawnOpponentState() const { return m_SpawnOpponentState; }

    // The spawner's calls and the two in-race cinematics' completions.
    void OnSpawnCop();
    void StartCopCrashCinematic();
    void OnSpawnOpponentCinematicComplete();
    void OnCopCrashCinematicComplete();
    void PlaySpawnOpponentVO() {}

protected:
    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override;
    void OnReset() override;
    void OnStartRace() override;
    void OnIntroComplete() override;
    void OnRaceEnded() override;
    void InRaceCallback(const zo::Timestep& step) override;

    // The police car of the description's "Opponent", driven by the interceptor cop AI; none
    // for an empty "PrefabName".
    void LoadCop(EventLoaderTask& task);
    // The racer scores the cop's takedown (1082) through this action, made whether or not the
    // route brings a cop.
    void InitialiseCopTakedownAction(EventLoaderTask& task);
    std::shared_ptr<car::AICarController> CreateCopAIController(EventLoaderTask& task,
                                                                const OpponentsComponent::OpponentDescription& opponent);

private:
    void LoadEvent(EventLoaderTask& task);
    std::shared_ptr<SpeedTrapInfo> RecordOf(const car::Driver* driver) const;
    void PostCheckpointMessage();
    void HideBustCountdown();
    void UpdateBustCheck(const zo::Timestep& step);
    void UpdateHealthWarnings(const zo::Timestep& step);
    void PlayBlueFlash();

    Handle<description::SpeedTrapDescriptionComponent> m_Description;
    korvstl::vector<std::shared_ptr<SpeedTrapInfo>> m_Records;
    float m_ThreeLeftTime = -1.0f; // race-timer seconds at which 1136 is due; -1 none
    float m_OneLeftTime = -1.0f;   // ... 1137
    Handle<state::CinematicStateComponent> m_PlayerCrashOutro;
    Handle<state::CinematicStateComponent> m_RacerBustedOutro;
    Handle<state::CinematicStateComponent> m_CopCrashOutro;
    Handle<state::CinematicStateComponent> m_SpawnOpponentState;
    HUDMessageOptions m_CheckpointMessage;
    bool m_MessagePending = false;
    bool m_LowHealthWarned = false;
    bool m_CriticalHealthWarned = false;

    // The police car.
    std::shared_ptr<car::RaycastDriver> m_Cop;
    Handle<car::HealthComponent> m_CopHealth;
    std::shared_ptr<car::CopSpawner> m_CopSpawner;
    std::shared_ptr<car::Controller> m_CopController; // given back after the cinematics
    float m_BustTimer = 0.0f;                        // seconds
    zo::String m_BustText;                           // the countdown the HUD shows; empty when none
};

} // namespace event
} // namespace velmor
