#pragma once
// What a race car's driver hands on to the race when the car touches something or is wrecked:
// positional one-shot sounds away from the car's own sound component (a prop's clunk, a scrape,
// the busted stings) and the race's particle-effect pools, with effects placed on the car. The
// car's own sounds (collisions, power-up hits, voice lines) go to its CarSoundComponent. The
// driver decides what plays and where; the race that builds the car installs the feedback that
// plays it. Without one (front-end cars, tests of the driving) nothing is played. Every
// operation does nothing by default.
//
// Main thread, inside the physics step (effects also from the frame update).

#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <cstdint>

namespace velmor {
namespace car {

class CarFeedback
{
public:
    virtual ~CarFeedback() = default;

    // A positional fire-and-forget sound ("effects/collisions/cone", "effects/collisions/scrape").
    virtual void PlayOneShot(const zo::String& /*event*/, const Vectormath::Aos::Vector3& /*position*/) {}

    // The race's effect pools: count instances of a file made while the race loads.
    virtual void AllocateEffect(const zo::String& /*file*/, uint32_t /*count*/) {}
    // An instance from the file's pool, placed at placement (world) and riding with the car
    // from there; its first emitter turned by emitterRotation.
    virtual void InstanceEffect(const zo::String& /*file*/, bool /*worldSpace*/,
                                const Vectormath::Aos::Matrix4& /*placement*/,
                                const Vectormath::Aos::Quat& /*emitterRotation*/)
    {
    }
};

} // namespace car
} // namespace velmor
