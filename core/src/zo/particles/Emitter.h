#pragma once
// One emitter of an effect: a pool of particles of one quad kind, the emission mode it shares
// with every emitter built from the same definition, its own random generator and an
// animation controller that maps the effect's time to the emitter's. The game stops and
// restarts an effect by clearing and setting m_Emitting (together with the shared emission
// rate) between frames.

#include "microedition/m3g/Transformable.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace m3g {
class AnimationController;
class Transform;
class VertexBuffer;
} // namespace m3g
namespace midp {
class JRandom;
}

namespace particles {

class EmissionMode;
class ParticleMode;
class Particles;

class Emitter : public m3g::Transformable
{
public:
    // Particle types: the quad kind of the pool.
    static constexpr uint32_t QUADS = 0;
    static constexpr uint32_t QUADS_ALT = 1; // drawn as plain quads too
    static constexpr uint32_t CYLINDERS = 2; // quads stretched along the velocity
    static constexpr uint32_t BICOLOUR_QUADS = 4;

    // A new emitter with a pool of count particles of the type (no pool for any other type),
    // a generator seeded from the clock and a fresh controller; both modes are counted.
    static boost::intrusive_ptr<Emitter> CreateEmitter(uint32_t type, int count, ParticleMode* particleMode,
                                                       EmissionMode* emissionMode);
    ~Emitter() override;

    // An emitter with no pool, controller, emission mode or generator: duplication copies only
    // the transformable part, and effects are copied with CreateEmitter instead.
    m3g::Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    // One step at the controller's position for the world time (ms).
    void Update(int worldTime, int firstVertex, m3g::VertexBuffer* vertexBuffer, const m3g::Transform& A,
                const m3g::Transform& B, const m3g::Transform& C);
    // Kills every particle; the next step starts the emission (and the burst) anew.
    void Reset(int firstVertex, m3g::VertexBuffer* vertexBuffer);
    void SetupConstants(int firstVertex, m3g::VertexBuffer* vertexBuffer);

    uint32_t GetParticleType() const { return m_ParticleType; }
    // Null for an unknown particle type.
    Particles* GetParticles() const { return m_Particles.get(); }
    // The pool's mode, or null without a pool.
    ParticleMode* GetParticleMode() const;
    EmissionMode* GetEmissionMode() const { return m_EmissionMode.get(); }
    midp::JRandom* GetRandom() const { return m_Random.get(); }
    m3g::AnimationController* GetAnimationController() const { return m_AnimationController.get(); }

    // False: no particle starts; live ones run out.
    bool m_Emitting = true;

private:
    Emitter();
    Emitter(uint32_t type, int count, ParticleMode* particleMode, EmissionMode* emissionMode);

    uint32_t m_ParticleType = 0;
    midp::ReferenceCountedPointer<Particles> m_Particles;
    midp::ReferenceCountedPointer<m3g::AnimationController> m_AnimationController;
    midp::ReferenceCountedPointer<EmissionMode> m_EmissionMode;
    midp::ReferenceCountedPointer<midp::JRandom> m_Random;
};

} // namespace particles
