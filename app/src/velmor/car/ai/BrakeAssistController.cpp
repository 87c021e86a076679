/*
 * Ramps an AI car's brake level up and drops it at once. Update first moves the level toward the
 * target chosen on the previous step, then compares the predicted speed with the allowed speed
 * ahead to choose the next target. A missing track or path ends the step early and leaves the last
 * target in force, while nitro, overdrive or an open straight releases the brake. The speed limit
 * has to be resolved before GetAllowedSpeed is asked, since a negative one would win its minimum.
 */
#include "velmor/car/ai/BrakeAssistController.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/ai/AITuning.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <cmath>

namespace velmor {
namespace car {

float MoveTowards(float level, float target, float rate, float dt)
{
    if (level < target)
        return std::min(level + rate * dt, target);
    if (level > target)
        return std::max(level - rate * dt, target);
    return level;
}

BrakeAssistController::BrakeAssistController(
    const zo::componentsold::component_ptr<RaycastCarComponent>& car,
    const zo::componentsold::component_ptr<track::TrackPositionComponent>& trackPosition, int direction)
    : m_Direction(direction), m_Car(car), m_TrackPosition(trackPosition)
{
}

float BrakeAssistController::GetAllowedSpeed(float radius) const
{
    if (radius == 0.0f || !m_Car)
        return m_SpeedLimit;
    // The tyre force is asked at the angle in radians, though the car model reads its friction
    // curve in degrees: the AI's cornering speeds were tuned with this mix.
    const float theta = m_Car->GetMaxTyreForceSteeringAngle();
    const float force = m_Car->GetMaxTyreForce(theta);
    // The absolute value makes a negative radius allow the same speed as a positive one.
    return std::min(m_SpeedLimit, std::sqrt(std::fabs(radius) * force * m_CorneringScale * std::cos(theta)));
}

void BrakeAssistController::Update(const zo::Timestep& step)
{
    const float dt = StepSeconds(step);
    m_BrakeLevel = MoveTowards(m_BrakeLevel, m_BrakeTarget, m_BrakeRate, dt);
    if (!m_Car)
        return;
    const auto& engine = m_Car->GetEngine();
    if (engine && (engine->IsNitroActive() || engine->IsOverdriveActive()))
    {
        Release();
        return;
    }
    const float top = engine ? engine->GetScaledMaxSpeed() : 0.0f;
    if (m_SpeedLimit < 0.0f)
        m_SpeedLimit = top;
    if (!m_TrackPosition || !m_TrackPosition->track || !m_TrackPosition->GetTrackPiece() ||
        !m_TrackPosition->GetPath())
        return;

    const float lookAheadTime = debug::Tweaks::GetInstance()->AIBrakeLookAheadTime;
    const float s = m_Car->m_ForwardSpeed;
    // In direction 1 the path distance falls as the car drives on, so the point ahead lies at a
    // smaller distance.
    const float ahead = m_Direction == 1 ? -s * lookAheadTime : s * lookAheadTime;
    const float radius = m_TrackPosition->GetPath()
                             ->GetSplinePointInfo({m_TrackPosition->GetLocalPathDistance() + ahead,
                                                   m_TrackPosition->GetSplineOffset()})
                             .cornerRadius;
    // A straight still needs the check below when the limit has been lowered under the top speed,
    // as the car may have to slow for the limit alone.
    if (radius == 0.0f && m_SpeedLimit >= top)
    {
        Release();
        return;
    }
    const float allowed = GetAllowedSpeed(radius);

    // Every pass starts from the present speed; only the drag term takes the last estimate.
    zo::componentsold::component_ptr<physics::RigidBodyComponent> body;
    if (m_Car->GetOwner())
        body = zo::componentsold::component_ptr<physics::RigidBodyComponent>(
            m_Car->GetOwner()->GetComponent(physics::RigidBodyComponent::Type()));
    // The prediction divides by the mass, so a missing body or a mass of 0 falls back to 1.
    const float mass = body && body->GetMass() > 0.0f ? body->GetMass() : 1.0f;
    const float drag = m_Car->GetDragCoefficient();
    float p = s;
    for (int i = 0; i < 10; ++i)
        p = s - (lookAheadTime / 10.0f) * (drag * p * p + 700.0f) / mass;
    if (p > allowed)
    {
        m_BrakeTarget = 1.0f;
        // At 2 per second the brake takes half a second from nothing to full.
        m_BrakeRate = 2.0f;
    }
    else
        Release();
}

} // namespace car
} // namespace velmor
