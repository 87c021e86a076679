#pragma once
// Turns the AI's target lateral offset into a steering angle. It looks ahead along the car's
// path (further the faster the car goes), keeps the target inside the track and drifts it back
// onto the road, and blends between aligning the car with the path (on the target line) and
// steering straight at the look-ahead point (a metre or more off it). Every lane decision of
// the AI writes the target offset held here. Owned by the AI controller; main thread.

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>

namespace velmor {
namespace car {

class SteeringAssistController
{
public:
    // 0 drives along the path, 1 against it.
    enum TrackDirection
    {
        AlongPath = 0,
        AgainstPath = 1,
    };

    SteeringAssistController(const zo::componentsold::component_ptr<RaycastCarComponent>& car,
                             const zo::componentsold::component_ptr<track::TrackPositionComponent>& trackPosition,
                             int direction);

    // Radians, positive to the left; 0 without a track or a piece under the car.
    float SteerTowardsCenterLine(float dt);
    // The wheel angle that would turn the car onto a horizontal direction within one step.
    float GetAligningSteeringAngle(float dt, const Vectormath::Aos::Vector3& direction) const;
    float SteerTowardsPoint(float dt, const Vectormath::Aos::Vector3& point) const;
    // How far ahead along the path the car aims at its present speed, metres.
    float GetLookAheadDistance() const;
    // ... at a speed for a top speed (m/s): the tuning's minimum at standstill, its maximum at
    // the top speed and further beyond it.
    static float LookAheadDistance(float speed, float topSpeed);

    float m_TargetLateralOffset = 0.0f; // metres, positive right
    int m_Direction;                    // TrackDirection
    float m_TopSpeed = 0.0f;            // m/s: the engine's scaled top speed when made

private:
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
};

} // namespace car
} // namespace velmor
