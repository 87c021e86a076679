/*
 * Builds a quad's two axes from the particle's velocity and its direction from the camera.
 * GetXYDimensions gives the sizes as negative numbers and CalculatePolygons negates them again, so
 * with positive scales axis1 points along the motion. The two signs must be changed together.
 */
#include "zo/particles/CylinderParticles.h"

#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Transform.h"
#include "zo/particles/ParticleMode.h"

#include <cmath>

namespace particles {

void CylinderParticles::GetXYDimensions(int, float age, float normalizedAge, const float*, float& sizeA,
                                        float& sizeB)
{
    sizeA = sizeB = -0.5f;
    if (m3g::KeyframeSequence* scale = m_Mode->m_ScaleSequence.get())
    {
        float s[4];
        SampleSequence(*scale, m_Mode->GetKeyTime(age, normalizedAge), s);
        // Two-component keys hold the width, then the length: (2, 6) gives sizeA -6 and sizeB -2.
        // With any other count the first component serves for both.
        sizeA = -(scale->GetComponentCount() == 2 ? s[1] : s[0]);
        sizeB = -s[0];
    }
}

void CylinderParticles::CalculatePolygons(int, float, float, float* axis1, float* axis2, float sizeB, float sizeA,
                                          const m3g::Transform& B, const m3g::Transform&, const float* position,
                                          const float* velocity)
{
    float camera[3];
    B.GetTranslate(&camera[0], &camera[1], &camera[2]);
    const float d[3] = {position[0] - camera[0], position[1] - camera[1], position[2] - camera[2]};
    const float* v = velocity;
    axis1[0] = v[0];
    axis1[1] = v[1];
    axis1[2] = v[2];
    // Across the motion and the line of sight: the widest face turns to the camera.
    axis2[0] = d[1] * v[2] - d[2] * v[1];
    axis2[1] = d[2] * v[0] - d[0] * v[2];
    axis2[2] = d[0] * v[1] - d[1] * v[0];
    axis1[3] = axis2[3] = 0.0f;
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float across = std::sqrt(axis2[0] * axis2[0] + axis2[1] * axis2[1] + axis2[2] * axis2[2]);
    for (int c = 0; c < 3; ++c)
    {
        // A zero length is not divided by, which would give NaN: a particle at rest keeps two zero
        // axes, and one moving along the line of sight a zero axis2.
        if (speed > 0.0f)
            axis1[c] /= speed;
        if (across > 0.0f)
            axis2[c] /= across;
    }
    const float f = m_Mode->GetVelocityScale(speed);
    for (int c = 0; c < 3; ++c)
    {
        axis1[c] *= -(sizeA * f);
        axis2[c] *= -(sizeB * f);
    }
}

} // namespace particles
