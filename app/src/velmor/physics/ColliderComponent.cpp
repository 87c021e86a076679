#include "velmor/physics/ColliderComponent.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace velmor {
namespace physics {

using zo::componentsold::Component;

ColliderComponent::~ColliderComponent()
{
    // A collider destroyed while attached takes its shape out of the body first: a compound
    // must never keep the shape of a destroyed collider.
    if (m_RigidBody)
        m_RigidBody->RemoveCollider(zo::componentsold::component_ptr<ColliderComponent>(this));
}

ZO_COMPONENT_TYPE(ColliderComponent, Component, {.creatable = false});

void ColliderComponent::AddRequiredComponents(zo::componentsold::Actor& actor)
{
    Component::AddRequiredComponents(actor);
    actor.AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
}

} // namespace physics
} // namespace velmor
