/*
 * Packs the game's contact marks into a Bullet contact point's flag word, changing only its own
 * bits so the library's flags survive, and turns the ram bit into response factors for the two
 * sides.
 */
#include "velmor/physics/ContactPointExtras.h"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

namespace velmor {
namespace physics {

void ContactPointExtras::SetCentreOfMass(btManifoldPoint& point, bool on)
{
    if (on)
        point.m_contactPointFlags |= kCentreOfMass;
    else
        point.m_contactPointFlags &= ~kCentreOfMass;
}

bool ContactPointExtras::IsCentreOfMass(const btManifoldPoint& point)
{
    return (point.m_contactPointFlags & kCentreOfMass) != 0;
}

void ContactPointExtras::SetRam(btManifoldPoint& point, bool aRams)
{
    // Both ram bits are cleared before one is set, so a repeated call switches the rammer instead
    // of marking both.
    point.m_contactPointFlags = (point.m_contactPointFlags & ~(kRamByA | kRamByB)) | (aRams ? kRamByA : kRamByB);
}

bool ContactPointExtras::HasAny(const btManifoldPoint& point)
{
    return (point.m_contactPointFlags & kAll) != 0;
}

void ContactPointExtras::GetFactors(const btManifoldPoint& point, const RamResponse& response, ResponseFactors& a,
                                    ResponseFactors& b)
{
    a = b = ResponseFactors();
    // With the default response and kRamByA, a gets 1.25, 0, 3 and b gets 0.5, 1, 1; kRamByB swaps
    // them.
    if (point.m_contactPointFlags & kRamByA)
    {
        a = response.rammer;
        b = response.other;
    }
    else if (point.m_contactPointFlags & kRamByB)
    {
        a = response.other;
        b = response.rammer;
    }
}

} // namespace physics
} // namespace velmor
