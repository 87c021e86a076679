#include "zo/particles/ParticleMode.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <algorithm>

namespace particles {

ParticleMode::ParticleMode() = default;
ParticleMode::~ParticleMode() = default;

float ParticleMode::GetVelocityScale(float speed) const
{
    if (m_VelocityScalingMode == 0 || !(speed < m_VelocityScalingCutoff))
        return 1.0f;
    float f = std::max(std::min(speed / m_VelocityScalingCutoff, 1.0f), 0.0f);
    if (m_VelocityScalingMode == 2)
        f *= f;
    return f;
}

void SampleSequence(m3g::KeyframeSequence& sequence, float time, float* out)
{
    // Sampling into buffers on the stack keeps the per-particle path free of allocations.
    std::fill_n(out, 4, 0.0f);
    const int components = sequence.GetComponentCount();
    if (components <= 4)
    {
        sequence.Sample(time, 0, out);
    }
    else if (components <= 16)
    {
        float values[16] = {};
        sequence.Sample(time, 0, values);
        std::copy_n(values, 4, out);
    }
}

} // namespace particles
