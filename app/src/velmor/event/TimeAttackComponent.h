#pragma once
// The time attack: a checkpoint race against a countdown. Each line of the route crossed in
// order adds the description's seconds; crossing the finish wins and the seconds left pick the
// medal; a countdown that reaches 0 first loses. The HUD shows the countdown, the seconds per
// line and the lines crossed.
//
// Main thread once the race runs. Nothing locks.

#include "velmor/event/CheckpointRaceComponent.h"

namespace velmor {
namespace track {
class CrossedCheckLineEvent;
}
namespace event {
namespace description {
class TimeAttackDescriptionComponent;
}

// One driver's countdown and lines. The countdown's actor hangs below the driver's car; the
// mode advances it itself.
class TimeAttackInfo
{
public:
    struct CheckLineInfo
    {
        zo::componentsold::component_ptr<track::CheckLineComponent> line;
        bool crossed = false;
    };

    explicit TimeAttackInfo(const std::shared_ptr<car::Driver>& driver);
    virtual ~TimeAttackInfo();

    std::weak_ptr<car::Driver> driver;
    zo::componentsold::component_ptr<TimerComponent> timer;
    korvstl::vector<std::shared_ptr<CheckLineInfo>> lines;

    int CountCrossed() const;

private:
    std::shared_ptr<zo::componentsold::Actor> m_TimerActor;
};

class TimeAttackComponent : public CheckpointRaceComponent
{
public:
    ZO_COMPONENT(TimeAttackComponent);

    // The checkpoint base's set-up, the description and the route, one record per driver; the
    // player's countdown is the race timer.
    void Initialize(EventLoaderTask& task) override;
    void InitializeMultiplayer(EventLoaderTask& task) override;
    void PrepareMultiplayerUpdate() override {}
    void ApplyMultiplayerUpdate() override {}

    // Seconds on the player's countdown; 0 without a record.
    float GetTimeRemaining() const;
    float GetTimeAddedPerCheckpoint() const;
    int GetNumCheckLinesCrossed() const;

    void OnCrossedCheckLine(const track::CrossedCheckLineEvent& event) override;
    // Shows the gate of the driver's next line.
    virtual void EnableNextCheckline(const std::shared_ptr<car::Driver>& driver);

    // The medal of a finish with that many seconds left: gold, silver or bronze.
    static Rating RateTimeLeft(float secondsLeft, float gold, float silver);

    const korvstl::vector<std::shared_ptr<TimeAttackInfo>>& GetRecords() const { return m_Records; }
    float GetThreeLeftTime() const { return m_ThreeLeftTime; }
    float GetOneLeftTime() const { return m_OneLeftTime; }

protected:
    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override;
    void OnReset() override;
    void OnStartRace() override;
    void OnIntroComplete() override;
    void InRaceCallback(const zo::Timestep& step) override;

private:
    void LoadEvent(EventLoaderTask& task);
    std::shared_ptr<TimeAttackInfo> RecordOf(const car::Driver* driver) const;

    korvstl::vector<std::shared_ptr<TimeAttackInfo>> m_Records;
    float m_ThreeLeftTime = -1.0f; // countdown seconds at which 1136 is due; -1 none
    float m_OneLeftTime = -1.0f;   // ... 1137
    zo::componentsold::component_ptr<description::TimeAttackDescriptionComponent> m_Description;
};

} // namespace event
} // namespace velmor
