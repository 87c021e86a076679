#pragma once
// The contact summary every collision event carries: the two bodies (handles without a
// reference), the averaged normal, distance and position over all contact points of the pair,
// up to four distinct points with their normals, and how fast the bodies close along the
// normal. Positions and normals are the library's values on the pair's second body.

#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>

#include <cstdint>

namespace velmor {
namespace physics {

class CollisionInfo
{
public:
    static constexpr int kMaxPoints = 4;

    // |(body's linear velocity - other's) . normal|; 0 when either body is missing.
    void CalculateCollisionRelativeNormalVelocity();
    // Point count 0, normal, distance, velocity and position zero.
    void Clear();

    zo::componentsold::component_ptr<RigidBodyComponent> body;  // receives the event
    zo::componentsold::component_ptr<RigidBodyComponent> other; // the other body of the pair
    Vectormath::Aos::Vector3 normal{0.0f, 0.0f, 0.0f};         // average, not renormalised
    Vectormath::Aos::Vector3 contactPoints[kMaxPoints] = {Vectormath::Aos::Vector3(0.0f), Vectormath::Aos::Vector3(0.0f),
                                                           Vectormath::Aos::Vector3(0.0f), Vectormath::Aos::Vector3(0.0f)};
    Vectormath::Aos::Vector3 contactNormals[kMaxPoints] = {Vectormath::Aos::Vector3(0.0f), Vectormath::Aos::Vector3(0.0f),
                                                            Vectormath::Aos::Vector3(0.0f), Vectormath::Aos::Vector3(0.0f)};
    int32_t pointCount = 0;
    float distance = 0.0f; // average; negative when penetrating
    float relativeNormalVelocity = 0.0f;
    Vectormath::Aos::Vector3 position{0.0f, 0.0f, 0.0f}; // average
};

} // namespace physics
} // namespace velmor
