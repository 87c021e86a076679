/*
 * Fixes a grid place on the track spline at construction and later moves one driver's car onto it.
 * The constructor stores the evaluated spline point, and every placement reuses that stored point,
 * so repeated resets land on the same spot. Only the ground height is asked of the track afresh at
 * each placement. The driver is held weakly, so a placement first checks that it still exists.
 */
#include "velmor/event/StartPositionComponent.h"

#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/event/Log.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace event {

using Vectormath::Aos::Vector3;

StartPositionComponent::StartPositionComponent(
    const std::shared_ptr<car::RaycastDriver>& driver, const zo::componentsold::component_ptr<track::TrackComponent>& track,
    const zo::componentsold::component_ptr<track::TrackFixedPositionComponent>& reference, int32_t slot,
    float distanceBehind, float lateralOffset)
    : m_Driver(driver), m_Track(track), m_Slot(slot)
{
    // Without a reference the position gets an empty path and a distance of 0 - distanceBehind.
    // With one at 100 and distanceBehind 15, it stands at 85.
    m_FixedPosition = std::make_unique<track::TrackFixedPositionComponent>(
        reference ? reference->GetPath() : zo::componentsold::component_ptr<track::PathComponent>(),
        (reference ? reference->GetDistance() : 0.0f) - distanceBehind, lateralOffset);
    m_SplinePoint = m_FixedPosition->GetSplinePointInfo();
}

StartPositionComponent::~StartPositionComponent() = default;

void StartPositionComponent::SetDriverToStartPosition(bool reverse)
{
    const std::shared_ptr<car::RaycastDriver> driver = m_Driver.lock();
    // The wheel check must come before front() below, which is undefined on an empty list.
    if (!driver || !driver->GetCar() || driver->GetCar()->GetWheels().empty())
        return;
    const Vector3 tangent = m_SplinePoint.tangent;
    driver->SetCarToFaceDown(reverse ? -tangent : tangent);
    // Clears the speed the car had before a reset, which it would otherwise carry into the new
    // start.
    driver->SetCarVelocity(Vector3(0.0f));
    const auto& wheel = driver->GetCar()->GetWheels().front();
    const float radius = wheel->GetRadius();
    float wheelHeight = 0.0f;
    if (const auto actor = wheel->GetActor(); actor && actor->GetTransformComponent())
        wheelHeight = actor->GetTransformComponent()->GetLocalPosition().getY();
    // The stored position already carries the lateral offset; the car stands a further offset
    // along the tangent.
    Vector3 place = m_SplinePoint.position + tangent * m_SplinePoint.coordinate.lateralOffset;
    float ground = m_SplinePoint.position.getY();
    if (!m_Track || !m_Track->GetHeight(place, ground))
    {
        // No piece under the point (a grid slot off the road's end): the spline's own height
        // keeps the car out of the ground and off an unset value.
        ground = m_SplinePoint.position.getY();
        if (logWarn.enabled)
            logWarn.stream << "start position " << m_Slot << ": no track height; the spline point's height is used\n";
    }
    // Raises the car by one and a half wheel radii and takes off the wheel's local height, which
    // is usually negative. With ground 10, radius 0.4 and wheel height -0.3 the car is put at 10 +
    // 0.6 + 0.3 = 10.9.
    place.setY(ground + 1.5f * radius - wheelHeight);
    driver->SetCarPosition(place);
    // Has to follow SetCarPosition, because the track position is refreshed from the car's
    // transform.
    if (driver->GetTrackPositionComponent())
        driver->GetTrackPositionComponent()->UpdateFromTransformComponent();
}

} // namespace event
} // namespace velmor
