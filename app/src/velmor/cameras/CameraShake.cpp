/*
 * Runs the shake as a countdown: StartShake resets it, and OnUpdate draws random offsets within a
 * shrinking range until the time is up.
 */
#include "velmor/cameras/CameraShake.h"

#include "zo/Timer.h"

namespace velmor {
namespace cameras {

// All bits set: the generator's clock seed, which the process-wide seed override fixes for
// reproducible runs.
CameraShake::CameraShake() : m_Random(0xFFFFFFFFu) {}

void CameraShake::StartShake(float amplitude, float seconds)
{
    m_Progress.mStart = 0.0f;
    m_Progress.mTarget = 1.0f;
    m_Progress.mType = InterpolationType::SmoothStep;
    m_Progress.mElapsed = 0;
    // Zero seconds gives duration 0, so the next update ends the shake without an offset.
    m_Progress.mDuration = static_cast<int32_t>(seconds * 1000.0f);
    m_Amplitude = amplitude;
    m_Running = true;
}

void CameraShake::OnUpdate(const zo::Timestep& step)
{
    if (!m_Running)
        return;
    m_Progress.AddTime(step.m_Milliseconds);
    if (m_Progress.mElapsed < m_Progress.mDuration)
    {
        // Amplitude 0.5 halfway through leaves a fade of 0.25, so both offsets fall between -0.25
        // and 0.25.
        const double fade = static_cast<double>(m_Amplitude) * (1.0 - static_cast<double>(m_Progress.GetValue()));
        m_OffsetX = static_cast<float>((2.0 * m_Random.RandomDoubleUniform() - 1.0) * fade);
        m_OffsetY = static_cast<float>((2.0 * m_Random.RandomDoubleUniform() - 1.0) * fade);
        return;
    }
    m_Running = false;
    m_OffsetX = m_OffsetY = m_OffsetZ = 0.0f;
}

} // namespace cameras
} // namespace velmor
