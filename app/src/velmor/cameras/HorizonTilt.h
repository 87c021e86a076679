#pragma once

#include "zo/Forward.h"
// The horizon tilt: rolls the camera with the device's own roll so that the horizon stays
// level with the real one, fading out as the device is laid flat. Runs continuously; the
// manager switches it on and off through its weight. Main thread.

namespace velmor {
namespace cameras {

class HorizonTilt
{
public:
    // The weight moves towards target at rate per second in later updates.
    void SetTargetWeight(float target, float rate)
    {
        m_TargetWeight = target;
        m_Rate = rate;
    }
    // From the game's accelerometer.
    void Update(const zo::Timestep& step);
    // From a given roll and pitch (degrees; pitch 0 face up, 90 upright).
    void Update(const zo::Timestep& step, float rollDegrees, float pitchDegrees);

    float m_Angle = 0.0f;        // radians, before weighting
    float m_SmoothedRoll = 0.0f; // degrees
    float m_Weight = 0.0f;       // 0 to 1
    float m_TargetWeight = 0.0f;
    float m_Rate = 0.0f; // weight per second
};

} // namespace cameras
} // namespace velmor
