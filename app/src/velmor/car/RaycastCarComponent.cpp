/*
 * Moves a single rigid body by impulses worked out wheel by wheel. Axles and wheels are collected
 * once, when the actor joins a scene. After that Update runs per step: it copies the body's pose
 * to the actor, applies down force and drag, has UpdateWheel work out the suspension, sideways and
 * drive impulses, and only then applies them together. The suspension impulses summed there decide
 * how strongly steering and handbrake turn the car. The driver's wishes arrive through m_Inputs,
 * which HandbrakeYawImpulse can also write to.
 */
#include "velmor/car/RaycastCarComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/CarStatsCalculator.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/physics/GroundColliderComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/SingleAxisConstraint.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/math/MathFunctions.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmor {
namespace car {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using Input = VehicleInputStateComponent;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegreesToRadians = kPi / 180.0f;

// Zero gives 0 here, so a wheel without slip gets no sideways force; the axle's own force lookup
// counts 0 as positive instead.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Depth first, a parent before its children, all appended to the same list. This fixes the order
// of m_Axles, on which the wheelbase sum and the choice of front axle depend.
template <class T, class List>
void CollectInTree(const Actor& actor, List& out)
{
    actor.GetComponents<T>(out);
    for (const std::shared_ptr<Actor>& child : actor.GetChildren())
        CollectInTree<T>(*child, out);
}

} // namespace

RaycastCarComponent::RaycastCarComponent() = default;
RaycastCarComponent::~RaycastCarComponent() = default;

ZO_COMPONENT_TYPE(RaycastCarComponent, Component, {.loads = true});

void RaycastCarComponent::AddRequiredComponents(Actor& actor)
{
    actor.AddRequiredComponent<physics::RigidBodyComponent>();
}

void RaycastCarComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_GripFactor = record.Get<float>(u"GlobalGripFactor", 0.0f);
    m_DriftModeMaxTurningTorque = record.Get<float>(u"DriftModeMaxTurningTorque", 0.0f);
    m_RollDamping = record.Get<float>(u"ChassisRollDamping", 0.0f);
    m_DownForceCoefficient = record.Get<float>(u"DownForceCoefficient", 0.0f);
    m_ChassisRestHeight = record.Get<float>(u"ChassisRestHeight", 0.0f);
    // The engine may not be on the actor yet at this point; OnActorAddedToScene looks again if
    // this finds none.
    if (GetOwner())
        m_Engine = component_ptr<EngineComponent>(GetOwner()->GetComponent(EngineComponent::Type()));
}

void RaycastCarComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    Component::OnActorAddedToScene(scene);
    Actor& actor = *GetOwner();
    // Has to come before the wheelbase is measured: it fills the axles' wheel lists, and the axle
    // search inside it sets m_Wheelbase to 0.
    FindRaycastWheelComponents();

    // The distance along z between the first wheels of the axles; an axle whose first wheel
    // sits at z = 0 leaves the running value to the next one.
    float running = 0.0f;
    for (const auto& axle : m_Axles)
    {
        if (axle->GetWheelAttachments().empty())
            continue;
        Actor* wheelActor = axle->GetWheelAttachments().front().wheel->GetOwner();
        const float z = wheelActor && wheelActor->GetTransformComponent()
                            ? wheelActor->GetTransformComponent()->GetLocalPosition().getZ()
                            : 0.0f;
        // The first axle sets the value and the next is subtracted: wheels at z = -1.3 and z = 1.4
        // give -2.7, and the absolute value makes 2.7 whichever axle comes first.
        running = running == 0.0f ? z : running - z;
    }
    m_Wheelbase = std::abs(running);

    m_RigidBody = component_ptr<physics::RigidBodyComponent>(actor.GetComponent(physics::RigidBodyComponent::Type()));
    // Keeps the physics from putting a standing car to sleep, since the model goes on pushing the
    // body in every step.
    if (m_RigidBody)
        m_RigidBody->DisableDeactivation();
    if (!m_Engine)
        m_Engine = component_ptr<EngineComponent>(actor.GetComponent(EngineComponent::Type()));
    m_Inputs = component_ptr<Input>(actor.GetComponent(Input::Type()));
    m_Events = component_ptr<general::components::EventsComponent>(
        actor.GetComponent(general::components::EventsComponent::Type()));
    // The statistics are made only when both the engine and the body are there.
    if (m_Engine && m_RigidBody)
        m_Stats = std::make_shared<CarStatsCalculator>(actor.shared_from_this());
}

void RaycastCarComponent::FindRaycastAxleComponents()
{
    // The search appends to m_Axles, so a second run would list each axle twice. Without an owner
    // the flag stays unset and a later call can still succeed.
    if (m_AxlesFound || !GetOwner())
        return;
    CollectInTree<RaycastAxleComponent>(*GetOwner(), m_Axles);
    // If several axles are marked as front, the last one found is kept.
    for (const auto& axle : m_Axles)
        if (axle->IsFrontAxle())
            m_FrontAxle = axle;
    m_Wheelbase = 0.0f;
    m_AxlesFound = true;
}

void RaycastCarComponent::FindRaycastWheelComponents()
{
    if (m_WheelsFound || !GetOwner())
        return;
    FindRaycastAxleComponents();
    for (const auto& axle : m_Axles)
    {
        axle->FindRaycastWheelComponents();
        // Adds two for a driven axle; UpdateWheel divides the drive force by this total.
        if (axle->GetDriven())
            m_DrivenWheelCount += 2;
        for (const auto& attachment : axle->GetWheelAttachments())
            m_Wheels.push_back(attachment.wheel);
    }
    m_WheelsFound = true;
}

// Like the other input getters below, reads 0 on a car without an input component, so such a car
// simply coasts.
float RaycastCarComponent::GetThrottlePosition() const
{
    return m_Inputs ? m_Inputs->GetInput(Input::Throttle) : 0.0f;
}

float RaycastCarComponent::GetBrakePosition() const
{
    return m_Inputs ? m_Inputs->GetInput(Input::Brake) : 0.0f;
}

float RaycastCarComponent::GetHandBrakePosition() const
{
    return m_Inputs ? m_Inputs->GetInput(Input::Handbrake) : 0.0f;
}

float RaycastCarComponent::GetReversePosition() const
{
    return m_Inputs ? m_Inputs->GetInput(Input::Reverse) : 0.0f;
}

float RaycastCarComponent::GetSteeringAngle() const
{
    return m_Inputs ? m_Inputs->GetInput(Input::SteeringAngle) : 0.0f;
}

bool RaycastCarComponent::IsOffroad() const
{
    // One touching wheel on off-road ground is enough. Wheels in the air are passed over, so a
    // flying car is never off-road.
    for (const auto& wheel : m_Wheels)
        if (wheel->IsInContact() &&
            wheel->GetCollisionInfo().GetGroundMaterialType() == physics::GroundMaterialTypeOffRoad)
            return true;
    return false;
}

float RaycastCarComponent::GetMaxTyreForce(float angle) const
{
    // The angle is in degrees. With the default curve and both grip factors at 1, 12 degrees gives
    // 100 x 30 = 3000.
    return m_FrontAxle ? m_FrontAxle->GetSidewaysFrictionForce(angle) * m_GripFactor * 30.0f : 0.0f;
}

float RaycastCarComponent::GetMaxTyreForceSteeringAngle() const
{
    // The axle keeps its peak angle in degrees and this returns radians: 12 degrees becomes about
    // 0.209.
    return m_FrontAxle ? m_FrontAxle->GetMaxFrictionAngle() * kDegreesToRadians : 0.0f;
}

float RaycastCarComponent::GetMaxSpeed() const
{
    return m_Engine ? m_Engine->GetScaledMaxSpeed() : 0.0f;
}

void RaycastCarComponent::AddAverageSpeedSample(float dt)
{
    if (!m_SamplingEnabled)
        return;
    m_SampleClock += dt;
    m_SpeedSamples.emplace_back(m_SampleClock, m_ForwardSpeed);
    // Samples are stored in time order, so the outdated ones are all at the front and the loop can
    // stop at the first one inside the window.
    while (!m_SpeedSamples.empty() && m_SpeedSamples.front().first < m_SampleClock - kAverageSpeedWindow)
        m_SpeedSamples.pop_front();
    m_AverageDirty = true;
}

float RaycastCarComponent::GetAverageSpeed()
{
    // The mean is worked out on the first request after a new sample and then reused, which is why
    // this method is not const.
    if (m_SamplingEnabled && !m_AverageDirty)
        return m_AverageSpeed;
    if (m_SamplingEnabled && !m_SpeedSamples.empty())
    {
        float sum = 0.0f;
        for (const auto& sample : m_SpeedSamples)
            sum += sample.second;
        // A plain mean over samples, not weighted by step length.
        m_AverageSpeed = sum / static_cast<float>(m_SpeedSamples.size());
        m_AverageDirty = false;
        return m_AverageSpeed;
    }
    // With sampling off, or on but still without a sample, the current forward speed stands in.
    // The dirty flag is left alone, so the first sample leads to a real mean.
    m_AverageSpeed = m_ForwardSpeed;
    return m_AverageSpeed;
}

void RaycastCarComponent::EnableAverageSpeedSampling(bool enable)
{
    // Repeating the current setting keeps the samples; a real change drops them and restarts the
    // clock at 0.
    if (enable == m_SamplingEnabled)
        return;
    m_SamplingEnabled = enable;
    m_SampleClock = 0.0f;
    m_SpeedSamples.clear();
    m_AverageDirty = true;
}

void RaycastCarComponent::Update(const zo::Timestep& step)
{
    if (!m_RigidBody || !m_RigidBody->GetPhysicsWorld() || !GetOwner())
        return;
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    physics::RigidBodyComponent& body = *m_RigidBody;
    // Linear damping is 0 because the drag below already slows the car; the angular value is
    // passed again in each step, so a change to it takes effect at the next one.
    body.SetDamping(0.0f, m_AngularDamping);

    // The actor follows the body.
    const Matrix4 pose = body.GetTransform();
    const Quat rotation = normalize(Quat(pose.getUpper3x3()));
    zo::componentsold::transforms::TransformComponent* transform = GetOwner()->GetTransformComponent();
    // The wheels and brakes below read world transforms through this actor, so it must take the
    // body's pose first.
    transform->SetLocalPosition(pose.getTranslation());
    transform->SetLocalRotation(rotation);

    const Vector3 velocity = body.GetLinearVelocity();
    // Forward is the car's -z. The conjugate rotation brings the velocity into the car's axes: an
    // unrotated car moving at (0, 0, -20) has a forward speed of 20.
    m_ForwardSpeed = -rotate(conj(rotation), velocity).getZ();
    const float v = m_ForwardSpeed;
    AddAverageSpeedSample(dt);

    const float throttle = GetThrottlePosition();
    // The full throttle while standing or rolling back, fading to 0 at kLaunchSpeed: full throttle
    // at half that speed gives 0.5.
    m_LaunchThrottle = throttle * (v / kLaunchSpeed < 0.0f ? 1.0f : 1.0f - std::min(v / kLaunchSpeed, 1.0f));

    // Down force never lifts the car, whichever way up it lies.
    const float down = std::abs(v) * (std::abs(v) * m_DownForceCoefficient);
    // Grows with the square of the speed: 20 m/s with a coefficient of 0.5 gives 20 x 20 x 0.5 =
    // 200.
    Vector3 downForce = rotate(rotation, Vector3(0.0f, -down, 0.0f));
    if (downForce.getY() > 0.0f)
        downForce = -downForce;
    body.ApplyImpulse(downForce * dt);

    // Drag opposes forward and backward motion alike; off the throttle it is tripled.
    const float drag = throttle == 0.0f ? m_DragCoefficient * 3.0f : m_DragCoefficient;
    // The car's +z points backwards. Going forward, v x |v| is positive and pushes back; in
    // reverse it is negative and pushes forward.
    body.ApplyImpulse(rotate(rotation, Vector3(0.0f, 0.0f, drag * v * std::abs(v))) * dt);

    // UpdateWheelMesh raises these to the largest slip of the step, so they have to start again
    // from 0.
    m_MaxFrontSlipAngle = 0.0f;
    m_MaxRearSlipAngle = 0.0f;
    for (const auto& axle : m_Axles)
    {
        for (auto& attachment : axle->GetWheelAttachments())
        {
            // Only works the impulses out and stores them. Applying them inside this loop would
            // change the body's velocity, and later wheels would see a different motion from
            // earlier ones.
            const WheelImpulses impulses = UpdateWheel(body.GetPhysicsWorld(), *axle, *attachment.wheel, step);
            attachment.suspensionImpulse = impulses.suspension;
            attachment.sidewaysImpulse = impulses.sideways;
            attachment.driveImpulse = impulses.drive;
        }
    }
    ApplyWheelImpulses();

    // Sent in each step, not only on a change. It relies on m_IsOnGround as ApplyWheelImpulses has
    // just set it.
    if (m_Events)
    {
        if (m_IsOnGround)
            m_Events->OnEvent(driveractions::DriverOnGroundEvent());
        else
            m_Events->OnEvent(driveractions::DriverInAirEvent());
    }

    // The engine is stepped after the wheels, so their drive impulses used the acceleration it had
    // before this update.
    if (m_Engine)
    {
        m_Engine->SetSpeed(std::abs(v));
        m_Engine->SetThrottlePosition(throttle);
        m_Engine->SetLaunchValue(m_LaunchThrottle);
        m_Engine->Update(step);
    }

    // The yaw impulses act in proportion to the share of the car's weight the suspension
    // carried in this step: none in the air.
    const Vector3 up = rotate(rotation, Vector3(0.0f, 1.0f, 0.0f));
    // Taken before the handbrake part, which may set the Handbrake input to 0; this way the
    // steering sees the value the step began with.
    Vector3 yaw = SteeringYawImpulse(up);
    // The handbrake belongs to the drivetrain: a car without an engine has none.
    if (GetHandBrakePosition() > 0.0f && m_Engine)
    {
        yaw += HandbrakeYawImpulse(up);
        ApplySlidingBrake(step.m_Milliseconds);
    }
    const float mass = body.GetMass();
    // Wheels carrying half the car's weight give 0.5. A hard landing gives more than the weight
    // and is held at 1, and a body without mass or a step without length gives 0.
    const float support =
        mass > 0.0f && dt > 0.0f ? std::clamp(length(m_SupportImpulse) / (mass * kGravity) / dt, 0.0f, 1.0f) : 0.0f;
    body.ApplyTorque(yaw * support);

    if (GetBrakePosition() > 0.0f)
        ApplyBrake();
}

void RaycastCarComponent::ApplyWheelImpulses()
{
    physics::RigidBodyComponent& body = *m_RigidBody;
    const Vector3 centre = body.GetPosition();
    // The share of the height that stays in the lever arm: a damping of 0.8 keeps a fifth of it
    // and so a fifth of the tipping effect.
    const float pitchKeep = 1.0f - debug::Tweaks::GetInstance()->NitroPitchDamping;
    const float rollKeep = 1.0f - m_RollDamping;
    // Summed from the suspension impulses only; Update compares the total with the car's weight.
    m_SupportImpulse = Vector3(0.0f);
    bool onGround = false;
    for (const auto& axle : m_Axles)
    {
        for (const auto& attachment : axle->GetWheelAttachments())
        {
            if (!attachment.wheel->IsInContact())
                continue;
            // A lower lever arm for the drive and the sideways impulse: less pitch and roll.
            const Vector3 r = attachment.GetImpulsePosition() - centre;
            // The suspension pushes at the true contact point, so it can still right and tilt the
            // body.
            body.ApplyLocalImpulse(attachment.suspensionImpulse, r, true);
            // The scales are applied to a copy, so the impulses kept on the attachment stay
            // unscaled.
            Vector3 drive = attachment.driveImpulse * m_DriveScale;
            body.ApplyLocalImpulse(drive, Vector3(r.getX(), r.getY() * pitchKeep, r.getZ()), true);
            Vector3 sideways = attachment.sidewaysImpulse * m_LateralGripScale;
            body.ApplyLocalImpulse(sideways, Vector3(r.getX(), r.getY() * rollKeep, r.getZ()), true);
            m_SupportImpulse += attachment.suspensionImpulse;
            onGround = true;
        }
    }
    m_IsOnGround = onGround;
}

Vector3 RaycastCarComponent::SteeringYawImpulse(const Vector3& up) const
{
    const float s = std::clamp(GetSteeringAngle() / debug::Tweaks::GetInstance()->CarsTurningMaxInputAngle, -1.0f, 1.0f);
    const float y = std::clamp(m_Inputs ? m_Inputs->GetInput(Input::YawFactor) : 0.0f, 0.0f, 1.0f);
    if (y == 0.0f)
        return Vector3(0.0f);
    const float h = 1.0f - GetHandBrakePosition();
    if (h <= 0.0f)
        return Vector3(0.0f);
    // At half the input angle, without handbrake and with a yaw factor of 0.31, this is 0.155 of
    // the full torque. The player's controller has already scaled the factor by the same handbrake
    // share, so at a handbrake of 0.5 a quarter is left.
    return up * (s * h * y * m_DriftModeMaxTurningTorque);
}

Vector3 RaycastCarComponent::HandbrakeYawImpulse(const Vector3& up)
{
    const physics::RigidBodyComponent& body = *m_RigidBody;
    const float inverseInertiaY = body.GetLocalInertia().getY() > 0.0f ? 1.0f / body.GetLocalInertia().getY() : 0.0f;
    if (inverseInertiaY <= 0.0f)
        return Vector3(0.0f);
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float scale = tweaks->CarsHandbrakeSpeedScale;
    // Rises from 0 at the minimum speed to 1 at the minimum plus the scale; a scale of 0 turns the
    // handbrake turn off and avoids the division.
    const float k =
        scale > 0.0f ? std::clamp(length(body.GetLinearVelocity()) - tweaks->CarsHandbrakeMinSpeed, 0.0f, scale) / scale
                     : 0.0f;
    const float handbrake = GetHandBrakePosition();
    const float theta = std::clamp(GetSteeringAngle() * kDegreesToRadians, -kPi / 4.0f, kPi / 4.0f);
    // The wanted turning speed in radians per second. With k and the handbrake at 1, 15 degrees
    // (0.262) gives about 2.09; 30 degrees would give 4.19 and is held at pi.
    float target = std::clamp(k * 8.0f * theta * handbrake, -kPi, kPi);
    if (m_Engine && (m_Engine->IsNitroActive() || m_Engine->IsOverdriveActive()))
        target *= tweaks->CarsHandbrakeHandbrakeYawSpeedScale;
    // Only the turning about the car's own up axis is compared with the target; pitch and roll
    // play no part.
    const float current = dot(up, body.GetAngularVelocity());
    // Too slow for a handbrake turn: the handbrake is dropped.
    if (k <= 0.0f && m_Inputs)
        m_Inputs->SetInput(Input::Handbrake, 0.0f);
    // The rate still missing times the inertia, so the body reaches the target at full support.
    // When k is 0 the target is 0 as well, and this step brakes whatever turn the car still has.
    return up * ((target - current) / inverseInertiaY);
}

void RaycastCarComponent::ApplySlidingBrake(int milliseconds)
{
    physics::RigidBodyComponent& body = *m_RigidBody;
    const Vector3 velocity = body.GetLinearVelocity();
    // A zero vector has no direction to normalize.
    if (lengthSqr(velocity) == 0.0f)
        return;
    const Vector3 w = normalize(velocity);
    const float j = physics::SingleAxisConstraint::CalculateImpulseMagnitude(body, w, body.GetPosition());
    // Sliding sideways or backwards loses more than rolling straight ahead.
    const Vector3 back = GetOwner()->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
    // The share of momentum is that of a step of the physics' fixed 33 ms; a shorter step takes
    // its part of it, so that a slide loses as much speed in a second at 60 frames a second as
    // at 30. Taken whole in every step, it would stop a hand-brake turn at the higher frame rate
    // before the car came round.
    const float share = static_cast<float>(milliseconds) / kSlidingBrakeStepMilliseconds;
    // The dot product is -1 rolling straight ahead, 0 sideways and 1 backwards, which makes the
    // first factor 0.024, 0.624 and, after the limit, 1. With a drive scale of 1 a full 33 ms step
    // then takes about 0.1, 2.5 and 4 percent.
    const float f = std::min(((dot(back, w) + 1.0f) * 0.5f + 0.02f) * 1.2f, 1.0f) * (m_DriveScale * 0.04f) * share;
    body.ApplyImpulse(w * (f * j));
}

// Any brake input above 0 brings the same force; the amount is not used here.
void RaycastCarComponent::ApplyBrake()
{
    physics::RigidBodyComponent& body = *m_RigidBody;
    const Vector3 back = GetOwner()->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
    // The momentum along the car's forward direction, positive when driving forward. Sideways
    // motion is not in it and is left to the tyres.
    const float p = -dot(back, body.GetLinearVelocity()) * body.GetMass();
    // Never larger than the momentum itself, so the brake can stop the car but not push it the
    // other way: 1000 kg at 2 m/s gets at most 2000.
    body.ApplyImpulse(back * (Sign(p) * std::min(std::abs(p), kMaximumBrakeImpulse)));
}

RaycastCarComponent::WheelImpulses RaycastCarComponent::UpdateWheel(physics::PhysicsWorld*, RaycastAxleComponent& axle,
                                                                     RaycastWheelComponent& wheel,
                                                                     const zo::Timestep& step)
{
    WheelImpulses result;
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    wheel.UpdateCollisionInfo(m_GroundCollider, step);
    float slip = 0.0f;
    // A wheel in the air returns zero impulses, but its mesh is still updated so that it goes on
    // hanging and turning.
    if (!wheel.IsInContact())
    {
        wheel.m_SlipAngle = 0.0f;
        wheel.m_ContactSpeed = 0.0f;
        UpdateWheelMesh(axle, wheel, slip, dt);
        return result;
    }

    const physics::RigidBodyComponent& body = *m_RigidBody;
    const WheelCollisionInfo& contact = wheel.GetCollisionInfo();
    const Vector3 point = contact.GetCollisionPoint();
    const Vector3 normal = contact.GetCollisionNormal();
    const Vector3 pointVelocity = body.GetWorldPointVelocity(point);
    const float yawFactor = std::clamp(m_Inputs ? m_Inputs->GetInput(Input::YawFactor) : 0.0f, 0.0f, 1.0f);

    float steer = 0.0f;
    // A steerable axle that is not the front one turns the opposite way.
    if (axle.GetSteerable())
        steer = axle.IsFrontAxle() ? GetSteeringAngle() : -GetSteeringAngle();
    // The yaw factor takes steering from the wheels as SteeringYawImpulse takes over: at 0.31 an
    // angle of 30 degrees becomes 20.7.
    steer = std::clamp(steer, -180.0f, 180.0f) * (1.0f - yawFactor);

    // A copy is turned, so the wheel actor itself keeps its transform.
    Matrix4 steered = wheel.GetOwner()->GetTransformComponent()->GetWorldTransform();
    zo::math::matrix4PostRotate(steered, -steer, wheel.GetSuspensionDirection());
    const Vector3 side = -steered.getCol0().getXYZ(); // the steered wheel's left
    const Vector3 wheelUp = steered.getCol1().getXYZ();

    // A contact face steeper than about 84 degrees to the wheel gets no damping.
    const float c = dot(wheelUp, normal);
    const float suspensionSpeed = c <= 0.1f ? 0.0f : dot(normal, pointVelocity) / c;
    // Stiffness is in kN per metre, hence the 1000. A compression of 0.1 m at stiffness 55, while
    // the car rises at 0.2 m/s with damping 4.5, gives (5.5 - 0.9) x 1000 = 4600 N. The lower
    // limit of 0 keeps the spring from pulling the car to the ground.
    const float force =
        std::max((wheel.GetSuspensionCompression() * axle.GetSuspensionStiffness() -
                  suspensionSpeed * axle.GetSuspensionDampening()) * 1000.0f,
                 0.0f);

    // Both directions lie in the contact plane, so drive and sideways impulses follow a slope
    // instead of pushing into it.
    const Vector3 forward = cross(side, normal);
    const Vector3 lateral = cross(normal, forward);

    const Vector3 planar = pointVelocity - normal * dot(normal, pointVelocity);
    const Vector3 local = rotate(conj(normalize(Quat(steered.getUpper3x3()))), planar);
    // Positive when the contact slides to the wheel's right, and the force then acts along
    // lateral, to the left. Taking the size of z keeps that sign in reverse and the angle within
    // 90 degrees: 1 m/s sideways at 10 m/s gives about 5.7.
    slip = std::atan2(local.getX(), std::abs(local.getZ())) * 180.0f / kPi;

    // The cap below divides by dt because the result is multiplied by dt again at the end; a fifth
    // of this impulse is what remains.
    const float j = physics::SingleAxisConstraint::CalculateImpulseMagnitude(body, lateral, point);
    const float mass = body.GetMass();
    // An equal share of the weight for each wheel found, wherever the centre of mass lies.
    const float weight = mass / static_cast<float>(m_Wheels.size()) * kGravity;
    const float loadRatio = weight > 0.0f ? force / weight : 0.0f;
    // The largest sideways force removes a fifth of the contact's sideways speed in one step.
    const float cap = dt > 0.0f ? 0.2f / dt * std::abs(j) : 0.0f;
    float sideways = 0.0f;
    // The squared form of 3 m/s. Below it the slip angle of a nearly standing car swings wildly,
    // so only its sign is used.
    if (lengthSqr(planar) > 9.0f)
    {
        // Grip grows more slowly than load: a ratio of 1 gives log2(2) = 1 and a ratio of 3 gives
        // only 2. The sign is dropped here and put back from the slip.
        const float grip = std::abs(axle.GetSidewaysFrictionForce(slip) * m_GripFactor * weight *
                                    std::log2(1.0f + loadRatio));
        sideways = Sign(slip) * std::min(cap, grip);
    }
    else
    {
        // Has to read the sign before the slip is set to 0, the value that is then stored and
        // shown for a slow wheel.
        sideways = Sign(slip) * cap;
        slip = 0.0f;
    }
    wheel.m_SlipAngle = slip;
    wheel.m_ContactSpeed = length(planar);

    float drive = 0.0f;
    if (axle.GetDriven() && m_Engine && m_Inputs)
    {
        // A driven axle on a car without an engine has nothing to drive it.
        const float reverse = m_Inputs->GetInput(Input::Reverse);
        // Reverse wins when both inputs are set.
        const float throttle = m_Inputs->GetInput(Input::Throttle);
        float a = 0.0f;
        if (reverse != 0.0f)
            a = m_Engine->GetReverseGearAcceleration() * reverse;
        else if (throttle != 0.0f)
            a = m_Engine->GetScaledAcceleration() * throttle;
        // The load ratio is held at 1, so a heavy landing adds no thrust and a lightly loaded
        // wheel pushes less. An acceleration of 8 on 1200 kg with two driven wheels gives 4800 N
        // each. The NaN test is needed because NaN also differs from 0.
        if (a != 0.0f && !std::isnan(a) && m_DrivenWheelCount > 0)
            drive = a * std::clamp(loadRatio, 0.0f, 1.0f) * mass / static_cast<float>(m_DrivenWheelCount);
    }

    const float handbrake = GetHandBrakePosition();
    // A full handbrake leaves the front 90 percent of its sideways force and the rear 20, which
    // lets the tail swing out.
    if (handbrake != 0.0f)
        sideways *= axle.IsFrontAxle() ? 1.0f - handbrake * 0.1f : 1.0f - handbrake * 0.8f;

    result.suspension = normal * (force * dt);
    result.sideways = lateral * (sideways * dt);
    result.drive = forward * (drive * dt);
    UpdateWheelMesh(axle, wheel, slip, dt);
    return result;
}

void RaycastCarComponent::UpdateWheelMesh(RaycastAxleComponent& axle, RaycastWheelComponent& wheel, float slipAngle,
                                          float dt)
{
    const int index = wheel.GetMeshActorChildIndex();
    // Returns before the slip is recorded, so a wheel without a mesh does not count towards the
    // largest slip angles.
    if (index < 0)
        return;
    zo::componentsold::transforms::TransformComponent* mesh =
        wheel.GetOwner()->GetChildren()[static_cast<size_t>(index)]->GetTransformComponent();
    if (!mesh)
        return;
    const float length = wheel.GetSuspensionLength();
    // The wheel hangs below its mount by the suspension length, at most the rest length; a
    // negative length puts it at the mount.
    mesh->SetLocalPosition(length < 0.0f ? Vector3(0.0f)
                                         : Vector3(0.0f, -std::min(length, wheel.GetRestLength()), 0.0f));
    float& largest = axle.IsFrontAxle() ? m_MaxFrontSlipAngle : m_MaxRearSlipAngle;
    largest = std::max(largest, std::abs(slipAngle));
    const float circumference = wheel.GetCircumference();
    // Speed over circumference is turns per second: 20 m/s on 2 m makes 10. The car's speed is
    // used, so wheels also turn in the air. The steering below is multiplied in front of the
    // mesh's rotation, so the wheel rolls about its own axle first and is then turned.
    if (circumference > 0.0f)
        wheel.RotateWheelAroundAxle(m_ForwardSpeed / circumference * (-dt));
    // The visible steering shows the raw input on the front axle only.
    if (axle.IsFrontAxle())
        mesh->SetLocalRotation(Quat::rotationY(GetSteeringAngle() * kDegreesToRadians) * mesh->GetLocalRotation());
}

} // namespace car
} // namespace velmor
