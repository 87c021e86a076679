#pragma once
// Particles drawn as camera-facing quads: four vertices a particle in the effect's shared
// vertex buffer, two triangles in the emitter's index buffer. A quad is sized and rotated by
// the particle mode's sequences, coloured by its colour sequence and textured through its UV
// window; velocity scaling shrinks slow particles.

#include "zo/particles/Particles.h"

namespace particles {

class QuadParticles : public Particles
{
public:
    QuadParticles(int capacity, ParticleMode* mode);
    ~QuadParticles() override;

    int GetVertexCount() const override;
    // A triangle list of 2 x capacity triangles: quad p, v = firstVertex + 4p, is
    // (v, v + 2, v + 1) and (v + 1, v + 2, v + 3).
    m3g::IndexBuffer* CreateIndexBuffer(int firstVertex) const override;
    void UpdateParticle(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer, const float* position,
                        const float* velocity, float age, float normalizedAge, const m3g::Transform& B,
                        const m3g::Transform& C) override;
    // (0, 0, 0, 1) in the quad's four positions.
    void KillParticleInBuffer(int k, int firstVertex, m3g::VertexBuffer* vertexBuffer) override;
    // With a mask (texture-coordinate set 1): (0, 0), (1, 0), (0, 1), (1, 1) in every quad.
    void SetupConstants(int firstVertex, m3g::VertexBuffer* vertexBuffer) override;

    // Corners from the particle position P and the half-axes E1, E2 (4 components each):
    // P + E1 - E2, P + E1 + E2, P - E1 - E2, P - E1 + E2.
    virtual void WritePositions(const float* position, float* corners, const float* axis1, const float* axis2);
    // The half-axes in simulation space. For quads, with the particle's rotation r (advanced
    // here by its rotation speed once more): (a cos r, -a sin r) and (-b sin r, -b cos r) in
    // camera space, mapped by B.
    virtual void CalculatePolygons(int i, float age, float normalizedAge, float* axis1, float* axis2, float sizeB,
                                   float sizeA, const m3g::Transform& B, const m3g::Transform& C, const float* position,
                                   const float* velocity);
    // The two half-sizes: 0.5 without a scale sequence; a two-component sample gives a the
    // second component and b the first. Advances the rotation, then applies velocity scaling.
    virtual void GetXYDimensions(int i, float age, float normalizedAge, const float* velocity, float& sizeA,
                                 float& sizeB);

protected:
    // The quad's corners, then its colours (colour 1 on vertices 1 and 3, colour 2 on 0 and 2)
    // and its texture window.
    void WriteQuad(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer, const float* position,
                   const float* velocity, float age, float normalizedAge, const m3g::Transform& B,
                   const m3g::Transform& C, const uint8_t* colour1, const uint8_t* colour2);
    // Red, green, blue, alpha bytes of a colour sequence at the key time: each channel times
    // 255, truncated; opaque white without a sequence.
    static void SampleColour(m3g::KeyframeSequence* sequence, float keyTime, uint8_t* out);
    // Adds the rotation sequence's speed for this step to the particle's rotation.
    void AdvanceRotation(int i, float keyTime);
};

} // namespace particles
