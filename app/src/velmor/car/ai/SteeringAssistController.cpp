/*
 * Computes the wheel angle that brings the car to its target lateral offset.
 * SteerTowardsCenterLine picks a look-ahead distance, corrects the stored offset against the track
 * and road limits there, and samples the path at that offset. It then mixes two angles, one along
 * the path's tangent and one towards the sampled point, both worked out by
 * GetAligningSteeringAngle. The corrected offset is kept between calls.
 */
#include "velmor/car/ai/SteeringAssistController.h"

#include "velmor/car/CarStatsCalculator.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Color.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/debug/LineGraphics.h"

#include <algorithm>
#include <cmath>

using Vectormath::Aos::Vector3;

namespace velmor {
namespace car {

namespace {

bool HasTrackAndPiece(const track::TrackPositionComponent& position)
{
    return position.track && position.GetTrackPiece() && position.GetPath();
}

} // namespace

SteeringAssistController::SteeringAssistController(
    const zo::componentsold::component_ptr<RaycastCarComponent>& car,
    const zo::componentsold::component_ptr<track::TrackPositionComponent>& trackPosition, int direction)
    : m_Direction(direction), m_Car(car), m_TrackPosition(trackPosition)
{
    if (m_Car)
        if (std::shared_ptr<zo::componentsold::Actor> actor = m_Car->GetActor())
            m_TopSpeed = CarStatsCalculator(actor).m_TopSpeed;
}

float SteeringAssistController::GetAligningSteeringAngle(float dt, const Vector3& v) const
{
    const Vector3 f = -m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
    // Signed angle in the horizontal plane from the car's forward axis, its negated Z column, to
    // v. Facing (0, 0, -1) with v = (-1, 0, 0), the terms are 1 and 0, giving +90 degrees, a left
    // turn.
    const float angle =
        std::atan2(f.getZ() * v.getX() - f.getX() * v.getZ(), f.getX() * v.getX() + f.getZ() * v.getZ());
    const float s = m_Car->m_ForwardSpeed;
    if (angle == 0.0f || s == 0.0f || dt <= 0.0f)
        return 0.0f;
    // In one step the car turns by s * dt * sin(steer) / wheelbase, solved here for the sine. A
    // wheelbase of 2.5, an angle of 0.01, 25 m/s and 0.02 s give 0.05. The clamp keeps asin within
    // its domain when the turn cannot be made in one step.
    const float x = std::clamp(m_Car->m_Wheelbase * angle / (s * dt), -1.0f, 1.0f);
    const float limit = m_Car->GetMaxTyreForceSteeringAngle();
    return std::clamp(std::asin(x), -limit, limit);
}

float SteeringAssistController::SteerTowardsPoint(float dt, const Vector3& p) const
{
    const Vector3 from = m_Car->GetOwner()->GetTransformComponent()->GetWorldTransform().getTranslation();
    if (debug::DebugOptions::GetInstance()->AIDrawSteeringTarget)
        zo::debug::LineGraphics::GetLineGraphics(16)->DrawArrow(from, p, zo::Color::MAGENTA);
    const Vector3 to = p - from;
    const float length = Vectormath::Aos::length(to);
    // A point exactly at the car has no direction, and dividing by its length would give NaN.
    return length > 0.0f ? GetAligningSteeringAngle(dt, to / length) : 0.0f;
}

float SteeringAssistController::LookAheadDistance(float speed, float topSpeed)
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    // Not capped at 1: with limits of 10 and 50 m, half the top speed gives 30 and one and a half
    // times gives 70. An unknown top speed falls back to the minimum.
    const float share = topSpeed > 0.0f ? std::fabs(speed) / topSpeed : 0.0f;
    return t.AIMinLookAheadDistance + (t.AIMaxLookAheadDistance - t.AIMinLookAheadDistance) * share;
}

float SteeringAssistController::GetLookAheadDistance() const
{
    return LookAheadDistance(m_Car->m_ForwardSpeed, m_TopSpeed);
}

float SteeringAssistController::SteerTowardsCenterLine(float dt)
{
    if (!m_Car || !m_TrackPosition || !HasTrackAndPiece(*m_TrackPosition))
        return 0.0f;
    const track::PathComponent& path = *m_TrackPosition->GetPath();
    float sign = m_Direction == AlongPath ? 1.0f : -1.0f;
    // Reversing puts the look-ahead point on the other side of the car, in the direction it is
    // really moving.
    if (m_Car->m_ForwardSpeed < 0.0f)
        sign = -sign;
    const float d = m_TrackPosition->GetLocalPathDistance() + GetLookAheadDistance() * sign;
    const float own = m_TrackPosition->GetSplineOffset();
    const track::TrackSplinePointInfo limits = path.GetSplinePointInfo({d, own});

    // Inside the track with a margin, but a narrow track still allows a metre either side.
    float target = std::min(m_TargetLateralOffset, std::max(limits.maximumTrackWidth - 1.25f, 1.0f));
    // A track from -8 to 8 bounds the target to ±6.75; one from -2 to 2 would leave only ±0.75, so
    // ±1 is used.
    target = std::max(target, std::min(limits.minimumTrackWidth + 1.25f, -1.0f));
    // Off the road but on the track: drift back at 3 m/s.
    if (target < limits.minimumRoadWidth)
        target += 3.0f * dt;
    else if (target > limits.maximumRoadWidth)
        target -= 3.0f * dt;
    // Stored so the drift adds up over the steps; at 0.02 s each call moves it by just 0.06 m.
    m_TargetLateralOffset = target;

    const track::TrackSplinePointInfo aim = path.GetSplinePointInfo({d, target});
    const float a1 = GetAligningSteeringAngle(dt, aim.tangent * sign);
    const float a2 = SteerTowardsPoint(dt, aim.position);
    // At 0.25 m off the target line, a quarter of the point angle is mixed in.
    const float w = std::min(1.0f, std::fabs(own - target));
    if (debug::DebugOptions::GetInstance()->AIDrawSteeringTarget)
    {
        zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(16);
        lines->DrawLine(aim.position - Vector3(1, 0, 0), aim.position + Vector3(1, 0, 0), zo::Color::RED);
        lines->DrawLine(aim.position - Vector3(0, 1, 0), aim.position + Vector3(0, 1, 0), zo::Color::GREEN);
        lines->DrawLine(aim.position - Vector3(0, 0, 1), aim.position + Vector3(0, 0, 1), zo::Color::BLUE);
    }
    return a1 + (a2 - a1) * w;
}

} // namespace car
} // namespace velmor
