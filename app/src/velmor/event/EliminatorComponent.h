#pragma once
// The eliminator: a road race in which the last car is knocked out lap after lap until one is
// left. Loading, grid, crossings, laps, ranking and the end states are the road race's; each
// completed lap may knock out the racers that every other car still racing has lapped ahead
// of, there is no time limit, knocked-out opponents far from the player are parked, and the
// winner is rated by the laps it led.
//
// Set up on the event loader's thread, run on the main thread inside the physics step.

#include "velmor/event/RoadRaceComponent.h"

namespace velmor {
namespace event {

class EliminatorComponent : public RoadRaceComponent
{
public:
    // "EliminatorComponent", below the road race; the same keys ("MaxRaceTimeMinutes" is read
    // and ignored).
    ZO_COMPONENT(EliminatorComponent);

    // The road race's, then one lap per racer but the last.
    void Initialize(EventLoaderTask& task) override;

    int GetActiveRacerCount() const override;
    bool HasTimeLimit() const override { return false; }
    void InRaceCallback(const zo::Timestep& step) override;
    void RacerCompletedLap(RacerInformation& info) override;
    // The lowest lap count among the racers still racing, and how many are on it.
    virtual int GetLowestLapCountInRace(int& count) const;
    virtual void EliminateRacersAtLap(int lap);
    virtual void EliminateDriver(RacerInformation& info);
    // The driver ranked there, for the car-icon HUD; empty when none.
    std::shared_ptr<car::Driver> GetOpponent(int rank) const;
    int GetEliminatedCount() const { return m_EliminatedCount; }

    // The winner's medal from the laps it led: 3 or more gold, 2 silver, 1 bronze.
    static Rating RatingForLapsLed(int lapsLed);

protected:
    void OnReset() override;
    void PostCompletionEvent(Rating rating) override;
    void OnRaceEnded() override;

private:
    void PostHUDMessage(const zo::String& text, int priority);

    int m_EliminatedCount = 0;
};

} // namespace event
} // namespace velmor
