#pragma once
// The screen shake: a random sideways and up-and-down offset of the blended camera that dies
// away over the shake's time along a smoothstep. The manager rotates the offset into the
// camera's frame (x along its right axis, y along its up axis). Main thread.

#include "velmor/ui/Interpolator.h"
#include "zo/Forward.h"

#include <KorvStdC/Random.h>

namespace velmor {
namespace cameras {

class CameraShake
{
public:
    CameraShake();

    // Restarts at full amplitude (world units) for seconds (whole milliseconds).
    void StartShake(float amplitude, float seconds);
    // A new offset every substep while running; exactly 0 once the time is up.
    void OnUpdate(const zo::Timestep& step);

    bool m_Running = false;
    Korv::StdC::RandomLinearCongruential m_Random;
    Interpolator<float> m_Progress; // 0 to 1 over the shake's time
    float m_Amplitude = 0.0f;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    float m_OffsetZ = 0.0f; // always 0
};

} // namespace cameras
} // namespace velmor
