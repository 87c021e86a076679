/*
 * Keeps an emitter's start settings and turns numbers drawn from the caller's generator into start
 * positions and velocities. Both functions write four floats and leave the mode unchanged, so the
 * number and order of their draws decide what later particles get from the same generator.
 */
#include "zo/particles/EmissionMode.h"

#include "microedition/m3g/Transform.h"
#include "microedition/midp/JRandom.h"

#include <cmath>
#include <numbers>

namespace particles {

EmissionMode::EmissionMode() = default;
EmissionMode::~EmissionMode() = default;

m3g::Object3D* EmissionMode::NewInstance() const
{
    return new EmissionMode();
}

int EmissionMode::GetM3GUniqueClassID() const
{
    return 0;
}

void EmissionMode::SetAcceleration(const float* xyz)
{
    if (!xyz)
    {
        m_Acceleration.reset();
        return;
    }
    // The array is reused, so a pointer from GetAcceleration stays valid until null is set.
    if (!m_Acceleration)
        m_Acceleration = std::make_unique<float[]>(3);
    for (int i = 0; i < 3; ++i)
        m_Acceleration[i] = xyz[i];
}

void EmissionMode::GetParticleStartPosition(midp::JRandom& random, float* out) const
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    // Put this way round, the test also returns for a NaN radius, before any number is drawn.
    if (!(m_EmissionRadius > 0.0f))
        return;
    const float u1 = random.NextFloat();
    const float u2 = random.NextFloat();
    const float u3 = random.NextFloat();
    // The angles are formed in double precision and rounded, as the engine always did.
    const float theta = static_cast<float>(2.0 * u1 * std::numbers::pi);
    const float phi = static_cast<float>((u2 - 0.5) * std::numbers::pi);
    const float rho = u3 * m_EmissionRadius;
    const float s = rho * std::sin(phi);
    out[0] = s * std::cos(theta);
    out[1] = s * std::sin(theta);
    out[2] = rho * std::cos(theta);
}

void EmissionMode::GetParticleStartVelocity(midp::JRandom& random, float* out) const
{
    const float speed = m_InitialSpeed + random.NextFloat() * m_InitialSpeedDeviation;
    const float tilt = random.NextFloat();
    const float spin = random.NextFloat();
    m3g::Transform t;
    // Post-multiplied, so the tilt below acts on the vector first and this spin second. With the
    // default angle and deviation of 10, a tilt draw of 0.75 leans the velocity by 10 + 0.5 * 10 =
    // 15 degrees.
    t.PostRotate((2.0f * spin - 1.0f) * 180.0f, 0.0f, 1.0f, 0.0f);
    t.PostRotate(m_EmissionAngle + (2.0f * tilt - 1.0f) * m_EmissionAngleDeviation, 1.0f, 0.0f, 0.0f);
    out[0] = 0.0f;
    out[1] = speed;
    out[2] = 0.0f;
    out[3] = 0.0f;
    t.TransformVector(out);
}

} // namespace particles
