#pragma once
// Race milestones that other parts of the game announce to the player: a crossed check line
// (1112), a won event (1084), one of the player's power-ups hitting its target (1128), a
// gained race position (polled), a takedown as a cop (1081, 1083) and a cop taken out as a
// racer (1082). Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/driveractions/DriverAction.h"

#include <functional>

namespace velmor {
namespace driveractions {

// An action scored by one delivered event each; disabled, it swallows every event.
class EventScoredAction : public DriverAction
{
public:
    // Whether a delivered event scores: its class, not only its id, since several event classes
    // share an id (another mode's takedown, the driver-level copy of the cop takedown).
    using ScoringCheck = bool (*)(const zo::Event& event);
    // points: read at every trigger (tuning values may change between races).
    EventScoredAction(const std::shared_ptr<car::DrivingScene>& scene,
                      const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                      const zo::String& textKey, DriverActionType type, ScoringCheck scores,
                      std::function<int()> points);
    bool OnEvent(const zo::Event& event) override;
    int GetPointsToAward() const override { return m_Points(); }

protected:
    void OnUpdate(const zo::Timestep&) override {}
    // After the trigger.
    virtual void OnScored() {}

private:
    ScoringCheck m_Scores;
    std::function<int()> m_Points;
};

class CheckpointAction : public EventScoredAction
{
public:
    CheckpointAction(const std::shared_ptr<car::DrivingScene>& scene,
                     const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                     DriverActionType type);
};

class WinEventAction : public EventScoredAction
{
public:
    WinEventAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
};

class TakedownAction : public EventScoredAction
{
public:
    static constexpr int kPoints = 200;
    TakedownAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
};

class CopTakedownAction : public EventScoredAction
{
public:
    CopTakedownAction(const std::shared_ptr<car::DrivingScene>& scene,
                      const std::shared_ptr<DriverActionManager>& manager, const zo::String& name,
                      DriverActionType type);

protected:
    // The achievements count the takedown on the player's driver.
    void OnScored() override;
};

// Listens to the player's driver; its text key follows the power-up that hit.
class PowerupAction : public DriverAction
{
public:
    static constexpr int kPoints = 250;
    PowerupAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                  const zo::String& name, DriverActionType type);
    bool OnEvent(const zo::Event& event) override;
    int GetPointsToAward() const override { return kPoints; }

protected:
    void OnUpdate(const zo::Timestep&) override {}
};

// Scores a position gained in this frame, at least the timeout after the last award. The
// ranked race (the road race) gives it the player's rank; without one it never scores.
class MovingUpAction : public DriverAction
{
public:
    // The player's race position, 1 best; false while there is none.
    using RankSource = std::function<bool(int32_t& rank)>;

    MovingUpAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
    bool OnEvent(const zo::Event&) override { return false; }
    void OnReset() override;
    int GetPointsToAward() const override;
    void SetRankSource(RankSource source) { m_RankSource = std::move(source); }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    RankSource m_RankSource;
    bool m_FirstUpdatePending = true;
    int32_t m_LastRank = 0;
    int32_t m_AwardedRank = 0;
    float m_TimeSinceAward = 0.0f;
};

} // namespace driveractions
} // namespace velmor
