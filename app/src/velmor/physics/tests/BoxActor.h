#pragma once
// Test helper: an actor with one rigid body of one box collider, as the tests build walls,
// barriers, props and cars in code. The body's mass (0: static) and the box's half extents
// are set; its group, place and scene are the test's.

#include "velmor/physics/BoxColliderComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor::physics::test {

struct BoxActor
{
    std::shared_ptr<zo::componentsold::Actor> actor;
    RigidBodyComponent* body; // the actor's
};

inline BoxActor MakeBoxActor(const char16_t* name, float mass, const Vectormath::Aos::Vector3& halfExtents)
{
    using zo::componentsold::Component;
    using zo::componentsold::component_ptr;
    auto actor = std::make_shared<zo::componentsold::Actor>(name);
    auto* body = new RigidBodyComponent();
    actor->AddComponent(component_ptr<Component>(body));
    auto* box = new BoxColliderComponent();
    box->SetHalfExtents(halfExtents);
    actor->AddComponent(component_ptr<Component>(box));
    body->SetMass(mass);
    return {actor, body};
}

} // namespace velmor::physics::test
