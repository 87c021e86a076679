/*
 * Looks up two sibling components on its own actor when that actor joins a scene and keeps them
 * for its getters.
 */
#include "velmor/track/TrackFollowingComponent.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;

TrackFollowingComponent::TrackFollowingComponent() = default;

TrackFollowingComponent::~TrackFollowingComponent() = default;

ZO_COMPONENT_TYPE(TrackFollowingComponent, Component, {});

void TrackFollowingComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    Component::OnActorAddedToScene(scene);
    zo::componentsold::Actor* actor = GetOwner();
    if (!actor)
        return;
    // Looked up at this moment only: a component given to the actor later is missing here until
    // the actor joins a scene again.
    m_TrackPosition = component_ptr<TrackPositionComponent>(actor->GetComponent(TrackPositionComponent::Type()));
    m_RigidBody = component_ptr<physics::RigidBodyComponent>(actor->GetComponent(physics::RigidBodyComponent::Type()));
}

} // namespace track
} // namespace velmor
