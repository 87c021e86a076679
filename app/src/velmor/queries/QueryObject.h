#pragma once
// One actor's side of a track object query: the actor (weakly), its transform and rigid body,
// and where the other actor is and how it moves relative to it. Both sides' local values are
// expressed in the query's first actor's frame.

#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

#include <memory>
#include <Vectormath/Aos.h>

namespace velmor {
namespace queries {

class QueryObject
{
public:
    explicit QueryObject(const std::shared_ptr<zo::componentsold::Actor>& actor);

    // The relative velocity along the first actor's forward axis (its -Z).
    float GetRelativeVelocityLocalForward() const { return -localRelativeVelocity.getZ(); }

    std::weak_ptr<zo::componentsold::Actor> actor;
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> transform;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> rigidBody;
    Vectormath::Aos::Vector3 relativeVelocity{0.0f, 0.0f, 0.0f};      // world: the other's minus this one's
    Vectormath::Aos::Vector3 localRelativeVelocity{0.0f, 0.0f, 0.0f}; // in the first actor's frame
    Vectormath::Aos::Vector3 localRelativePosition{0.0f, 0.0f, 0.0f}; // in the first actor's frame
};

} // namespace queries
} // namespace velmor
