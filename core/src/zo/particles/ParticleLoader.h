#pragma once
// Builds particle effects from particle definition files (record files, see
// zo::serialization_old): an "Effect" record whose "Children" hold "Emitter" records, each
// with an "EmissionDefinition" and a "ParticleDefinition" child; the particle definition
// holds keyframe sequences for size, rotation, colour and texture window, and the names of
// its textures below "/published/ParticleBaseTextures/". Distances and speeds in the file are
// multiplied by the caller's scale (the emission radius is not).
//
// A set of static functions without state or cache: the caller keeps one prototype per file
// and duplicates it. Loads may run on several loader threads at once, each with a record
// engine of its own; textures come through the object cache given, or the default one.
//
// What the loader cannot use is left out with a line on "particles", never half built: an
// emitter without its two definitions, a keyframe sequence without keyframes, an acceleration
// of fewer than three values (no acceleration), a texture that does not load or is not an
// image (the texture unit stays empty), a "UVs" value of fewer than four numbers (that
// keyframe's window reads 0), and whatever the effect leaves out (see ParticleEffect). A
// record that yields no emitter at all gives a null effect.

#include <boost/intrusive_ptr.hpp>

namespace zo {
namespace m3g {
class ObjectCache;
}
namespace serialization_old {
class Deserializer;
}
} // namespace zo

namespace particles {

class CachedParticleEffect;
class EmissionMode;
class ParticleEffect;
class ParticleMode;

class ParticleLoader
{
public:
    // The effect of an "Effect" record, or null when it yields no emitter.
    static boost::intrusive_ptr<ParticleEffect> DeserializeParticleEffect(
        const zo::serialization_old::Deserializer& effect, float scale, zo::m3g::ObjectCache* cache);
    // Every usable emitter of the record, with its modes.
    static boost::intrusive_ptr<CachedParticleEffect> DeserializeCachedEffect(
        const zo::serialization_old::Deserializer& effect, float scale, zo::m3g::ObjectCache* cache);
    static boost::intrusive_ptr<EmissionMode> DeserializeEmissionMode(const zo::serialization_old::Deserializer& record,
                                                                      float scale);
    // clamp: clamp the base texture instead of repeating it (only without a mask).
    static boost::intrusive_ptr<ParticleMode> DeserializeParticleMode(const zo::serialization_old::Deserializer& record,
                                                                      float scale, bool clamp,
                                                                      zo::m3g::ObjectCache* cache);
    // One new emitter per cached one, in order, then the effect over them; null when the
    // effect keeps no emitter.
    static boost::intrusive_ptr<ParticleEffect> CreateParticleEffect(const CachedParticleEffect& cached);

    // Where texture names in definitions are looked up.
    static constexpr const char16_t* kTextureFolder = u"/published/ParticleBaseTextures/";
};

} // namespace particles
