#include "velmor/cameras/HorizonTilt.h"

#include "velmor/car/GameAccelerometer.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace cameras {

void HorizonTilt::Update(const zo::Timestep& step)
{
    const car::GameAccelerometer* accelerometer = car::GameAccelerometer::GetGameAccelerometer();
    Update(step, accelerometer ? accelerometer->GetRoll() : 0.0f, accelerometer ? accelerometer->GetPitch() : 0.0f);
}

void HorizonTilt::Update(const zo::Timestep& step, float rollDegrees, float pitchDegrees)
{
    const float dt = static_cast<float>(step.m_Milliseconds) / 1000.0f;
    if (m_TargetWeight > m_Weight)
        m_Weight = std::min(m_Weight + m_Rate * dt, m_TargetWeight);
    else if (m_TargetWeight < m_Weight)
        m_Weight = std::max(m_Weight - m_Rate * dt, m_TargetWeight);

    // After one second the smoothed roll has covered 99.99 % of a step change.
    m_SmoothedRoll += (rollDegrees - m_SmoothedRoll) * (1.0f - std::pow(0.0001f, dt));
    // The previous angle is fed back: a second low-pass stage.
    float a = m_Angle * 57.29577951308232f * 0.7f + m_SmoothedRoll * 0.3f;
    while (a > 180.0f)
        a -= std::max(a / 360.0f, 1.0f) * 360.0f;
    while (a < -180.0f)
        a += std::max(-a / 360.0f, 1.0f) * 360.0f;
    // Full tilt held upright, none lying face up or face down.
    const float f = pitchDegrees / 90.0f;
    const float factor = f <= 1.0f ? f : 2.0f - f;
    m_Angle = a * 3.14159265f / 180.0f * factor;
}

} // namespace cameras
} // namespace velmor
