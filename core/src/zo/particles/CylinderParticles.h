#pragma once
// Quads stretched along the particle's velocity (sparks, streaks): half as long as the
// second scale component (or the uniform scale, or 0.5) along the motion and as wide as the
// first across it, turned about the motion to face the camera as well as it can. No rotation
// applies; a particle at rest or moving straight at the camera gives a degenerate quad.

#include "zo/particles/QuadParticles.h"

namespace particles {

class CylinderParticles : public QuadParticles
{
public:
    using QuadParticles::QuadParticles;

    void CalculatePolygons(int i, float age, float normalizedAge, float* axis1, float* axis2, float sizeB,
                           float sizeA, const m3g::Transform& B, const m3g::Transform& C, const float* position,
                           const float* velocity) override;
    // The quad sizes negated, without rotation or velocity scaling.
    void GetXYDimensions(int i, float age, float normalizedAge, const float* velocity, float& sizeA,
                         float& sizeB) override;
};

} // namespace particles
