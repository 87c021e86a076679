/*
 * Ties a pool of particles to its emission mode, random generator and clock. Update turns the
 * world time into the controller's time and passes it, with this emitter, to the pool, which does
 * the stepping. The pool is null for an unknown type, and Reset, SetupConstants and
 * GetParticleMode allow for that.
 */
#include "zo/particles/Emitter.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/Constants.h"
#include "microedition/midp/JRandom.h"
#include "zo/particles/BicolourQuadParticles.h"
#include "zo/particles/CylinderParticles.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/ParticleMode.h"
#include "zo/particles/QuadParticles.h"

namespace particles {

namespace {

// Gives a new pool that the caller must take over, or null for type 3 and anything above 4.
Particles* MakeParticles(uint32_t type, int count, ParticleMode* mode)
{
    switch (type)
    {
    case Emitter::QUADS:
    case Emitter::QUADS_ALT: return new QuadParticles(count, mode);
    case Emitter::CYLINDERS: return new CylinderParticles(count, mode);
    case Emitter::BICOLOUR_QUADS: return new BicolourQuadParticles(count, mode);
    default: return nullptr;
    }
}

} // namespace

boost::intrusive_ptr<Emitter> Emitter::CreateEmitter(uint32_t type, int count, ParticleMode* particleMode,
                                                     EmissionMode* emissionMode)
{
    return new Emitter(type, count, particleMode, emissionMode);
}

Emitter::Emitter() = default;

Emitter::Emitter(uint32_t type, int count, ParticleMode* particleMode, EmissionMode* emissionMode)
    : m_ParticleType(type), m_Particles(MakeParticles(type, count, particleMode)),
      m_AnimationController(new m3g::AnimationController()), m_EmissionMode(emissionMode),
      m_Random(new midp::JRandom())
{
    if (m_Particles)
        m_Particles->SetEmitter(this);
}

Emitter::~Emitter()
{
    // The pool is reference counted and may outlive this emitter, so its pointer back is cleared
    // here. The comparison leaves the pointer alone when the pool has since been given to another
    // emitter.
    if (m_Particles && m_Particles->GetEmitter() == this)
        m_Particles->SetEmitter(nullptr);
}

m3g::Object3D* Emitter::NewInstance() const
{
    return new Emitter();
}

int Emitter::GetM3GUniqueClassID() const
{
    return m3g::classid::PARTICLE_EMITTER;
}

// Needs both a pool and a controller, so it is meant for emitters made by CreateEmitter with a
// known type.
void Emitter::Update(int worldTime, int firstVertex, m3g::VertexBuffer* vertexBuffer, const m3g::Transform& A,
                     const m3g::Transform& B, const m3g::Transform& C)
{
    const float t = m_AnimationController->GetPosition(worldTime);
    m_Particles->Update(t, firstVertex, vertexBuffer, A, B, C, *this);
}

void Emitter::Reset(int firstVertex, m3g::VertexBuffer* vertexBuffer)
{
    if (!m_Particles)
        return;
    m_Particles->KillAll(firstVertex, vertexBuffer);
    // A burst uses each slot only once, so killing the particles is not enough to let it fire
    // again.
    m_Particles->ResetBurst();
}

void Emitter::SetupConstants(int firstVertex, m3g::VertexBuffer* vertexBuffer)
{
    if (m_Particles)
        m_Particles->SetupConstants(firstVertex, vertexBuffer);
}

ParticleMode* Emitter::GetParticleMode() const
{
    return m_Particles ? m_Particles->GetParticleMode() : nullptr;
}

} // namespace particles
