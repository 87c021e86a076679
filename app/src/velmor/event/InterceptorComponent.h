#pragma once
// The interceptor: one cop car against one racer car. The player drives either side: as the
// cop, wreck the racer; as the racer, stay beyond the escape distance for the whole escape
// timer, or wreck the cop, before the race timer runs out. A win is rated by how soon it came
// (the description's gold and silver times; later is bronze). With two minutes of escape timer
// or less left on the race clock (twice the escape timer) the final countdown holds the escape
// timer: the racer can then only wreck the cop or outlast the clock. Also runs the guided
// tutorial (when the tutorial state is registered) and two-device races, where the host
// decides and sends the race update and the result.
//
// Created on the event loader's thread; main thread once the race runs.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/RaceEvents.h"

#include <memory>

namespace velmor {
namespace event {
namespace description {
class InterceptorDescriptionComponent;
}

class InterceptorComponent : public InterceptorBaseComponent
{
public:
    template <class T>
    using Handle = zo::componentsold::component_ptr<T>;

    InterceptorComponent();
    ~InterceptorComponent() override;

    ZO_COMPONENT(InterceptorComponent);
    // The race component's keys, then the states named by the record ("IntroState", the
    // outros, the tutorial's); placeholders for those it does not name, and the in-race and
    // result states.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    void Initialize(EventLoaderTask& task) override;

    // ---- The base's hooks ----
    const std::shared_ptr<car::RaycastDriver>& GetCop() const override { return m_Cop; }
    const std::shared_ptr<car::RaycastDriver>& GetOpponent() const override;
    // Only while the racer is escaping.
    bool ChopperShouldLeavePatrol() override;
    void InRaceCallback(const zo::Timestep& step) override;

    // ---- Results and the two-device exchange ----
    void PostCompletionEvent(Rating rating) override;
    void PrepareMultiplayerUpdate(multiplayer::RaceUpdate& update) override;
    // Records with a flag other than 0 or 1 or a time that is not a finite, non-negative
    // number are dropped with a warning.
    void ApplyMultiplayerUpdate(const multiplayer::RaceUpdate& update, const zo::Timestep& step) override;
    // The racer-outside flag and the radius voice lines (the host, and a client from the update).
    void UpdateRacerOutsideRadius(const zo::Timestep& step, bool outside);
    // The rating of a win now: by the time since the chase began.
    Rating RatingForElapsed(float elapsed) const;
    // The tutorial state has completed / its outro has.

    // ---- Queries ----
    bool IsItTheFinalCountdown() const { return m_FinalCountdown; }
    // Time since the chase began: the time limit less the race timer.
    float GetRacePlayingTime() override;
    float GetOpponentHealthPercent() const;
    // Only the cop, in the race, facing away from the racer while driving the other way.
    bool DriverGoingWrongWay(car::Driver* driver) override;
    bool IsInTutorialIntro() const override;
    const std::shared_ptr<car::RaycastDriver>& GetRacer() const { return m_Racer; }
    Handle<TimerComponent> GetEscapeTimer() const { return Handle<TimerComponent>(m_EscapeTimer.get()); }
    bool IsRacerOutside() const { return m_RacerOutside; }
    // Single player: "Interceptor/Win Distance" and "Interceptor/Win Timer"; two devices:
    // "Multiplayer/Escape Distance" and "Multiplayer/Win Timer".
    float GetEscapeDistance() const;
    float GetWinTimer() const;
    const CinematicHandle& GetIntro() const { return GetIntroState(); }
    const Handle<state::ResultStateComponent>& GetResultState() const { return m_ResultState; }
    const zo::String& GetOutroVoice() const { return m_OutroVoice; }

    // The cars of a race whose loading happened elsewhere (a two-device race's session, the
    // tests): racer and cop, with their health components.
    void SetCars(const std::shared_ptr<car::RaycastDriver>& racer, const std::shared_ptr<car::RaycastDriver>& cop);

    void StartSounds() override;
    void StartCopSounds();

protected:
    void OnReset() override;
    void OnStartRace() override;
    bool OnCheckRaceEndConditions() override;
    void OnIntroComplete() override;
    void OnOutroComplete() override;
    void OnRaceEnded() override;

private:
    void InitialiseDrivers(EventLoaderTask& task);
    void ScaleMultiplayerCop();
    void GenerateStartPositions(EventLoaderTask& task);
    void InitialiseEvadePursuitActions(EventLoaderTask& task);
    void InitialiseTakedownAction(EventLoaderTask& task);
    void SetupCinematicLocators(const CinematicHandle& state);
    void WireStates();
    void GoToInRaceState();
    void GoToTutorialState();
    bool LocalIsCop() const;
    float Distance() const;

    std::shared_ptr<car::RaycastDriver> m_Racer;
    std::shared_ptr<car::RaycastDriver> m_Cop;
    Handle<car::HealthComponent> m_RacerHealth;
    Handle<car::HealthComponent> m_CopHealth;
    // Counts down while the racer is beyond the escape distance; stopped otherwise. On no actor.
    std::unique_ptr<TimerComponent> m_EscapeTimer;
    CinematicHandle m_TutorialIntro;
    CinematicHandle m_TutorialOutro;
    Handle<state::ResultStateComponent> m_ResultState;
    std::shared_ptr<zo::componentsold::Actor> m_OpponentPrefab;
    // The tutorial's own car of the player, when no career lists it.
    std::shared_ptr<zo::componentsold::Actor> m_TutorialCarPrefab;
    std::shared_ptr<StartPositionComponent> m_RacerStart;
    std::shared_ptr<StartPositionComponent> m_CopStart;
    Handle<description::InterceptorDescriptionComponent> m_Description;
    zo::String m_RacerVoiceName;
    zo::String m_OutroVoice;
    bool m_RacerOutside = true;
    float m_RaceTimeLimit = 90.0f;    // seconds: the description's "BronzeTime"
    bool m_FinalCountdown = false;
    float m_RadiusVoiceCooldown = 30.0f; // seconds
    bool m_Tutorial = false;
};

} // namespace event
} // namespace velmor
