#pragma once
// The parsed form of a particle definition: per emitter, in order, its particle count and
// type and its two modes. Every effect built from it shares the modes.

#include "microedition/midp/ReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace particles {

class EmissionMode;
class ParticleMode;

class CachedParticleEffect : public midp::ReferenceCounted
{
public:
    struct CachedEmitter
    {
        uint32_t m_ParticleCount = 0;
        uint32_t m_ParticleType = 0;
        midp::ReferenceCountedPointer<ParticleMode> m_ParticleMode;
        midp::ReferenceCountedPointer<EmissionMode> m_EmissionMode;
    };

    CachedParticleEffect();
    ~CachedParticleEffect() override;

    std::vector<CachedEmitter> m_Emitters;
};

} // namespace particles
