#pragma once
// Brakes an AI car before corners: predicts the car's speed half a second ahead from its drag
// and compares it with the speed the corner there allows from the tyres' grip, scaled by the
// opponent's cornering skill. Its brake level is read by the AI controller. Owned by the AI
// controller; main thread.

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"

namespace velmor {
namespace car {

class BrakeAssistController
{
public:
    BrakeAssistController(const zo::componentsold::component_ptr<RaycastCarComponent>& car,
                          const zo::componentsold::component_ptr<track::TrackPositionComponent>& trackPosition,
                          int direction);

    void Update(const zo::Timestep& step);
    // The speed a corner of that radius allows (m/s), within the speed limit; the limit on a
    // straight (radius 0).
    float GetAllowedSpeed(float cornerRadius) const;

    // The speed the car must stay under, m/s; below 0 the next update takes the engine's
    // scaled top speed. Lowered to 40 while the AI pulls over.
    float m_SpeedLimit = -1.0f;
    float m_BrakeLevel = 0.0f;
    float m_BrakeTarget = 0.0f;
    float m_BrakeRate = 0.0f; // level units per second
    int m_Direction;          // SteeringAssistController::TrackDirection
    float m_CorneringScale = 1.0f;

private:
    void Release() { m_BrakeLevel = m_BrakeTarget = 0.0f; }

    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
};

// Moves a level toward its target at rate per second and stops on the target.
float MoveTowards(float level, float target, float rate, float dt);

} // namespace car
} // namespace velmor
