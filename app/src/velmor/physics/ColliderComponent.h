#pragma once
// The base of the components that give a rigid body its collision geometry. A collider sits
// on the body's actor or any descendant; when the body enters the physics world it puts every
// collider's shape into its compound at the collider's pose relative to the body. Colliders
// own their shapes; a body takes a collider's shape out of its compound when it lets go of it.

#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/Component.h"

class btCollisionShape;

namespace velmor {
namespace physics {

class ColliderComponent : public zo::componentsold::Component
{
public:
    ~ColliderComponent() override;

    // "ColliderComponent": abstract, no factory, no deserializer.
    ZO_COMPONENT(ColliderComponent);

    // A transform component on the actor.
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    // The shape to put into the body's compound; null while the collider has none yet.
    virtual btCollisionShape* GetCollisionShape() = 0;

    void OnAddedToRigidBody(RigidBodyComponent& body) { m_RigidBody = &body; }
    void OnRemovedFromRigidBody() { m_RigidBody = nullptr; }
    RigidBodyComponent* GetRigidBody() const { return m_RigidBody; }

protected:
    ColliderComponent() = default;

private:
    RigidBodyComponent* m_RigidBody = nullptr; // not owned; null while unattached
};

} // namespace physics
} // namespace velmor
