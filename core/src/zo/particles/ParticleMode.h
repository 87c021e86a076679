#pragma once
// How an emitter's particles live and look: lifetime, start rotation and its speed spread,
// draw order, velocity scaling, the render state of the emitter's submesh, and keyframe
// sequences over a particle's life for size, rotation speed, colour (one or two) and the
// texture window. Shared by every emitter built from one definition, across duplicated
// effects; the simulation only reads it (sampling moves the sequences' segment caches, so
// sampling stays on the main thread).

#include "microedition/midp/Object.h"

#include <cstdint>

namespace m3g {
class Appearance;
class Image2D;
class KeyframeSequence;
} // namespace m3g

namespace particles {

class ParticleMode : public midp::Object
{
public:
    ParticleMode();
    ~ParticleMode() override;

    // The time at which the sequences are sampled: normalised age (0 at birth, 1 at death)
    // times 10000 when the mode uses normalised life, else the age in milliseconds.
    float GetKeyTime(float age, float normalizedAge) const
    {
        return m_UseNormalizedParticleLife ? normalizedAge * 10000.0f : age;
    }
    // The factor that velocity scaling applies to both sizes of a particle moving at speed:
    // 1 when scaling is off or the speed reaches the cutoff, else speed / cutoff clamped to
    // [0, 1], squared in mode 2.
    float GetVelocityScale(float speed) const;

    midp::ReferenceCountedPointer<m3g::Appearance> m_Appearance;
    float m_MeanLifetime = 1000.0f;     // ms
    float m_LifetimeDeviation = 100.0f; // ms: a particle lives mean + deviation * (2u - 1), at least 1 ms
    float m_InitialRotation = 0.0f;     // degrees
    float m_InitialRotationDeviation = 0.0f; // degrees, +/-
    float m_RotationSpeedDeviation = 0.0f;   // speed factor 1 + deviation * (2u - 1)
    bool m_Sorted = false;                   // nearest particle drawn first
    bool m_UseNormalizedParticleLife = true;
    uint32_t m_VelocityScalingMode = 0; // 0 off, 1 linear, 2 squared
    float m_VelocityScalingCutoff = 0.0f; // speed at and above which nothing shrinks

    // 1 component (uniform size) or 2 (two sizes).
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_ScaleSequence;
    // 1 component: rotation speed in radians per second.
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_RotationSequence;
    // 4 components each: red, green, blue, alpha in 0..1. The second serves two-colour quads.
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_ColorSequence;
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_SecondColorSequence;
    // 4 components: u, v, width and height of the texture window.
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> m_UVSequence;
    // The part of the texture (u0, v0, u1, v1) where it shows anything: a quad that shows the
    // whole texture in one colour is drawn over this part alone, because the rest of it blends
    // nothing into the frame. The whole texture unless the loader found a smaller part.
    float m_ShapeWindow[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // A particle whose colour alpha is 0 shows nothing (alpha blending, and the colour's alpha
    // multiplied into what is drawn): it is left out of the frame instead of blending nothing
    // over every pixel it covers.
    bool m_ZeroAlphaHides = false;
};

// The smallest window (u0, v0, u1, v1) of an image outside which linear filtering reads only
// texels of alpha 0, whether the texture clamps or repeats; the whole image [0, 1] on an axis
// where a texel of alpha above 0 touches an edge, and false (window untouched) for an image
// without alpha or without its pixels.
bool FindShapeWindow(const m3g::Image2D& image, float window[4]);

// Up to four components of a sequence at a key time; components the sequence does not write
// stay 0.
void SampleSequence(m3g::KeyframeSequence& sequence, float time, float* out);

} // namespace particles
