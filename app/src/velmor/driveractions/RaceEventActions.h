#pragma once
// Race milestones that other parts of the game announce to the player: a crossed check line
// (1112), a won event (1084), one of the player's power-ups hitting its target (1128), a
// gained race position (polled), a takedown as a cop (1081, 1083) and a cop taken out as a
// racer (1082). Main thread.

#include "velmor/driveractions/DriverAction.h"

#include <functional>

namespace velmor {
namespace driveractions {

// An action scored by one delivered event each; disabled, it swallows every event.
class EventScoredAction : public DriverAction
{
public:
    // scoringIds: the event ids that score; points: fixed points, or a negative value to read
    // pointsOf instead.
    EventScoredAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                      const zo::String& name, const zo::String& textKey, DriverActionType type, std::initializer_list<int> scoringIds,
                      std::function<int()> points);
    bool OnEvent(const zo::Event& event) override;
    int GetPointsToAward() const override { return m_Points(); }

protected:
    void OnUpdate(const zo::Timestep&) override {}
    // After the trigger.
    virtual void OnScored() {}

private:
    korvstl::vector<int> m_ScoringIds;
    std::function<int()> m_Points;
};

class CheckpointAction : public EventScoredAction
{
public:
    static constexpr int kCrossedCheckLineEventId = 1112;
    CheckpointAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                     const zo::String& name, DriverActionType type);
};

class WinEventAction : public EventScoredAction
{
public:
    static constexpr int kWinEventId = 1084;
    WinEventAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
};

class TakedownAction : public EventScoredAction
{
public:
    static constexpr int kInterceptorTakedownEventId = 1081;
    static constexpr int kCrackdownTakedownEventId = 1083;
    static constexpr int kPoints = 200;
    TakedownAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
};

class CopTakedownAction : public EventScoredAction
{
public:
    CopTakedownAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                      const zo::String& name, DriverActionType type);

protected:
    // The achievements count the takedown on the player's driver.
    void OnScored() override;
};

// Listens to the player's driver; its text key follows the power-up that hit.
class PowerupAction : public DriverAction
{
public:
    static constexpr int kPoints = 250;
    PowerupAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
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

    MovingUpAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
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
