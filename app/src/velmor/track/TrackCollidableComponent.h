#pragma once
// A loose prop along the track (cone, barrier, sign): its rigid body stays put, kinematic, until
// a race car (or a traffic car that has turned dynamic) hits it. The first hit launches it up
// the track's up direction and spins it, in proportion to how hard it was hit, on top of the
// hitter's velocity; five seconds later it leaves play (group 0, actor disabled) until the
// track's props are reset. While untouched it is shown only when one of the track pieces it
// belongs to is shown, so the culler hides props with their pieces.
//
// Records ("TrackCollidableComponent"): "TrackPieces", references to the pieces it stands on
// (unresolved ones left out). It finds the track at "/track_info". Updates in the "Default"
// layer, once per frame; collision events arrive from inside the physics step. Main thread.
// It belongs to the track's library (it stands on the track's pieces) and keeps its name in
// velmor::physics.

#include "general/components/UpdateComponent.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/IEventListener.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

namespace zo {
namespace componentsold {
class ResettableComponent;
}
} // namespace zo

namespace velmor {
namespace physics {

template <int Id, const char16_t* Name>
class CollisionEvent;
extern const char16_t _OnCollisionEnterEventName[];

class TrackCollidableComponent : public general::components::UpdateComponent, public zo::IEventListener
{
public:
    // Group and mask of an untouched prop: it meets race cars, dynamic traffic, the walls and
    // roadblock parts, but not the ground it stands on or other props.
    static constexpr int16_t kGroup = 1;
    static constexpr int16_t kMask = 46;
    // A hit by the ground does not count.
    static constexpr int16_t kGroundGroup = 8;
    static constexpr float kFlightSeconds = 5.0f;
    static constexpr float kFlightDamping = 0.4f;

    TrackCollidableComponent();
    ~TrackCollidableComponent() override;

    ZO_COMPONENT(TrackCollidableComponent);
    // The pieces, the track, the actor's resettable, track-position and rigid-body components;
    // then the body goes to mask 46, group 1, kinematic.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    // Listens to the body's collision events.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    // Untouched again: kinematic, group 1, mask 46, clock at 0; a prop of no piece is enabled.
    void OnActorReset() override;
    // The first time: its track position and the launch direction.
    void OnActivated() override;
    // The flight clock, while hit and enabled; out of play after kFlightSeconds.
    void Update(const zo::Timestep& step) override;

    bool OnEvent(const zo::Event& event) override;
    void OnCollisionEnter(const CollisionEvent<1075, _OnCollisionEnterEventName>& event);

    // A hit prop goes back to its loaded pose and onto the track surface; an untouched one is
    // left alone.
    void Reset();
    // An untouched prop is shown exactly when one of its pieces is.
    void UpdateVisibility();

    bool IsHit() const { return m_Hit; }
    float GetTimeSinceHit() const { return m_TimeSinceHit; }
    const Vectormath::Aos::Vector3& GetLaunchDirection() const { return m_LaunchDirection; }

private:
    bool AnyPieceShown() const;

    bool m_Initialised = false;
    zo::componentsold::component_ptr<zo::componentsold::ResettableComponent> m_Resettable;
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
    korvstl::vector<zo::componentsold::component_ptr<track::TrackPieceComponent>> m_TrackPieces;
    zo::componentsold::component_ptr<RigidBodyComponent> m_RigidBody;
    Vectormath::Aos::Vector3 m_LaunchDirection{0.0f, 1.0f, 0.0f};
    bool m_Hit = false;
    float m_TimeSinceHit = 0.0f; // seconds
};

} // namespace physics
} // namespace velmor
