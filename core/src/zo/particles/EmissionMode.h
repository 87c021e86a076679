#pragma once
// Where and how fast an emitter's particles start: the emission rate, the start volume, the
// start speed and direction, an optional constant acceleration and burst emission. Shared by
// every emitter built from one definition; the simulation only reads it, while the game may
// change the rate between frames.

#include "microedition/m3g/Transformable.h"

#include <cstdint>
#include <memory>

namespace midp {
class JRandom;
}

namespace particles {

class EmissionMode : public m3g::Transformable
{
public:
    EmissionMode();
    ~EmissionMode() override;

    m3g::Object3D* NewInstance() const override;
    // 0: emission modes have no class id of their own.
    int GetM3GUniqueClassID() const override;

    // Three floats (units per second squared) copied into storage of its own, made on first
    // use; null frees it.
    void SetAcceleration(const float* xyz);
    // Three floats, or null when there is no acceleration.
    const float* GetAcceleration() const { return m_Acceleration.get(); }

    // (x, y, z, 1) inside the start volume; draws three numbers, and only when the radius is
    // positive. z follows the cosine of the same angle as x, so the volume is not a ball.
    void GetParticleStartPosition(midp::JRandom& random, float* out) const;
    // (0, speed, 0, 0) tilted about x by the emission angle and spun about y by a random angle;
    // draws speed, tilt and spin in that order.
    void GetParticleStartVelocity(midp::JRandom& random, float* out) const;

    float m_EmissionRate = 1.0f;           // particles per second; 0 or less emits nothing
    float m_InitialSpeed = 1.0f;           // units per second
    float m_InitialSpeedDeviation = 0.1f;  // added speed: u * deviation, u in [0, 1)
    float m_EmissionRadius = 0.0f;         // 0 starts every particle at the emitter's origin
    float m_EmissionAngle = 10.0f;         // degrees away from +y
    float m_EmissionAngleDeviation = 10.0f; // the angle varies by +/- this many degrees
    bool m_Burst = false;                  // each slot is used once until the emitter resets
    uint32_t m_BurstDelay = 0;             // whole seconds the burst's budget starts ahead

private:
    std::unique_ptr<float[]> m_Acceleration;
};

} // namespace particles
