#pragma once
// The raycast car: one rigid body carried by rays, not by wheel bodies. Each physics substep
// every wheel casts its ray onto the track's ground; from the hit the model makes a suspension,
// a sideways tyre and a drive impulse per wheel and applies them at the contact points. On top
// come body terms: down force, air drag, a steering yaw impulse, a handbrake yaw-rate
// controller with its sliding brake, and the brake. The model also keeps what the rest of the
// game reads about the car: its signed forward speed, an average speed, the largest slip
// angles, whether it touches the ground and its wheelbase.
//
// Car axes: the car faces its local -z, +y is up and +x its right; a positive steering angle
// turns it left. Gravity is 10 m/s^2.
//
// Records ("RaycastCarComponent"): "GlobalGripFactor", "DriftModeMaxTurningTorque",
// "ChassisRollDamping", "DownForceCoefficient", "ChassisRestHeight" (f32). A missing key reads
// 0 and replaces the construction value.
//
// Main thread: the car's driver calls Update once per physics substep after its controller
// wrote the inputs; the remote car simulation calls it while it runs a peer's car forward.

#include "velmor/car/CarForward.h"
#include "velmor/car/RaycastAxleComponent.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/Color.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <memory>
#include <utility>

namespace general {
namespace components {
class EventsComponent;
}
} // namespace general

namespace velmor {
namespace car {

class CarStatsCalculator;
class RaycastWheelComponent;

class RaycastCarComponent : public zo::componentsold::Component
{
public:
    struct WheelImpulses
    {
        Vectormath::Aos::Vector3 suspension{0.0f};
        Vectormath::Aos::Vector3 sideways{0.0f};
        Vectormath::Aos::Vector3 drive{0.0f};
    };

    static constexpr float kGravity = 10.0f;             // m/s^2, as the world's
    static constexpr float kLaunchSpeed = 15.0f;         // m/s over which the launch value fades
    static constexpr float kAverageSpeedWindow = 2.0f;   // seconds
    static constexpr float kMaximumBrakeImpulse = 700.0f; // newton seconds per step

    RaycastCarComponent();
    ~RaycastCarComponent() override;

    ZO_COMPONENT(RaycastCarComponent);
    // A rigid body on the car's actor.
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    // Finds axles and wheels (once), measures the wheelbase, keeps the body awake and takes
    // the statistics snapshot.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // One physics step of the model; nothing at all while the body is in no physics world.
    void Update(const zo::Timestep& step);
    WheelImpulses UpdateWheel(physics::PhysicsWorld* world, RaycastAxleComponent& axle, RaycastWheelComponent& wheel,
                              const zo::Timestep& step);

    // Fill the lists once; later calls do nothing.
    void FindRaycastAxleComponents();
    void FindRaycastWheelComponents();
    const korvstl::vector<zo::componentsold::component_ptr<RaycastAxleComponent>>& GetAxles() const { return m_Axles; }
    const korvstl::vector<zo::componentsold::component_ptr<RaycastWheelComponent>>& GetWheels() const { return m_Wheels; }

    // Some wheel in contact stands on off-road ground.
    bool IsOffroad() const;
    // The front axle's friction force at angle (degrees) x grip x 30; 0 without a front axle.
    float GetMaxTyreForce(float angle) const;
    // Radians; 0 without a front axle.
    float GetMaxTyreForceSteeringAngle() const;
    // The engine's scaled top speed; 0 without an engine.
    float GetMaxSpeed() const;
    // The mean forward speed of the last two seconds of steps; the current speed while
    // sampling is off or before the first sample.
    float GetAverageSpeed();
    void EnableAverageSpeedSampling(bool enable);

    float GetThrottlePosition() const;
    float GetBrakePosition() const;
    float GetHandBrakePosition() const;
    float GetReversePosition() const;
    float GetSteeringAngle() const;

    float GetDriftModeMaxTurningTorque() const { return m_DriftModeMaxTurningTorque; }
    void SetDriftModeMaxTurningTorque(float torque) { m_DriftModeMaxTurningTorque = torque; }
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping) { m_AngularDamping = damping; }
    float GetGripFactor() const { return m_GripFactor; }
    void SetGripFactor(float grip) { m_GripFactor = grip; }
    float GetRollDamping() const { return m_RollDamping; }
    void SetRollDamping(float damping) { m_RollDamping = damping; }
    float GetDragCoefficient() const { return m_DragCoefficient; }
    void SetDragCoefficient(float drag) { m_DragCoefficient = drag; }
    float GetDownForceCoefficient() const { return m_DownForceCoefficient; }
    void SetDownForceCoefficient(float coefficient) { m_DownForceCoefficient = coefficient; }
    float GetChassisRestHeight() const { return m_ChassisRestHeight; }

    // The track's ground, which the wheels ray-test against; the driver sets it with the track.
    void SetGroundCollider(const zo::componentsold::component_ptr<physics::GroundColliderComponent>& ground)
    {
        m_GroundCollider = ground;
    }
    const zo::componentsold::component_ptr<physics::GroundColliderComponent>& GetGroundCollider() const
    {
        return m_GroundCollider;
    }
    const zo::componentsold::component_ptr<physics::RigidBodyComponent>& GetRigidBody() const { return m_RigidBody; }
    const zo::componentsold::component_ptr<EngineComponent>& GetEngine() const { return m_Engine; }
    const std::shared_ptr<CarStatsCalculator>& GetStats() const { return m_Stats; }
    // The driver that owns the car; set by the race's loading.
    void SetDriver(const std::shared_ptr<RaycastDriver>& driver) { m_Driver = driver; }
    std::shared_ptr<RaycastDriver> GetDriver() const { return m_Driver.lock(); }

    // Read directly by controllers, cameras, visuals and scoring.
    float m_Wheelbase = 0.0f;       // metres along z between the first wheels of the axles
    float m_ForwardSpeed = 0.0f;    // m/s along the car's facing, positive forwards
    float m_LaunchThrottle = 0.0f;  // the throttle, faded out over the first 15 m/s
    // Written by the driver after each step; they act from the next one.
    float m_LateralGripScale = 1.0f;
    float m_DriveScale = 1.0f;
    bool m_IsOnGround = false;      // some wheel touched the ground in the last step
    float m_MaxFrontSlipAngle = 0.0f; // degrees, last step
    float m_MaxRearSlipAngle = 0.0f;
    // The body colour: the painting writes it, the HUD's car icons read it.
    zo::Color m_PaintColour = zo::Color::WHITE;

private:
    void AddAverageSpeedSample(float dt);
    void ApplyWheelImpulses();
    Vectormath::Aos::Vector3 SteeringYawImpulse(const Vectormath::Aos::Vector3& up) const;
    Vectormath::Aos::Vector3 HandbrakeYawImpulse(const Vectormath::Aos::Vector3& up);
    // The hand brake's sliding brake for a step of that many milliseconds.
    void ApplySlidingBrake(int milliseconds);
    static constexpr float kSlidingBrakeStepMilliseconds = 33.0f;
    void ApplyBrake();
    void UpdateWheelMesh(RaycastAxleComponent& axle, RaycastWheelComponent& wheel, float slipAngle, float dt);

    korvstl::vector<zo::componentsold::component_ptr<RaycastAxleComponent>> m_Axles;
    int32_t m_DrivenWheelCount = 0; // 2 per driven axle
    float m_DriftModeMaxTurningTorque = 4400.0f;
    float m_RollDamping = 0.6f;
    float m_DragCoefficient = 0.74f;
    float m_DownForceCoefficient = 0.15f;
    float m_ChassisRestHeight = 0.0f;
    float m_AngularDamping = 0.8f;
    float m_GripFactor = 1.0f;

    // Average speed: (clock, speed) samples of the last two seconds.
    korvstl::deque<std::pair<float, float>> m_SpeedSamples;
    float m_SampleClock = 0.0f;
    float m_AverageSpeed = 0.0f;
    bool m_AverageDirty = true;
    bool m_SamplingEnabled = true;

    zo::componentsold::component_ptr<RaycastAxleComponent> m_FrontAxle;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_RigidBody;
    zo::componentsold::component_ptr<EngineComponent> m_Engine;
    zo::componentsold::component_ptr<physics::GroundColliderComponent> m_GroundCollider;
    zo::componentsold::component_ptr<VehicleInputStateComponent> m_Inputs;
    zo::componentsold::component_ptr<general::components::EventsComponent> m_Events;
    std::shared_ptr<CarStatsCalculator> m_Stats;
    korvstl::vector<zo::componentsold::component_ptr<RaycastWheelComponent>> m_Wheels;
    bool m_WheelsFound = false;
    bool m_AxlesFound = false;
    std::weak_ptr<RaycastDriver> m_Driver;
    // The step's support: the sum of the suspension impulses.
    Vectormath::Aos::Vector3 m_SupportImpulse{0.0f};
};

} // namespace car
} // namespace velmor
