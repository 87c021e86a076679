#pragma once
// How the player drives, polled once per frame: a drift (sliding sideways at speed, paid per
// interval while it lasts), the nitro (paid per interval while it burns), a clean run (fast
// driving without any collision) and a hand-brake turn (the heading swung through 180 degrees,
// less a tolerance, with the hand brake held). Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/driveractions/DriverAction.h"
#include "velmor/physics/PhysicsForward.h"

namespace velmor {
namespace car {
class DriverPowerUps;
} // namespace car
namespace driveractions {

class DriftAction : public DriverActionAccumulative
{
public:
    DriftAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                const zo::String& name, DriverActionType type);
    bool OnEvent(const zo::Event&) override { return false; }
    void OnReset() override;
    int GetPointsToAward() const override;
    float GetPointsIterationTime() const override;
    bool IsDrifting() const { return m_Drifting; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    float m_DriftTime = 0.0f;  // seconds sliding
    bool m_Drifting = false;
    float m_GraceTimer = 0.0f; // seconds a break in the slide may still last
};

class NitroAction : public DriverActionAccumulative
{
public:
    // The player's power-up manager is taken now and kept for the race.
    NitroAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                const zo::String& name, DriverActionType type);
    bool OnEvent(const zo::Event&) override { return false; }
    void OnReset() override;
    int GetPointsToAward() const override;
    float GetPointsIterationTime() const override;
    bool IsNitroAction() const override { return true; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    std::weak_ptr<car::DriverPowerUps> m_PowerUps;
    bool m_NitroOn = false;
};

class CleanRunAction : public DriverAction
{
public:
    CleanRunAction(const std::shared_ptr<car::DrivingScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                   const zo::String& name, DriverActionType type);
    // Any collision of the player's car starts the run again, enabled or not.
    bool OnEvent(const zo::Event& event) override;
    void OnReset() override;
    int GetPointsToAward() const override;

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    float m_CleanTime = 0.0f;
};

class HandbrakeAction : public DriverAction
{
public:
    HandbrakeAction(const std::shared_ptr<car::DrivingScene>& scene,
                    const std::shared_ptr<DriverActionManager>& manager, const zo::String& name, DriverActionType type);
    bool OnEvent(const zo::Event&) override { return false; }
    void OnReset() override;
    int GetPointsToAward() const override;
    bool IsHandbrakeAction() const override { return true; }

    // One frame's reading of the car, in the ground plane (x, z): its velocity, its heading
    // (unit), the yaw rate (rad/s) and the hand brake's position.
    struct Reading
    {
        float velocityX = 0.0f, velocityZ = 0.0f;
        float headingX = 0.0f, headingZ = -1.0f;
        float yawRate = 0.0f;
        float handbrake = 0.0f;
    };
    // The reading of a car: its body's motion and its model's hand brake.
    static Reading Read(const physics::RigidBodyComponent& body, const car::RaycastCarComponent& car);
    // The rule on one reading; OnUpdate reads the player's car and calls it.
    void Step(const Reading& reading);
    bool IsWaiting() const { return m_Waiting; }
    bool IsTurning() const { return m_Turning; }

protected:
    void OnUpdate(const zo::Timestep& step) override;

private:
    bool m_Waiting = true;
    bool m_Turning = false;
    int32_t m_TurnSide = 0;
    float m_ReferenceX = 0.0f, m_ReferenceZ = 0.0f;
};

} // namespace driveractions
} // namespace velmor
