#pragma once
// A particle effect: a mesh with one submesh per emitter over one vertex buffer that all its
// emitters share (positions, colours, texture coordinates and, when some emitter has a mask
// texture, a second constant set of them). The renderer's pre-render step runs every
// emitter's simulation at the time of the effect's last animation pass, in the effect's local
// space, or in world space when the mesh uses a world-space transform.
//
// Emitters the effect cannot draw are left out with a line on "particles": one without a
// pool (an unknown particle type), without a particle or emission mode, or one whose vertices
// would pass what 16-bit indices address (16384 particles in all).
//
// Main thread only, like the renderer that drives it. Duplication through the scene graph
// yields a plain mesh; effects are copied by building new emitters (Emitter::CreateEmitter).

#include "microedition/m3g/Mesh.h"

#include <vector>

namespace particles {

class Emitter;

class ParticleEffect : public m3g::Mesh
{
public:
    // The vertices of an effect are addressed by 16-bit indices.
    static constexpr int kMaxVertices = 65536;
    static constexpr int kMaxParticles = kMaxVertices / 4;

    // Builds the shared vertex buffer and one submesh per usable emitter, in order; the
    // emitters are counted.
    explicit ParticleEffect(const midp::array<Emitter*>& emitters);
    ~ParticleEffect() override;

    // Stores the time (ms) for the next pre-render; the mesh's own post-animation is not run.
    void PostAnimate(int worldTime) override;
    // Simulates every emitter. camera is the camera's world transform; a perspective
    // projection gives the near fade the camera's lens (a zoomed camera sees particles larger).
    void PreRender(const m3g::Transform* camera, const m3g::Transform* projection) override;
    // The same after the effect's world transform becomes world (a mesh placed by a component).
    void PreRender(const m3g::Transform* camera, const m3g::Transform* projection,
                   const Vectormath::Aos::Matrix4& world) override;

    // One draw per emitter, never joined with another that shares its appearance: each
    // emitter's index buffer carries its own drawn count, frame by frame.
    int GetDrawCount() const override;
    bool GetDrawInformation(int i, m3g::IndexBuffer*& indexBuffer, m3g::AppearanceBase*& appearance) const override;

    int GetEmitterCount() const { return static_cast<int>(m_Emitters.size()); }
    Emitter* GetEmitter(int i) const { return m_Emitters[static_cast<size_t>(i)].get(); }
    // Where emitter i's vertices start in the shared vertex buffer.
    int GetFirstVertex(int i) const { return m_FirstVertices[static_cast<size_t>(i)]; }
    int GetAnimationTime() const { return m_AnimationTime; }
    // Every emitter's particles fade out near the camera (Particles::SetNearFade).
    void SetNearFade(bool on);

private:
    void CreateVertexBuffer();

    std::vector<midp::ReferenceCountedPointer<Emitter>> m_Emitters;
    std::vector<int> m_FirstVertices;
    int m_AnimationTime = 0; // ms
};

} // namespace particles
