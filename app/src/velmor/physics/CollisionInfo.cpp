/*
 * Derives the closing speed of a body pair and resets the contact summary; Clear leaves both body
 * handles and the stored points alone, so pointCount alone tells how many points count.
 */
#include "velmor/physics/CollisionInfo.h"

#include "velmor/physics/RigidBodyComponent.h"

#include <cmath>

namespace velmor {
namespace physics {

void CollisionInfo::CalculateCollisionRelativeNormalVelocity()
{
    if (!body || !other)
    {
        relativeNormalVelocity = 0.0f;
        return;
    }
    // The sign is dropped: closing at 5 and parting at 5 both give 5.
    relativeNormalVelocity = std::fabs(dot(body->GetLinearVelocity() - other->GetLinearVelocity(), normal));
}

void CollisionInfo::Clear()
{
    pointCount = 0;
    normal = Vectormath::Aos::Vector3(0.0f);
    distance = 0.0f;
    relativeNormalVelocity = 0.0f;
    position = Vectormath::Aos::Vector3(0.0f);
}

} // namespace physics
} // namespace velmor
