#pragma once
// Camera-facing quads with a colour gradient across them: the colour sequence colours the
// corners on the + axis-2 side, the second colour sequence the others (the first colour
// again when there is no second sequence).

#include "zo/particles/QuadParticles.h"

namespace particles {

class BicolourQuadParticles : public QuadParticles
{
public:
    using QuadParticles::QuadParticles;

    void UpdateParticle(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer, const float* position,
                        const float* velocity, float age, float normalizedAge, const m3g::Transform& B,
                        const m3g::Transform& C) override;
};

} // namespace particles
