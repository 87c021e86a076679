#pragma once
// Quorvane, racers against cops: the player drives a racer from the start line to the finish
// line against the race clock while a computer cop, spawned 3 s into the race, tries to wreck
// it or bust it (staying within the catch distance of a slow racer for the whole bust
// countdown). The finish line counts only while armed: crossing it backwards disarms it, the
// next forward crossing re-arms it, and an armed forward crossing wins, rated by the time left.
// A wrecked cop plays its crash cinematic and comes back later. Two-device races exchange the
// clocks and the host's result; each device drives its own racer against its own computer cop.
// In the cop career the sides turn round: the player drives the police car from the start,
// beside a computer racer making for the finish, and stops it (wrecked, busted, or held until
// the clock runs out, rated by the time left) or loses it at the finish line.
//
// Created on the event loader's thread; main thread once the race runs.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/InterceptorBaseComponent.h"

#include <memory>

namespace velmor {
namespace car {
class CopSpawner;
} // namespace car
namespace event {
namespace description {
class QuorvaneDescriptionComponent;
}

class QuorvaneComponent : public InterceptorBaseComponent
{
public:
    template <class T>
    using Handle = zo::componentsold::component_ptr<T>;

    static constexpr const char16_t* kFinishLinePrefab = u"/published/objects/finishline.prefabs.sb";

    QuorvaneComponent();
    ~QuorvaneComponent() override;

    ZO_COMPONENT(QuorvaneComponent);
    // The race component's keys, then the states.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    // An event without its description is refused (IsRefused, logged, the load failed): it
    // would give the racer no health.
    void Initialize(EventLoaderTask& task) override;
    bool IsRefused() const { return m_Refused; }

    // ---- The base's hooks ----
    const std::shared_ptr<car::RaycastDriver>& GetCop() const override { return m_Cop; }
    const std::shared_ptr<car::RaycastDriver>& GetOpponent() const override;
    // Not once the results show; otherwise below half health or with a minute or less left.
    bool ChopperShouldLeavePatrol() override;
    void InRaceCallback(const zo::Timestep& step) override;

    // ---- Rules ----
    // Whether the racer's last move crossed that main-path distance, and whether against the
    // direction of travel. A step across a closed track's seam is unfolded first.
    bool CheckRacerCrossedLine(float lineDistance, bool& backwards) const;
    Rating RatingForTimeLeft(float seconds) const;
    // 0..1 from the start line to the finish line; 0 while the finish line is disarmed.
    float GetLocalDriverPercentComplete() const;
    bool DriverGoingWrongWay(car::Driver* driver) override;
    // The cop is in the chase: a computer cop once its spawner has brought it in, the
    // player's police car always.
    bool IsCopSpawned() const;
    // The player drives the police car (the cop career's races).
    bool LocalIsCop() const;
    float GetBustCountdown() const { return m_BustCountdown; }
    bool IsFinishArmed() const { return m_Armed; }

    // ---- Results and the two-device exchange ----
    void PostCompletionEvent(Rating rating) override;
    void PrepareMultiplayerUpdate(multiplayer::RaceUpdate& update) override;
    // A record with a flag other than 0 or 1, or a time that is not a finite, non-negative
    // number, is dropped with a warning.
    void ApplyMultiplayerUpdate(const multiplayer::RaceUpdate& update, const zo::Timestep& step) override;

    // ---- Queries ----
    Handle<TimerComponent> GetWinTimer() const { return Handle<TimerComponent>(m_WinTimer.get()); }
    const std::shared_ptr<car::CopSpawner>& GetCopSpawner() const { return m_CopSpawner; }
    const CinematicHandle& GetSpawnCopCinematic() const { return m_SpawnCopCinematic; }
    const Handle<state::ResultStateComponent>& GetResultState() const { return m_ResultState; }
    const zo::String& GetOutroVoice() const { return m_OutroVoice; }

    // The cars of a race whose loading happened elsewhere (the tests): a cop that is not the
    // local driver gets its spawner. Lines from the start and finish line positions.
    void SetCars(const std::shared_ptr<car::RaycastDriver>& racer, const std::shared_ptr<car::RaycastDriver>& cop);
    void SetLines(const Handle<track::TrackFixedPositionComponent>& start,
                  const Handle<track::TrackFixedPositionComponent>& finish);

    void StartSounds() override;
    void StartCopSounds();
    void PlayBlueFlash();

    // The cop spawner's functions and the cinematics' completions.
    void OnSpawnCop();
    void OnSpawnOpponentCinematicComplete();
    void StartCopCrashCinematic();
    void OnCopCrashCinematicComplete();

protected:
    void OnReset() override;
    void OnStartRace() override;
    void OnStateChanged() override;
    bool OnCheckRaceEndConditions() override;
    void OnIntroComplete() override;
    void OnOutroComplete() override;
    void OnRaceEnded() override;

private:
    void InitialiseDrivers(EventLoaderTask& task);
    void SetupCinematicLocators(const CinematicHandle& state);
    void WireStates();
    void GoToTutorialState();
    void UpdateBustCountdown(const zo::Timestep& step);
    void UpdateFinishLine();
    void RespawnAtStart();
    void HideBustWarning();
    // Both drivers' results from whether the racer got away, through the local driver's side.
    void SetRacerResult(bool racerWon, Rating rating);

    bool m_ResultsShown = false;
    std::shared_ptr<car::RaycastDriver> m_Racer;
    std::shared_ptr<car::RaycastDriver> m_Cop;
    Handle<car::HealthComponent> m_RacerHealth;
    Handle<car::HealthComponent> m_CopHealth;
    std::shared_ptr<car::CopSpawner> m_CopSpawner;
    // Counts down, stopped. Only a two-device update starts it; while it runs the race does not
    // end on time. On no actor.
    std::unique_ptr<TimerComponent> m_WinTimer;
    float m_BustCountdown = 10.0f; // seconds
    CinematicHandle m_SpawnCopCinematic;
    CinematicHandle m_TutorialIntro;
    CinematicHandle m_TutorialOutro;
    Handle<state::ResultStateComponent> m_ResultState;
    std::shared_ptr<zo::componentsold::Actor> m_OpponentCar;
    std::shared_ptr<StartPositionComponent> m_RacerStart;
    std::shared_ptr<StartPositionComponent> m_CopStart;
    Handle<description::QuorvaneDescriptionComponent> m_Description;
    zo::String m_RacerSoundBaseName;
    zo::String m_OutroVoice;
    float m_RaceTime = 180.0f; // seconds
    Handle<track::TrackFixedPositionComponent> m_StartPosition;
    Handle<track::TrackFixedPositionComponent> m_FinishPosition;
    std::shared_ptr<track::CrossableLine> m_FinishLine;
    float m_StartDistance = 0.0f;   // metres on the main path
    float m_FinishDistance = 0.0f;  // metres on the main path
    float m_MainPathLength = 0.0f;  // metres
    bool m_Looped = false;
    int32_t m_FirstFrame = 1;
    bool m_Armed = true;
    float m_PreviousDistance = 0.0f;
    float m_CurrentDistance = 0.0f;
    bool m_Reverse = false;
    bool m_Tutorial = false;
    bool m_Refused = false;
    // Start-line locators of the cinematics, owned here.
    korvstl::vector<std::shared_ptr<zo::componentsold::Actor>> m_Locators;
};

} // namespace event
} // namespace velmor
