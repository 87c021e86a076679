/*
 * Samples up to two colour sequences at one key time and hands both colours to the inherited quad
 * writer.
 */
#include "zo/particles/BicolourQuadParticles.h"

#include "zo/particles/ParticleMode.h"

#include <cstring>

namespace particles {

void BicolourQuadParticles::UpdateParticle(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer,
                                           const float* position, const float* velocity, float age,
                                           float normalizedAge, const m3g::Transform& B, const m3g::Transform& C)
{
    const float keyTime = m_Mode->GetKeyTime(age, normalizedAge);
    uint8_t colour1[4], colour2[4];
    SampleColour(m_Mode->m_ColorSequence.get(), keyTime, colour1);
    // The second sequence counts only beside a first one; alone it is ignored, and colour2 repeats
    // whatever SampleColour gave for colour1, so the quad has a single colour.
    if (m_Mode->m_ColorSequence && m_Mode->m_SecondColorSequence)
        SampleColour(m_Mode->m_SecondColorSequence.get(), keyTime, colour2);
    else
        std::memcpy(colour2, colour1, 4);
    WriteQuad(k, i, firstVertex, vertexBuffer, position, velocity, age, normalizedAge, B, C, colour1, colour2);
}

} // namespace particles
