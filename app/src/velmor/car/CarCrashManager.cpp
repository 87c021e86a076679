/*
 * Starts a wreck by changing the car's body in one call, then keeps its motion in bounds step by
 * step. Initialize stops the driver's controller, gives the car a least speed and, for a rolling
 * crash, applies one random impulse that CalculateRollImpulse places and bends. Update then counts
 * the time and clamps the velocities. Initialize must come first, since CalculateRollImpulse uses
 * the stored driver and its body without checking them.
 */
#include "velmor/car/CarCrashManager.h"

#include "velmor/car/CarFeedback.h"
#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace {

// Where the roll impulse may be applied, in the car's own frame (x across, z along).
const Vector3 kImpulsePoints[6] = {Vector3(1, 0, 1),  Vector3(-1, 0, 1), Vector3(-1, 0, -1),
                                   Vector3(1, 0, -1), Vector3(1, 0, 0),  Vector3(-1, 0, 0)};

// Bounds each axis by itself, not the length, so the direction can change: (50, 10, 0) becomes
// (40, 4, 0). Update applies the same bounds to linear and angular velocity.
Vector3 Clamp(const Vector3& v)
{
    const float h = CarCrashManager::kHorizontalVelocityBound;
    const float y = CarCrashManager::kVerticalVelocityBound;
    return Vector3(std::clamp(static_cast<float>(v.getX()), -h, h), std::clamp(static_cast<float>(v.getY()), -y, y),
                   std::clamp(static_cast<float>(v.getZ()), -h, h));
}

} // namespace

CarCrashManager::CarCrashManager() : m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock) {}

CarCrashManager::~CarCrashManager() = default;

void CarCrashManager::Initialize(const std::shared_ptr<RaycastDriver>& driver, int32_t crashType)
{
    m_Driver = driver;
    m_CrashType = crashType;
    m_Elapsed = 0.0f;
    // Cleared before the early return, so a missing driver or body leaves the manager inactive
    // even if an earlier crash was running.
    m_Active = false;
    if (!driver || !driver->GetRigidBodyComponent())
        return;
    physics::RigidBodyComponent& body = *driver->GetRigidBodyComponent();
    driver->SpawnDeathSparks();
    // A wrecked racer AI stops driving: no throttle, full brake and handbrake.
    if (const auto& controller = driver->GetCurrentController())
        controller->SetStopFlag(true);

    // Moving, along the track the way the car goes (its own way when it has no track point).
    const Vector3 velocity = body.GetLinearVelocity();
    Vector3 along = velocity;
    if (const auto& position = driver->GetTrackPositionComponent(); position && position->track)
        along = position->GetSplinePoint().tangent;
    // A car standing still without a track point leaves a zero vector here, which cannot be
    // normalized, so it gets no push.
    if (lengthSqr(along) > 0.0f)
    {
        along = normalize(along);
        if (dot(along, velocity) < 0.0f)
            along = -along;
        // A slower car has its velocity replaced, not added to, so its sideways and vertical
        // motion is dropped. At 20 or above the velocity stays as it was.
        if (lengthSqr(velocity) < kMinimumCrashSpeed * kMinimumCrashSpeed)
            body.SetLinearVelocity(along * kMinimumCrashSpeed);
    }

    body.SetDamping(0.2f, 0.0f);
    if (const auto& car = driver->GetCar())
        car->SetAngularDamping(0.0f);
    // Cleared so that a car without a health component is not aimed at the previous car's impact.
    m_HasCollision = false;
    if (const auto& health = driver->GetHealth())
    {
        m_Collision = health->GetLastCollision();
        m_HasCollision = true;
    }
    m_Inputs = zo::componentsold::component_ptr<VehicleInputStateComponent>(
        driver->GetVehicleActor()->GetComponent(VehicleInputStateComponent::Type()));

    if (crashType == kRollingCrash)
    {
        const float u1 = static_cast<float>(m_Random.RandomDoubleUniform());
        const float u2 = static_cast<float>(m_Random.RandomDoubleUniform());
        const float u3 = static_cast<float>(m_Random.RandomDoubleUniform());
        const float u4 = static_cast<float>(m_Random.RandomDoubleUniform());
        const float m = body.GetMass();
        // Scaled by mass, so the change in speed does not depend on how heavy the car is. With u1
        // and u3 at 0.5 the upward part is 3.5 + 1.75 + 0.25 = 5.5 m/s.
        Vector4 impulse(m * 0.5f * u2, m * (3.5f + 3.5f * u1) + m * 0.5f * u3, m * 0.5f * u4, 0.0f);
        Vector4 point(0.0f, 0.0f, 0.0f, 1.0f);
        CalculateRollImpulse(impulse, point);
        body.ApplyImpulse(impulse.getXYZ(), point.getXYZ());
    }
    if (const auto& feedback = driver->GetFeedback())
    {
        feedback->PlayOneShot(u"effects/eventeffects/busted_camera", Vector3(0.0f));
        feedback->PlayOneShot(u"effects/eventeffects/busted_sfx", Vector3(0.0f));
    }
    m_Active = true;
}

void CarCrashManager::CalculateRollImpulse(Vector4& impulse, Vector4& point) const
{
    const physics::RigidBodyComponent& body = *m_Driver->GetRigidBodyComponent();
    const Matrix4 transform = body.GetTransform();
    Vector3 target = transform.getTranslation() + Vector3(1.0f, 0.0f, 1.0f);
    if (m_HasCollision)
        target = m_Collision.pointCount > 0 ? m_Collision.contactPoints[0] : m_Collision.position;
    // Squared distances cannot be negative, so -1 marks that no point has been taken yet and the
    // first one is accepted.
    float best = -1.0f;
    for (const Vector3& local : kImpulsePoints)
    {
        const Vector3 world = (transform * Point3(local)).getXYZ();
        const float d = lengthSqr(world - target);
        if (best < 0.0f || d < best)
        {
            best = d;
            point = Vector4(world, 1.0f);
        }
    }

    const auto& position = m_Driver->GetTrackPositionComponent();
    // The point is already chosen by now, so without a track or path the impulse is still applied,
    // only unbent.
    if (!position || !position->track || !position->GetPath())
        return;
    const track::TrackSplinePointInfo& spline = position->GetSplinePoint();
    const float s = position->GetSplineOffset();
    const float sigma = s < 0.0f ? -1.0f : 1.0f;
    // The road's width on the car's side of the spline. The minimum is negated because it is a
    // negative offset: s = -6 with a minimum of -8 gives w = 8 and p = 0.75.
    const float w = s < 0.0f ? -spline.minimumRoadWidth : spline.maximumRoadWidth;
    if (w < 0.0001f)
        return;
    float p = std::fabs(s) / w;
    if (p < 0.0f)
        return;
    p = std::min(p, 1.0f);
    if (p < 0.5f)
        return;
    const Vector3 sideways = spline.normal;
    track::TrackPieceComponent* piece = nullptr;
    if (position->track->GetTrackPieceComponent(point.getXYZ(), piece) && piece && !piece->GetSplines().empty())
    {
        const auto& splines = piece->GetSplines();
        const auto& node = position->GetPathNode();
        auto chosen = splines[0];
        // The car's own spline when it is the piece's second one.
        if (splines.size() >= 2 && node && node->ParentSpline != splines[0] && node->ParentSpline == splines[1])
            chosen = splines[1];
        const float offset = chosen->calculateSplineCoordinate(point.getXYZ()).lateralOffset;
        // Mirrors a point on the inner side of the car's offset to the outer side, where an upward
        // push tips the car toward the middle. With s = 6 and the point at 5, it moves by 2 to 7.
        if (offset * sigma < std::fabs(s))
            point += Vector4(sideways * (2.0f * sigma * (std::fabs(s) - offset * sigma)), 0.0f);
    }
    // Grows from 0 at half-way to a quarter of the upward impulse at the road's edge, and -sigma
    // points it back inward. With p = 0.75, sigma = 1 and 6000 upward, k is -750.
    const float k = (p - 0.5f) * 2.0f * 0.25f * impulse.getY() * -sigma;
    impulse += Vector4(sideways * k, 0.0f);
}

void CarCrashManager::Update(const zo::Timestep& step)
{
    if (!m_Active)
        return;
    // Counted before the type check, so the elapsed time runs for other crash types too, although
    // only a rolling crash has its velocities clamped.
    m_Elapsed += static_cast<float>(step.m_Milliseconds) / 1000.0f;
    if (m_CrashType != kRollingCrash || !m_Driver->GetRigidBodyComponent())
        return;
    physics::RigidBodyComponent& body = *m_Driver->GetRigidBodyComponent();
    body.SetLinearVelocity(Clamp(body.GetLinearVelocity()));
    body.SetAngularVelocity(Clamp(body.GetAngularVelocity()));
}

} // namespace car
} // namespace velmor
