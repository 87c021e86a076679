/*
 * Fills one side of a query: the actor's transform and rigid body are looked up once, at
 * construction, so a component gained afterwards is not picked up.
 */
#include "velmor/queries/QueryObject.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace velmor {
namespace queries {

using zo::componentsold::component_ptr;
using zo::componentsold::transforms::TransformComponent;

QueryObject::QueryObject(const std::shared_ptr<zo::componentsold::Actor>& actor) : actor(actor)
{
    // With no actor both component pointers stay empty and the vectors stay zero.
    if (!actor)
        return;
    transform = component_ptr<TransformComponent>(actor->GetComponent(TransformComponent::Type()));
    rigidBody = component_ptr<physics::RigidBodyComponent>(actor->GetComponent(physics::RigidBodyComponent::Type()));
}

} // namespace queries
} // namespace velmor
