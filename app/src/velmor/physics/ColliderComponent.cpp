#include "velmor/physics/ColliderComponent.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace velmor {
namespace physics {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

ColliderComponent::~ColliderComponent()
{
    // A collider destroyed while attached takes its shape out of the body first: a compound
    // must never keep the shape of a destroyed collider.
    if (m_RigidBody)
        m_RigidBody->RemoveCollider(zo::componentsold::component_ptr<ColliderComponent>(this));
}

const ComponentType& ColliderComponent::Type()
{
    static const ComponentType type(u"ColliderComponent", &Component::Type(), nullptr, nullptr, false);
    return type;
}

void ColliderComponent::AddRequiredComponents(zo::componentsold::Actor& actor)
{
    Component::AddRequiredComponents(actor);
    actor.AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
}

} // namespace physics
} // namespace velmor
