#pragma once
// On traffic cars: gathers the car's track position and rigid body once the actor joins the
// scene. Its records carry no keys; Update does nothing (the traffic driver calls it after each
// move of the car's track position).

#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace track {

class TrackFollowingComponent : public zo::componentsold::Component
{
public:
    TrackFollowingComponent();
    ~TrackFollowingComponent() override;

    ZO_COMPONENT(TrackFollowingComponent);
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    void Update() {}

    const zo::componentsold::component_ptr<TrackPositionComponent>& GetTrackPosition() const { return m_TrackPosition; }
    const zo::componentsold::component_ptr<physics::RigidBodyComponent>& GetRigidBody() const { return m_RigidBody; }

private:
    zo::componentsold::component_ptr<TrackPositionComponent> m_TrackPosition;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_RigidBody;
};

} // namespace track
} // namespace velmor
