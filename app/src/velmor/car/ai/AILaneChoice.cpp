// The racer AI's lane choice: the three operations that move the steering assist's target
// lateral offset each step. Fork choice leans toward a shortcut (and away from a longer
// branch) before a fork, avoidance steers around traffic cars and racers the car would hit,
// and the wander lets the car drift across the road while nothing else moved the target.

#include "velmor/car/RaceView.h"
#include "velmor/car/ai/AICarController.h"

#include "general/math/PerlinNoise.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/SweptOBBCollisionAlgorithm.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using Vectormath::Aos::Quat;
using Vectormath::Aos::Transform3;
using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

namespace velmor {
namespace car {

namespace {

// A branch seen from a fork: its spline and the node its far end is measured at.
struct Branch
{
    // Both pointers are borrowed and serve one fork computation only. A null reference means no
    // usable branch of that kind was met.
    const track::TrackSplineComponent* spline = nullptr;
    const track::TrackSplineNode* reference = nullptr;
};

Vector3 Horizontal(Vector3 v)
{
    v.setY(0.0f);
    return v;
}

} // namespace

// The bias is worked out once per path node and then applied each step until another node replaces
// it. While there is no node, the last bias stays in force.
void AICarController::OnUpdateBranchPrediction(const zo::Timestep& step)
{
    const component_ptr<track::PathNodeComponent>& node = m_TrackPosition->GetPathNode();
    if (node && node.get() != m_LastPathNode)
    {
        RecomputeForkBias(*node);
        m_LastPathNode = node.get();
    }
    const float dt = StepSeconds(step);
    const float offset = m_TrackPosition->GetSplineOffset();
    // The limit tests where the car is, not where the target is, so the target keeps moving until
    // the car itself is 2 units off the centre line. A 20 ms step moves it by 0.1.
    if (m_ForkBias > 0 && offset < 2.0f)
        m_SteeringAssist->m_TargetLateralOffset += 5.0f * dt;
    else if (m_ForkBias < 0 && offset > -2.0f)
        m_SteeringAssist->m_TargetLateralOffset -= 5.0f * dt;
}

// Leaves the sign of the lateral offset to lean to, or 0 when the node has no fork or the fork
// lacks a usable main or side branch.
void AICarController::RecomputeForkBias(const track::PathNodeComponent& node)
{
    m_ForkBias = 0;
    // Against the path's direction the previous nodes are the ones to come, and a branch's far end
    // is its spline's first node instead of its last.
    const bool along = m_TrackDirection == 0;
    const track::PathNodeComponent::NodeList& following = along ? node.AllNextPathNodes : node.AllPreviousPathNodes;
    if (following.size() < 2)
        return;
    Branch main;
    Branch side;
    bool shortcut = false;
    for (const auto& next : following)
    {
        // back() and front() below need at least one node, and a branch without its path or spline
        // can't be compared.
        if (!next || !next->ParentPath || !next->ParentSpline || next->ParentSpline->GetNodes().empty())
            continue;
        const track::TrackSplineComponent* spline = next->ParentSpline.get();
        const auto& nodes = spline->GetNodes();
        const track::TrackSplineNode* reference = (along ? nodes.back() : nodes.front()).node.get();
        const track::PathComponent& path = *next->ParentPath;
        if (path.GetMainPath() == &path)
            main = {spline, reference};
        else
        {
            side = {spline, reference};
            // A shortcut is shorter than the stretch of main path it replaces: 180 long between
            // main path distances 400 and 600 counts, 200 long doesn't. The flag belongs to the
            // branch stored just above, so the two must be set together.
            shortcut = path.GetEndDistance() - path.GetStartDistance() <
                       path.GetEndMainPathDistance() - path.GetStartMainPathDistance();
        }
    }
    if (!main.reference || !side.reference)
        return;
    Vector3 d = side.reference->Position - main.reference->Position;
    Vector3 n = track::TrackSplineComponent::getNormalFromTangent(main.reference->Tangent);
    if (Vectormath::Aos::length(d) < 0.01f)
    {
        // The branches end together: compare them half way along instead.
        const track::TrackSplinePointInfo a = main.spline->CalculateSplineInfo({main.spline->GetLength() * 0.5f, 0.0f});
        const track::TrackSplinePointInfo b = side.spline->CalculateSplineInfo({side.spline->GetLength() * 0.5f, 0.0f});
        d = b.position - a.position;
        n = track::TrackSplineComponent::getNormalFromTangent(a.tangent);
    }
    // The normal points toward positive lateral offsets, so the sign of the dot product tells on
    // which side of the main branch the other one lies. Exactly 0 counts as positive.
    const int sideSign = Vectormath::Aos::dot(d, n) < 0.0f ? -1 : 1;
    // A longer branch on the positive side gives -1, and the car is then drawn toward offset -2.
    m_ForkBias = shortcut ? sideSign : -sideSign;
}

// Looks for a collision at the present offset and leaves the target alone if there is none.
// Otherwise it tries to pass on the side the car is already on, then on the other, and moves the
// target toward the better one by how near the collision is.
void AICarController::OnUpdateCarAvoidance(const zo::Timestep&)
{
    const track::TrackSplinePointInfo& at = m_TrackPosition->GetSplinePoint();
    const float left = at.minimumTrackWidth;
    const float right = at.maximumTrackWidth;
    const float c = m_TrackPosition->GetSplineOffset();

    // Both searches run when enabled; the racer search only replaces an earlier time.
    auto search = [this](float offset, CollisionInfo& info) {
        // The racer search accepts only times below the one already in info, and info is reused
        // between calls, so each search has to start from the largest time.
        info.time = FLT_MAX;
        bool found = false;
        // Traffic goes first because its search overwrites info without comparing times; run
        // second, it could hide an earlier racer.
        if (!m_IgnoreTraffic)
            found = GetNearestTrafficCollisionForOffset(offset, info);
        if (!m_IgnoreRacers)
            found = GetNearestRacerCollisionForOffset(offset, info) || found;
        return found;
    };
    CollisionInfo info{};
    if (!search(c, info))
        return;
    // Copied out now because the searches for the other lanes overwrite info.
    const float t0 = info.time;
    const float o = info.offset;
    // The 1.25 matches the margin of the traffic test and the extra 0.5 puts the new lane clearly
    // outside it. A traffic radius of 1 collides within 2.25, and the car aims 2.75 away.
    const float clearance = info.size + 1.25f + 0.5f;
    const float s = c < o ? -1.0f : 1.0f;
    // The present target stands if neither side proves better.
    float best = m_SteeringAssist->m_TargetLateralOffset;
    float bestTime = t0;
    float chosen = best;
    bool decided = false;

    // With the car at 0.5, the obstacle at 1 and a clearance of 2.75, this is -1.75; the other
    // side, tried below, is 3.75.
    const float a = o + clearance * s;
    if (left < a && a < right)
    {
        if (!search(a, info))
        {
            chosen = a;
            decided = true;
        }
        else if (info.time > t0)
        {
            best = a;
            bestTime = info.time;
        }
    }
    if (!decided)
    {
        const float b = o - clearance * s;
        chosen = best;
        // The search must come first in the ||, since it fills in the time compared after it. This
        // side wins if it is free or collides later than the best so far.
        if (left < b && b < right && (!search(b, info) || info.time > bestTime))
            chosen = b;
    }

    const float lookAhead = debug::Tweaks::GetInstance()->AICollisionLookAheadTime;
    float w = 0.0f;
    // The weight is 1 up to 0.2, falls evenly to 0 at the look-ahead time and stays 0 beyond. With
    // a look-ahead of 2.2, a time of 1.2 gives 0.5.
    if (t0 <= lookAhead)
    {
        const float r = (t0 - 0.2f) / (lookAhead - 0.2f);
        w = r < 0.0f ? 1.0f : 1.0f - std::min(r, 1.0f);
    }
    // The blend starts from the car's own offset, not the old target, so a distant collision makes
    // the car hold its present lane.
    m_SteeringAssist->m_TargetLateralOffset = c + (chosen - c) * w;
}

bool AICarController::GetNearestTrafficCollisionForOffset(float x, CollisionInfo& info) const
{
    if (!m_TrafficManager || !m_Car)
        return false;
    const Vector3 f = GetDrivingTangent();
    const Vector3 sideways = m_TrackPosition->GetSplinePoint().normal;
    const float left = m_TrackPosition->GetSplinePoint().minimumTrackWidth;
    const float right = m_TrackPosition->GetSplinePoint().maximumTrackWidth;
    const Vector3 own = m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getTranslation();
    const float ownSpeed = GetForwardSpeed();
    const auto ownDirection = m_TrackPosition->GetDirection();
    // Traffic that would be reached in 5 seconds or more is ignored.
    float best = 5.0f;
    const traffic::TrafficDriver* found = nullptr;
    for (const auto& car : m_TrafficManager->GetPool())
    {
        if (!car || !car->IsEnabled() || !car->GetVehicleActor())
            continue;
        const Vector3 d = car->GetVehicleActor()->GetTransformComponent()->GetWorldTransform().getTranslation() - own;
        const float along = Vectormath::Aos::dot(d, f);
        const float side = Vectormath::Aos::dot(d, sideways);
        if (along < 0.0f || side < left || side > right)
            continue;
        // Oncoming cars count as negative speed, so the speeds add up: 30 against 15 closes at 45
        // and covers 90 units in 2 seconds.
        const float speed = car->m_Direction != ownDirection ? -car->GetSpeed() : car->GetSpeed();
        const float closing = ownSpeed - speed;
        // A car that isn't being caught can't be hit, and the division below needs a closing speed
        // above 0.
        if (closing <= 0.0f)
            continue;
        const float time = along / closing;
        if (time < best && std::fabs(car->GetOffset() - x) < car->GetRadius() + 1.25f)
        {
            best = time;
            found = car.get();
        }
    }
    if (!found)
        return false;
    info.size = found->GetRadius();
    info.offset = found->GetOffset();
    info.speed = found->GetSpeed();
    info.time = best;
    return true;
}

bool AICarController::GetNearestRacerCollisionForOffset(float x, CollisionInfo& info) const
{
    const RaceView* race = RaceView::GetRaceInProgress();
    const std::shared_ptr<zo::componentsold::Actor> vehicle = LockVehicle();
    if (!race || !vehicle || !m_TrackPosition->GetPath())
        return false;
    const float lookAhead = debug::Tweaks::GetInstance()->AICollisionLookAheadTime;
    const Vector3 half(CAR_SIZE.width * 0.5f, CAR_SIZE.height * 0.5f, CAR_SIZE.length * 0.5f);
    const Vectormath::Aos::Matrix4& world = vehicle->GetTransformComponent()->GetWorldTransform();
    // The car's box is placed at its own path distance but at offset x, as if it had already
    // changed lane. Heights are dropped throughout, so slopes don't affect the test.
    Vector3 ownAt =
        m_TrackPosition->GetPath()->GetSplinePointInfo({m_TrackPosition->GetLocalPathDistance(), x}).position;
    ownAt.setY(0.0f);
    const Transform3 ownBox(world.getUpper3x3(), ownAt);
    Vector3 ownMotion(0.0f);
    component_ptr<physics::RigidBodyComponent> ownBody(vehicle->GetComponent(physics::RigidBodyComponent::Type()));
    if (ownBody)
        ownMotion = Horizontal(ownBody->GetLinearVelocity() * lookAhead);

    bool found = false;
    for (const auto& driver : race->GetDrivers())
    {
        if (!driver || !driver->IsEnabled() || driver->GetVehicleActor() == vehicle || !driver->GetVehicleActor() ||
            !driver->GetTrackPositionComponent())
            continue;
        const Vectormath::Aos::Matrix4& theirs = driver->GetVehicleActor()->GetTransformComponent()->GetWorldTransform();
        const Vector3 motion = driver->GetRigidBodyComponent()
                                   ? Horizontal(driver->GetRigidBodyComponent()->GetLinearVelocity() * lookAhead)
                                   : Vector3(0.0f);
        const Vector3 at = Horizontal(theirs.getTranslation());
        Vector3 forward = Horizontal(-theirs.getCol2().getXYZ());
        const float length = Vectormath::Aos::length(forward);
        if (length <= 0.0f)
            continue;
        forward /= length;
        // This uses the other car's heading: a racer in front going the same way passes, while one
        // facing this car or following from behind is skipped.
        if (Vectormath::Aos::dot(forward, at - ownAt) <= 0.0f)
            continue;
        float time = 0.0f;
        if (physics::SweptOBBCollisionAlgorithm::CalculateTimeOfImpact(half, ownBox, ownMotion, half,
                                                                       Transform3(theirs.getUpper3x3(), at), motion,
                                                                       time) &&
            time < info.time)
        {
            info.offset = driver->GetTrackPositionComponent()->GetSplineOffset();
            info.size = CAR_SIZE.width;
            info.speed = Vectormath::Aos::length(motion) / lookAhead;
            info.time = time;
            found = true;
        }
    }
    return found;
}

// The target eases toward a smooth noise value instead of jumping to it; a strength of 0.5 and a
// 20 ms step close 1% of the gap.
void AICarController::OnUpdateLateralOffsetNoise(const zo::Timestep& step)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float dt = StepSeconds(step);
    const track::TrackSplinePointInfo& at = m_TrackPosition->GetSplinePoint();
    const float l = at.minimumRoadWidth;
    const float r = at.maximumRoadWidth;
    m_NoisePhase += t.AISteeringNoiseSpeed * dt;
    // The narrower side of the road sets the swing, and the clamp keeps it within 80% of either
    // edge. With edges at -4 and 6 and a scale of 1, noise of -0.9 gives -3.6, held at -3.2.
    const float amplitude = std::min(r, std::fabs(l)) * t.AISteeringNoiseScale;
    const float n =
        std::clamp(amplitude * general::math::PerlinNoise::Noise1(m_NoisePhase), 0.8f * l, 0.8f * r);
    float& target = m_SteeringAssist->m_TargetLateralOffset;
    target += t.AISteeringNoiseAligningStrength * (n - target) * dt;
}

} // namespace car
} // namespace velmor
