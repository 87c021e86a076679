/*
 * Builds and destroys the cached definition where both mode types held by its counted pointers are
 * complete.
 */
#include "zo/particles/CachedParticleEffect.h"

#include "zo/particles/EmissionMode.h"
#include "zo/particles/ParticleMode.h"

namespace particles {

CachedParticleEffect::CachedParticleEffect() = default;
CachedParticleEffect::~CachedParticleEffect() = default;

} // namespace particles
