/*
 * Drives a traffic car along its path and hands it over to the physics when it is hit.
 * OnSetVehicle gathers the component handles that the other methods use, SpawnCar places the car
 * and picks a lane, and Move then advances speed, offset and distance and writes the result to the
 * rigid body. Control runs in a loop through the input component: TrafficController turns m_State
 * into throttle and brake, and Move reads the throttle to choose the cruise speed. A crash
 * reverses the flow, as the body then moves freely and the track position is read back from it.
 */
#include "velmor/traffic/TrafficDriver.h"

#include "velmor/car/ShadowComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/BulletMath.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/sound/Sound.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackFollowingComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "velmor/track/TrafficLaneComponent.h"
#include "velmor/traffic/Log.h"
#include "velmor/traffic/TrafficComponents.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace traffic {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace {

// One warning for the whole process: a lane list without entries is a fault of the data that
// repeats with every car that reaches it. Main thread only.
bool s_EmptyLaneListReported = false;

// value moved toward target by step without overshooting.
float Approach(float value, float target, float step)
{
    // The min and max stop a step at the target: from 49 towards 50 with a step of 2 the result is
    // 50, not 51. The step must not be negative.
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

} // namespace

TrafficDriver::TrafficDriver() : m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock) {}

TrafficDriver::~TrafficDriver() = default;

float TrafficDriver::GetScaledSpeed() const
{
    return m_Speed / debug::Tweaks::GetInstance()->CarsSpeedScale;
}

float TrafficDriver::GetSpeedForDirection(CarDirection car, CarDirection player)
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float speed = car == player ? tweaks->TrafficPlayerDirectionSpeed : tweaks->TrafficOppositeDirectionSpeed;
    return speed * tweaks->CarsSpeedScale;
}

// Must run before SpawnCar or Move, which use the body and the track position without checking
// them. Shadow, description and inputs may be missing, and their users test for that.
void TrafficDriver::OnSetVehicle()
{
    const std::shared_ptr<Actor>& vehicle = GetVehicleActor();
    m_Transform = component_ptr<zo::componentsold::transforms::TransformComponent>(
        vehicle->GetComponent(zo::componentsold::transforms::TransformComponent::Type()));
    if (const RigidBodyHandle& body = GetRigidBodyComponent())
    {
        body->SetMass(kMass);
        // Racing cars (2) and other traffic (4) only.
        body->SetCollisionGroup(4);
        body->SetCollisionMask(6);
    }
    m_TrackPosition = TrackPositionHandle(vehicle->GetComponent(track::TrackPositionComponent::Type()));
    m_Following = component_ptr<track::TrackFollowingComponent>(
        vehicle->GetComponent(track::TrackFollowingComponent::Type()));
    m_Inputs = component_ptr<car::VehicleInputStateComponent>(
        vehicle->GetComponent(car::VehicleInputStateComponent::Type()));
    m_Description = component_ptr<TrafficDescriptionComponent>(vehicle->GetComponent(TrafficDescriptionComponent::Type()));
    // Emptied first so that wheels of an earlier vehicle are not turned along with the new ones.
    m_Wheels.clear();
    Actor::GetComponentsInChildren<TrafficDriverWheelComponent>(vehicle, m_Wheels);
    korvstl::vector<component_ptr<car::ShadowComponent>> shadows;
    Actor::GetComponentsInChildren<car::ShadowComponent>(vehicle, shadows);
    m_Shadow = shadows.empty() ? component_ptr<car::ShadowComponent>() : shadows.front();
    if (m_State != kPooled)
    {
        vehicle->SetEnabled(false);
        m_State = kPooled;
    }
}

void TrafficDriver::OnSetTrackComponent()
{
    if (m_TrackPosition)
        m_TrackPosition->track = m_Track;
}

// Sets current and target speed alike, so the car has the speed at once, without a ramp. The rate
// matters only once the target moves away again.
void TrafficDriver::SetSpeed(float speed, float rate)
{
    m_CurrentSpeed = m_TargetSpeed = speed;
    m_SpeedChangeRate = rate;
}

// Disabling also switches the actor off, while enabling only sets the flag and leaves the actor as
// it is. m_State does not change either way.
void TrafficDriver::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    if (!enabled && GetVehicleActor())
        GetVehicleActor()->SetEnabled(false);
}

void TrafficDriver::SetCurrentPath(const component_ptr<track::PathComponent>& path)
{
    if (m_TrackPosition)
        m_TrackPosition->SetPath(path);
}

component_ptr<track::PathComponent> TrafficDriver::GetCurrentPath() const
{
    return m_TrackPosition ? m_TrackPosition->GetPath() : component_ptr<track::PathComponent>();
}

float TrafficDriver::GetPathDistance() const
{
    return m_TrackPosition ? m_TrackPosition->GetLocalPathDistance() : 0.0f;
}

float TrafficDriver::GetOffset() const
{
    return m_TrackPosition ? m_TrackPosition->GetLocalPathCoordinate().lateralOffset : 0.0f;
}

float TrafficDriver::GetRadius() const
{
    return m_Description ? m_Description->Radius : 0.0f;
}

// Speeds are not touched here; they come from SetSpeed or from the next Move. The collision mask
// is not restored either, so a car that crashed has to pass through kDespawning before it is
// spawned again.
void TrafficDriver::SpawnCar(const track::TrackSplineCoordinate& coordinate, CarDirection direction)
{
    m_Direction = direction;
    if (m_State != kDriving)
    {
        GetVehicleActor()->SetEnabled(true);
        m_State = kDriving;
    }
    const RigidBodyHandle& body = GetRigidBodyComponent();
    body->EnableKinematic();
    m_TrackPosition->UpdateFromSplineCoordinate(coordinate);
    const Vector3 point = m_TrackPosition->GetSplinePoint().position;
    // This height holds only until the first Move, which places the body at ChassisRestHeight
    // instead.
    body->SetPosition(point + Vector3(0.0f, kSpawnHeight, 0.0f));
    if (const auto& node = m_TrackPosition->GetPathNode())
    {
        if (node->ParentSpline && direction == track::TrackCarDirection::Forward)
            GetRandomTrafficLane(node->ParentSpline->GetForwardTrafficLanes(), m_Lane);
        else if (node->ParentSpline && direction == track::TrackCarDirection::Reverse)
            GetRandomTrafficLane(node->ParentSpline->GetReverseTrafficLanes(), m_Lane);
    }
    // The lane is the spawn piece's own: the first step must not take the car's arrival on
    // this piece (from wherever it was before) for a move onto the next and pass its lane on.
    m_LastPathNode = m_TrackPosition->GetPathNode();
    // Set at each spawn because a crash removes it. The lambda keeps a plain pointer to this
    // driver, so the driver must live as long as the body can call it.
    body->SetCollisionCallback([this](const RigidBodyHandle& other) { OnCollision(other); });
    // Equal values keep the car from drifting sideways until UpdateTrafficLane takes a new target
    // from the lane.
    m_CurrentLateralOffset = m_TargetLateralOffset = coordinate.lateralOffset;
    m_LateralChangeRate = kLaneChangeRate;
    if (m_Shadow)
        m_Shadow->ForgetLastAngle();
    // The swept test of the next step starts from here, not from the car's previous place.
    body->OnStartPhysicsStep();
}

// Changes the body only; the callers, StateTransition and OnCollision, set m_State themselves. The
// wider mask (63 against 6) lets the free body touch more groups than a driven car does.
void TrafficDriver::ApplyCrashChanges()
{
    const RigidBodyHandle& body = GetRigidBodyComponent();
    body->DisableKinematic();
    body->SetCollisionMask(63);
    body->RemoveCollisionCallback();
    body->SetDamping(0.4f, 0.0f);
}

void TrafficDriver::StateTransition(CarState state)
{
    // Asking for the present state does nothing, so repeated calls for kStopping do not start the
    // horn again.
    if (state == m_State)
        return;
    const std::shared_ptr<Actor>& vehicle = GetVehicleActor();
    switch (state)
    {
    case kPooled:
        vehicle->SetEnabled(false);
        break;
    case kDriving:
        vehicle->SetEnabled(true);
        break;
    case kStopping:
    {
        const Vector3 position = m_Transform ? m_Transform->GetWorldPosition() : Vector3(0.0f);
        m_Horn = std::make_unique<sound::Sound>(u"effects/traffic/horn", physics::ToBullet(position));
        m_Horn->Start();
        ++m_HornsStarted;
        // Move leaves this target alone because it ignores the throttle while stopping. At 22.5
        // km/h per second a car doing 45 km/h stands after two seconds.
        m_TargetSpeed = 0.0f;
        m_SpeedChangeRate = kStopRate;
        break;
    }
    case kCrashed:
        ApplyCrashChanges();
        break;
    case kDespawning:
    {
        // Undoes the crash's free body and wide mask, so that the car can be driven again at its
        // next spawn.
        const RigidBodyHandle& body = GetRigidBodyComponent();
        body->EnableKinematic();
        body->SetCollisionMask(6);
        vehicle->SetEnabled(false);
        break;
    }
    default:
        break;
    }
    m_State = state;
}

// Forward is -Z, hence the minus sign, and 3.6 turns km/h into metres per second: 36 km/h is 10
// m/s, of which the body is given 9. The transform must exist.
void TrafficDriver::SetDrivingVelocity()
{
    const Vector3 z = m_Transform->GetWorldTransform().getCol2().getXYZ();
    GetRigidBodyComponent()->SetLinearVelocity(-kSolverSpeedShare * (m_CurrentSpeed / 3.6f) * z);
}

void TrafficDriver::Move(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    const RigidBodyHandle& body = GetRigidBodyComponent();
    if (m_State == kDriving || m_State == kStopping)
    {
        // The throttle is the controller's way of saying that the car is driving. The target is
        // set anew each step, so a change of m_PlayerDirection or of the tweaks takes effect by a
        // gradual change of speed.
        if (m_Inputs && m_Inputs->GetInput(car::VehicleInputStateComponent::Throttle) > 0.0f && m_State != kStopping)
        {
            m_TargetSpeed = GetSpeedForDirection(m_Direction, m_PlayerDirection);
            m_SpeedChangeRate = kCruiseRate;
        }
        m_CurrentSpeed = Approach(m_CurrentSpeed, m_TargetSpeed, m_SpeedChangeRate * dt);
        m_CurrentLateralOffset = Approach(m_CurrentLateralOffset, m_TargetLateralOffset, m_LateralChangeRate * dt);
        float ds = m_CurrentSpeed / 3.6f * dt;
        // Distance grows along the path's forward direction, so a car of the other direction
        // counts down.
        if (m_Direction == track::TrackCarDirection::Reverse)
            ds = -ds;
        track::TrackSplineCoordinate next(m_TrackPosition->GetLocalPathDistance() + ds, m_CurrentLateralOffset);
        // The path is treated as a loop. On one of 1000 m, 1000.2 becomes 0.2 and -0.2 becomes
        // 999.8. One correction is enough as long as a step is shorter than the path.
        if (const auto& path = m_TrackPosition->GetPath())
        {
            const float total = path->GetTotalTrackDistance();
            if (next.distance < 0.0f)
                next.distance += total;
            else if (next.distance > total)
                next.distance -= total;
        }
        for (const auto& wheel : m_Wheels)
            wheel->UpdateRotation(ds);
        // Has to come before the point is read and the lane is updated, since both depend on the
        // new place. A lane target found below is first approached in the next step.
        m_TrackPosition->UpdateFromSplineCoordinate(next);
        const track::TrackSplinePointInfo& point = m_TrackPosition->GetSplinePoint();
        UpdateTrafficLane();
        const float rest = m_Description ? m_Description->ChassisRestHeight : 0.0f;
        body->SetPosition(point.position + Vector3(0.0f, rest, 0.0f));
        // The columns are the car's right, up and back axes. For the reverse direction both right
        // and back change sign, which turns the car half round about the same up axis and keeps
        // the matrix a rotation, as the quaternion needs; changing one sign alone would mirror it.
        const Vector3 n = point.normal;
        const Vector3 t = point.tangent;
        const Vector3 bias(0.02f, 0.02f, -0.02f);
        // The car's forward (-Z) points the way it drives; the small bias keeps the matrix
        // away from exact symmetry, as the cars were tuned with it.
        const Matrix3 axes = m_Direction == track::TrackCarDirection::Forward
                                 ? Matrix3(n, cross(n, t), -t + bias)
                                 : Matrix3(-n, cross(n, t), t + bias);
        body->SetRotation(Quat(axes));
        SetDrivingVelocity();
        // Stored after UpdateTrafficLane, which compares it with the present node to notice a move
        // onto another piece.
        m_LastPathNode = m_TrackPosition->GetPathNode();
    }
    else if (m_State == kCrashed)
    {
        // The physics now moves the body, so nothing is placed here. The tyres push first, using
        // the road point of the previous update, and then the track position is taken from where
        // the car has got to.
        ApplyTyreImpulse();
        m_TrackPosition->UpdateFromTransformComponent();
        if (m_Following)
            m_Following->Update();
    }
    // Local forward is -Z, so the sign is turned to make forward speed positive.
    if (m_Transform)
        m_Speed = -m_Transform->InverseTransformDirection(body->GetLinearVelocity()).getZ();
}

void TrafficDriver::UpdateTrafficLane()
{
    // A car that has lost its lane keeps its last target offset and gets no new lane until it is
    // spawned again.
    if (!m_Lane)
        return;
    if (m_TrackPosition->GetPathNode() != m_LastPathNode)
    {
        if (m_Direction == track::TrackCarDirection::Forward)
        {
            // A copy of its own, because the draw overwrites m_Lane, the lane the list was read
            // from.
            const LaneList next = m_Lane->GetNextTrafficLanes();
            GetRandomTrafficLane(next, m_Lane);
        }
        else if (m_Direction == track::TrackCarDirection::Reverse)
        {
            const LaneList previous = m_Lane->GetPrevTrafficLanes();
            GetRandomTrafficLane(previous, m_Lane);
        }
    }
    if (m_Lane)
        m_TargetLateralOffset = m_Lane->GetLateralOffset(m_TrackPosition->GetLocalPathDistance());
}

bool TrafficDriver::GetRandomTrafficLane(const LaneList& lanes, LaneHandle& lane)
{
    if (lanes.empty())
    {
        lane = LaneHandle();
        if (!s_EmptyLaneListReported && warn.enabled)
            warn.stream << "a traffic car reached a list of no traffic lanes; it drives on without one\n";
        s_EmptyLaneListReported = true;
        return false;
    }
    // The list is not empty here, so the limit of the draw is at least 1; three lanes give an
    // index from 0 to 2.
    lane = lanes[m_Random.RandomUint32Uniform(static_cast<uint32_t>(lanes.size()))];
    // A link that named no lane leaves an empty handle: the car drives on without a lane.
    return true;
}

void TrafficDriver::ApplyTyreImpulse()
{
    if (!m_TrackPosition || !m_TrackPosition->track || !m_TrackPosition->GetTrackPiece())
        return;
    const track::TrackSplinePointInfo& point = m_TrackPosition->GetSplinePoint();
    const Vector3 up = cross(point.normal, point.tangent);
    const RigidBodyHandle& body = GetRigidBodyComponent();
    const Matrix3 axes = body->GetTransform().getUpper3x3();
    // 0.8 is the cosine of about 37 degrees: a car tipped further than that from the road's up
    // axis gets no push from its tyres.
    if (dot(up, axes.getCol1()) < 0.8f)
        return;
    Vector3 heading = -axes.getCol2();
    // Flattens the heading onto the road plane. The tilt test above leaves it at least 0.8 long,
    // so the normalize does not divide by a length near zero.
    heading = normalize(heading - up * dot(heading, up));
    const Vector3 front = -1.8f * axes.getCol2();
    // The two pushes act 1.8 m ahead of and behind the body's origin. Only the front one has a
    // steer angle, so they can differ and turn the car as well as slow its slide.
    body->ApplyLocalImpulse(CalculateTyreImpulse(heading, up, front, 10.0f), front, true);
    body->ApplyLocalImpulse(CalculateTyreImpulse(heading, up, -front, 0.0f), -front, true);
}

// Gives a push along the car's right axis that grows with the angle between the point's motion
// over the road and the heading. A slide to the left gives a positive skid and a push to the
// right, and the other way round.
Vector3 TrafficDriver::CalculateTyreImpulse(const Vector3& heading, const Vector3& axis, const Vector3& point,
                                            float steerDegrees) const
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const RigidBodyHandle& body = GetRigidBodyComponent();
    const Vector3 v = body->GetLocalPointVelocity(point);
    const Vector3 planar = v - axis * dot(v, axis);
    // A point that hardly moves gets no push, steered or not, and with a minimum above zero a zero
    // vector does not reach the normalize.
    if (lengthSqr(planar) < tweaks->TrafficTyreMinSideSpeed * tweaks->TrafficTyreMinSideSpeed)
        return Vector3(0.0f);
    const Vector3 u = normalize(planar);
    Vector3 h = heading;
    float sign = 1.0f;
    // When the point moves backwards the heading is turned round, so the angle stays within 0 to
    // 90 degrees. Motion 170 degrees off the heading counts as 10, and the sign keeps the push
    // against the slide.
    if (dot(u, h) < 0.0f)
    {
        h = -h;
        sign = -1.0f;
    }
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(static_cast<float>(dot(u, h)), -1.0f, 1.0f)) * 180.0f / 3.1415927f;
    const float side = dot(cross(h, u), axis);
    const float s = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
    // With a steer of 10, a slide of 4 degrees to the left gives 14 and one to the right gives 6.
    const float skid = angle * sign * s + steerDegrees;
    // Linear up to the full slip angle and constant beyond it. If that angle were 20, a skid of 5
    // would give a quarter of the impulse.
    const float f = tweaks->TrafficTyreImpulse * std::clamp(skid / tweaks->TrafficTyreFullSlipAngle, -1.0f, 1.0f);
    return f * body->GetTransform().getUpper3x3().getCol0();
}

void TrafficDriver::OnCollision(const RigidBodyHandle& other)
{
    // Cars still being driven are kinematic, so touching one does not crash this car; bodies
    // without mass are passed over too.
    if (!other || other->IsKinematic() || other->GetMass() <= 0.0f)
        return;
    if (m_State != kCrashed)
    {
        ApplyCrashChanges();
        m_State = kCrashed;
    }
    // Comes after the body is freed, so that the wreck starts off with the speed it was driven at
    // instead of stopping dead.
    SetDrivingVelocity();
}

void TrafficDriver::OnUpdate(const zo::Timestep&)
{
    // The horn does not depend on m_State: once started it follows the car, even after a crash,
    // until the sound ends and is released.
    if (!m_Horn)
        return;
    if (m_Horn->IsPlaying())
    {
        const Vector3 position = m_Transform ? m_Transform->GetWorldPosition() : Vector3(0.0f);
        m_Horn->Set3DAttributes(physics::ToBullet(position), physics::ToBullet(GetRigidBodyComponent()->GetLinearVelocity()),
                                btVector3(0, 0, 0));
        return;
    }
    m_Horn.reset();
}

// The amount is signed along the path, not along the car's direction. m_LastPathNode stays as it
// was, so if this reaches another piece the next Move still picks a following lane.
void TrafficDriver::MoveAlongSpline(float amount)
{
    if (!m_TrackPosition)
        return;
    const track::TrackSplineCoordinate& here = m_TrackPosition->GetLocalPathCoordinate();
    m_TrackPosition->UpdateFromSplineCoordinate(track::TrackSplineCoordinate(here.distance + amount, here.lateralOffset));
}

bool TrafficDriver::IsCollidingWithCar(float distance, float lateral, float radius) const
{
    if (const auto& path = GetCurrentPath())
    {
        // Brings a tested place past either end back onto the loop, as Move does: 1003 on a path
        // of 1000 m is tested as 3.
        const float total = path->GetTotalTrackDistance();
        if (distance > total)
            distance -= total;
        else if (distance < 0.0f)
            distance += total;
    }
    // Along and across are tested separately, so the area is a square and not a circle. The
    // comparison is strict, and a radius of 0 therefore matches nothing.
    return std::fabs(GetPathDistance() - distance) < radius && std::fabs(GetOffset() - lateral) < radius;
}

void TrafficController::OnUpdate(const zo::Timestep&)
{
    // The weak pointer does not keep the driver alive; once it is gone the inputs stay as last
    // set.
    const std::shared_ptr<TrafficDriver> driver = m_Driver.lock();
    if (!driver || !m_Inputs)
        return;
    const bool driving = driver->m_State == TrafficDriver::kDriving;
    // In every state but kDriving the throttle is 0, which also keeps Move from raising the target
    // speed again.
    m_Inputs->SetInput(car::VehicleInputStateComponent::Throttle, driving ? 1.0f : 0.0f);
    m_Inputs->SetInput(car::VehicleInputStateComponent::Brake, driving ? 0.0f : 1.0f);
}

} // namespace traffic
} // namespace velmor
