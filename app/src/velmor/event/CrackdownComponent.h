#pragma once
// The crackdown: a cop event. The player drives the cop and has a fixed time on the event
// clock to take down racers that appear one at a time on the road ahead (60 to 80 m ahead at
// the tuning defaults, already moving at the cop's speed or 20 m/s, whichever is more), each
// 2 s after the intro or after the previous takedown's cinematic. The number of racers taken
// down decides the medal (the description's thresholds, 1, 2 and 3 by default); none when the
// clock runs out loses.
//
// Life of an event: Deserialize (states) -> Initialize (cars, start positions, actions,
// bindings) -> OnStartRace (reset, intro) -> intro -> in race, interrupted by the spawn and
// takedown cinematics -> time-up or complete outro -> result state -> no state.
//
// The race ends once: the step in which the clock runs out stops after ending it, so no spawn
// or takedown of that step can record the result or pay again. An event without its
// opponents, its description or the cars' health is refused at Initialize with a logged
// message (IsRefused), and never starts.
//
// The spawn generator's seed comes from the clock seed, which the process-wide seed override
// fixes for tests and replays.
//
// Created on the event loader's thread; main thread once the race runs. Nothing locks.

#include "velmor/car/CarForward.h"
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/TimerComponent.h"
#include "zo/Event.h"

#include <KorvStdC/Random.h>

#include <memory>

namespace velmor {
namespace driveractions {
class DriverActionManager;
class PursuitAction;
} // namespace driveractions
namespace event {

namespace description {
class CrackdownDescriptionComponent;
}
namespace state {
using CinematicTarget = int32_t;
} // namespace state

// Race warnings to the local driver: one minute left, thirty seconds left, one opponent left.
using OneMinuteLeftEvent = zo::BaseEvent<1132, zo::_BaseEventName>;
using ThirtySecondsLeftEvent = zo::BaseEvent<1133, zo::_BaseEventName>;
using OneOpponentLeftEvent = zo::BaseEvent<1138, zo::_BaseEventName>;

class CrackdownComponent : public InterceptorBaseComponent
{
public:
    struct CrackdownOpponent
    {
        std::shared_ptr<car::RaycastDriver> driver;
        zo::componentsold::component_ptr<car::HealthComponent> health;
        bool defeated = false;
        std::shared_ptr<StartPositionComponent> startPosition;
        zo::String voiceOverName; // the car's "SoundBaseName"
    };

    // Milliseconds from the intro's end, or a takedown cinematic's end, to the next spawn.
    static constexpr int32_t kSpawnDelayMilliseconds = 2000;
    // A taken-down car further than this along the main path from the cop is switched off.
    static constexpr float kDisableDistance = 300.0f;
    // Spawn points: each clear of race cars, traffic and road power-ups within 10 m; at most 10
    // tested, 10 m apart; the racer starts at the cop's speed but at least 20 m/s.
    static constexpr float kSpawnClearance = 10.0f;
    static constexpr int kSpawnTries = 10;
    static constexpr float kSpawnStep = 10.0f;
    static constexpr float kMinimumSpawnSpeed = 20.0f;
    static constexpr float kIntroSoundsSeconds = 2.5f;
    static constexpr float kSpawnVoiceOverSeconds = 0.4f;
    static constexpr const char16_t* kCarIntroSound = u"effects/eventeffects/crackdown_carintro";

    CrackdownComponent();
    ~CrackdownComponent() override;

    // "CrackdownComponent" below the chase base's type.
    ZO_COMPONENT(CrackdownComponent);
    // The race component's keys, then the states.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void Initialize(EventLoaderTask& task) override;
    // The event could not be built (see the log); it never starts.
    bool IsRefused() const { return m_Refused; }

    // ---- Chase base ----
    const std::shared_ptr<car::RaycastDriver>& GetCop() const override { return m_Cop; }
    const std::shared_ptr<car::RaycastDriver>& GetOpponent() const override { return m_CurrentOpponent; }
    bool ChopperShouldLeavePatrol() override;
    void InRaceCallback(const zo::Timestep& step) override;

    // ---- Queries of the HUD, the results and the helicopter ----
    int GetOpponentCount() const { return static_cast<int>(m_Opponents.size()); }
    int GetNumTakedowns() const;
    float GetRacePlayingTime() override;
    // The local cop drives away from the racer, facing the other way along the track.
    bool DriverGoingWrongWay(const car::Driver& driver) const override;
    bool DriverGoingWrongWay(car::Driver* driver) override { return driver && DriverGoingWrongWay(*driver); }
    const zo::componentsold::component_ptr<car::HealthComponent>& GetCurrentOpponentHealth() const
    {
        return m_CurrentOpponentHealth;
    }
    const korvstl::vector<CrackdownOpponent>& GetOpponents() const { return m_Opponents; }
    const TimerComponent& GetEventClock() const { return m_EventClock; }
    int32_t GetSpawnCountdown() const { return m_SpawnCountdown; }
    const zo::componentsold::component_ptr<description::CrackdownDescriptionComponent>& GetDescription() const
    {
        return m_Description;
    }
    using StateRef = zo::componentsold::component_ptr<state::CinematicStateComponent>;
    const StateRef& GetSpawnOpponentState() const { return m_SpawnOpponentState; }
    const StateRef& GetDefeatOpponentState() const { return m_DefeatOpponentState; }
    const StateRef& GetTimeUpOutroState() const { return m_TimeUpOutroState; }
    const StateRef& GetCompleteOutroState() const { return m_CompleteOutroState; }

    // ---- The run (public for the in-race rules' callers and tests) ----
    void SpawnOpponent(const CrackdownOpponent& opponent);
    // Main-path metres mapped onto the cop's current path.
    float CalculateRandomSpawnDistance();
    void DefeatOpponent();
    void CheckDisableDefeatedOpponents();

    void PrepareMultiplayerUpdate() override {}
    void ApplyMultiplayerUpdate() override {}

protected:
    void OnReset() override;
    void OnStartRace() override;
    void OnIntroComplete() override;
    void OnOutroComplete() override;
    void OnResultStateComplete() override;
    void OnRaceEnded() override;
    void PostCompletionEvent(Rating rating) override;
    void StartSounds() override;

private:
    bool Refuse(const char* reason);
    bool InitialiseDrivers(EventLoaderTask& task);
    void GenerateStartPositions(EventLoaderTask& task);
    void InitialiseTakedownAction(EventLoaderTask& task);
    void InitialiseEvadePursuitActions(EventLoaderTask& task);
    void SetupCinematicLocators(const StateRef& state);
    void PlaySpawnOpponentVO();
    void OnSpawnOpponentCinematicComplete();
    void OnDefeatOpponentCinematicComplete();
    CrackdownOpponent* FindRecord(const car::Driver* driver);

    std::shared_ptr<car::RaycastDriver> m_Cop;
    std::shared_ptr<car::RaycastDriver> m_CurrentOpponent;
    zo::componentsold::component_ptr<car::HealthComponent> m_CurrentOpponentHealth;
    zo::componentsold::component_ptr<car::HealthComponent> m_CopHealth;
    std::shared_ptr<StartPositionComponent> m_CopStartPosition;
    bool m_LastOpponentWarningDue = false;
    korvstl::vector<CrackdownOpponent> m_Opponents;
    korvstl::vector<std::shared_ptr<car::RaycastDriver>> m_DefeatedCarsToDisable;
    TimerComponent m_EventClock; // on no actor: only the mode advances it
    StateRef m_DefeatOpponentState;
    StateRef m_SpawnOpponentState;
    StateRef m_TimeUpOutroState;
    StateRef m_CompleteOutroState;
    zo::componentsold::component_ptr<state::ResultStateComponent> m_ResultState;
    zo::componentsold::component_ptr<description::CrackdownDescriptionComponent> m_Description;
    zo::String m_IntroVO;
    std::shared_ptr<driveractions::PursuitAction> m_PursuitAction;
    float m_TotalTime = 60.0f;
    Korv::StdC::RandomLinearCongruential m_SpawnGenerator{Korv::StdC::RandomLinearCongruential::kSeedFromClock};
    int32_t m_SpawnCountdown = 0;
    bool m_Refused = false;
};

} // namespace event
} // namespace velmor
