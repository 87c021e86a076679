#pragma once
// The one-on-one chase modes' actions: a racer player scores for every stretch of time spent
// outside a radius around the cop (evade); a cop player scores for every stretch spent inside
// a smaller radius around the racers it chases (pursuit) and hears its radio as it enters or
// leaves that radius. A restart resets the timers and keeps the targets. Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/driveractions/DriverAction.h"

namespace velmor {
namespace driveractions {

class EvadeAction : public DriverAction
{
public:
    EvadeAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                const zo::String& name, DriverActionType type);
    // Swallows every event.
    bool OnEvent(const zo::Event&) override { return true; }
    void OnReset() override;
    int GetPointsToAward() const override;
    bool IsDisabledInTutorial() const override { return true; }
    // Once per driver.
    void AddTargetToEvade(const std::shared_ptr<car::RaycastDriver>& driver);
    size_t GetTargetCount() const { return m_Targets.size(); }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    korvstl::vector<std::shared_ptr<car::RaycastDriver>> m_Targets;
    float m_EvadeTimer = 0.0f;
};

class PursuitAction : public DriverAction
{
public:
    // Radio lines and the time between two of them.
    static constexpr const char16_t* kEnterInner = u"radius/enter_inner";
    static constexpr const char16_t* kExitInner = u"radius/exit_inner";
    static constexpr float kVoiceOverCooldown = 30.0f;

    PursuitAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                  const zo::String& name, DriverActionType type);
    bool OnEvent(const zo::Event&) override { return true; }
    void OnReset() override;
    int GetPointsToAward() const override;
    void AddTargetToPursuit(const std::shared_ptr<car::RaycastDriver>& driver);
    size_t GetTargetCount() const { return m_Targets.size(); }
    bool IsInRange() const { return m_InRange; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    korvstl::vector<std::shared_ptr<car::RaycastDriver>> m_Targets;
    float m_PursuitTimer = 0.0f;
    float m_VoiceOverCooldown = kVoiceOverCooldown;
    bool m_InRange = true;
};

} // namespace driveractions
} // namespace velmor
