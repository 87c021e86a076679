#pragma once
// The race scene's scorekeeper for driver actions. It holds every action by name, updates them
// once per frame while the race runs (or while the tutorial wants them), shows the message of
// the first active action, turns triggered actions into points with the combo multiplier (the
// number of distinct actions in the running combo, without upper limit), keeps the combo
// timer, announces every score with DriverActionPointsRewardedEvent (1063) to the scene's cars
// and turns scored points into power-up charge for the player.
//
// Whether the race runs is read from the race in progress: its current state being its in-race
// state. The race's state change (1080, through OnEvent) switches the tutorial's hold off again;
// a change seen at the next frame does the same, for as long as the race layer does not pass its
// events on.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <functional>
#include <map>
#include <memory>

namespace velmor {
namespace driveractions {

class DriverAction;

class DriverActionManager
{
public:
    // The HUD's message line: the action's text key and the points it shows.
    using MessageListener = std::function<void(const zo::String& textKey, int points)>;

    explicit DriverActionManager(const std::shared_ptr<car::DrivingScene>& scene);
    virtual ~DriverActionManager();

    DriverActionManager(const DriverActionManager&) = delete;
    DriverActionManager& operator=(const DriverActionManager&) = delete;

    // An action already held under that name is replaced.
    void AddDriverAction(const std::shared_ptr<DriverAction>& action);
    std::shared_ptr<DriverAction> GetDriverAction(const zo::String& name) const;
    // Once per frame, after the scene's update, with the frame step.
    void OnUpdate(const zo::Timestep& step);
    // Every event the race layer receives; always answered true.
    bool OnEvent(const zo::Event& event);
    // The race's end takes the manager's total as its driver-action points (0 once the manager
    // is gone).
    static void ReportPointsTo(car::RaceView& race, const std::shared_ptr<DriverActionManager>& manager);

    // From the actions.
    void AddPoints(int points);
    void IncreaseComboMultiplier() { ++m_ComboMultiplier; }
    void ResetComboTimer();

    float GetComboTimer() const { return m_ComboTimer > 0.0f ? m_ComboTimer : 0.0f; }
    int GetComboMultiplier() const { return m_ComboMultiplier; }
    int GetTotalPoints() const { return m_TotalPoints; }
    bool IsRaceActive() const { return m_RaceActive; }
    bool IsTutorialActive() const { return m_TutorialActive; }

    // A race restart: combo and total back to start, every action reset.
    void Reset();
    // The race's end: accumulative runs in progress are paid.
    void OnRaceEnded();

    void DisableAllDuringTutorial();
    void EnableHandbrakeOnlyDuringTutorial();
    void EnableNitroOnlyDuringTutorial();
    void EnableDuringTutorial();

    void SetMessageListener(MessageListener listener) { m_MessageListener = std::move(listener); }

private:
    // Follows the race's current state: a new state decides whether the race runs and ends the
    // tutorial's hold.
    void FollowRaceState();
    void OnRaceStateChanged();
    void SetTutorialFilter(bool tutorial, const std::function<bool(const DriverAction&)>& enabled);

    std::weak_ptr<car::DrivingScene> m_Scene;
    float m_ComboTimer = 0.0f;  // seconds left in the running combo
    int m_ComboMultiplier = 0;  // distinct actions in the running combo
    int m_TotalPoints = 0;      // since construction or the last Reset
    // By name; a fixed order (the names') decides which of several active actions shows first.
    std::map<zo::String, std::shared_ptr<DriverAction>> m_Actions;
    bool m_RaceActive = false;
    bool m_TutorialActive = false;
    const void* m_LastState = nullptr; // identity only
    MessageListener m_MessageListener;
};

} // namespace driveractions
} // namespace velmor
