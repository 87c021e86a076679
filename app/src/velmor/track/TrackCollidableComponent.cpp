/*
 * Carries a prop through rest, flight and removal, with m_Hit as the switch between them. LoadData
 * fills the component handles that the other methods test and use, and adding the actor to the
 * scene subscribes to the body's collision events. OnEvent passes a collision to OnCollisionEnter,
 * which launches the body and sets m_Hit. From then on Update runs the flight clock and
 * UpdateVisibility keeps its hands off, until OnActorReset clears the flag.
 */
#include "velmor/track/TrackCollidableComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <KorvStdC/Random.h>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace physics {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace {

// Stands where the application's shared fast generator will be: seeded from the clock on first
// use, so a fixed clock seed makes the spins repeatable. Main thread.
Korv::StdC::RandomLinearCongruential& Random()
{
    static Korv::StdC::RandomLinearCongruential generator;
    return generator;
}

// A spin drawn uniformly in [-limit, limit], scaled by the hit's strength.
float Spin(float limit, float strength)
{
    // With limit 4, u = 0.75 gives 2 * 4 * 0.75 - 4 = 2, and strength 0.5 halves that to 1. The
    // clamp holds rounding inside the range; limit must not be negative, or its bounds would be
    // the wrong way round.
    const float u = static_cast<float>(Random().RandomDoubleUniform());
    return std::clamp(2.0f * limit * u - limit, -limit, limit) * strength;
}

} // namespace

TrackCollidableComponent::TrackCollidableComponent() = default;

// OnActorAddedToScene hands the events component a raw pointer to this object, so it has to be
// withdrawn here or a later collision would call into a destroyed listener.
TrackCollidableComponent::~TrackCollidableComponent()
{
    // Leaves the body's listeners while the actor still holds them; during the actor's own
    // destruction its events component goes with it.
    if (m_RigidBody && m_RigidBody.LockActor() && m_RigidBody->GetEvents())
        m_RigidBody->GetEvents()->UnregisterEvent(this);
}

ZO_COMPONENT_TYPE(TrackCollidableComponent, general::components::UpdateComponent, {.loads = true});

void TrackCollidableComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    m_TrackPieces.clear();
    const zo::serialization::Array pieces = record.Get<zo::serialization::Array>(u"TrackPieces");
    // Only resolved pieces are kept, which is why AnyPieceShown can dereference each entry without
    // a test.
    for (int i = 0; i < pieces.Size(); ++i)
        if (auto piece = lookup.FindComponent<track::TrackPieceComponent>(pieces.Get<zo::serialization::Object>(i)))
            m_TrackPieces.push_back(piece);

    Actor* actor = GetOwner();
    if (!actor)
        return;
    m_Resettable = component_ptr<zo::componentsold::ResettableComponent>(
        actor->GetComponent(zo::componentsold::ResettableComponent::Type()));
    m_TrackPosition = component_ptr<track::TrackPositionComponent>(actor->GetComponent(track::TrackPositionComponent::Type()));
    m_RigidBody = component_ptr<RigidBodyComponent>(actor->GetComponent(RigidBodyComponent::Type()));
    if (m_TrackPosition)
        m_TrackPosition->track =
            component_ptr<track::TrackComponent>(lookup.FindComponent(u"/track_info", track::TrackComponent::Type()));
    if (m_RigidBody)
    {
        // 46 is 32 + 8 + 4 + 2, so the mask lacks bit 1, the group that untouched props are in.
        m_RigidBody->SetCollisionMask(kMask);
        m_RigidBody->SetCollisionGroup(kGroup);
        m_RigidBody->EnableKinematic();
    }
}

void TrackCollidableComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    UpdateComponent::OnActorAddedToScene(scene);
    if (m_RigidBody && m_RigidBody->GetEvents())
        m_RigidBody->GetEvents()->RegisterEvent(this);
}

void TrackCollidableComponent::OnActivated()
{
    UpdateComponent::OnActivated();
    // Only the first activation passes, so a later one cannot recompute the launch direction from
    // wherever the prop has flown to.
    if (m_Initialised)
        return;
    m_Initialised = true;
    if (!m_TrackPosition)
        return;
    m_TrackPosition->OffTrackExpected = true;
    // Has to run before the spline point is read, so that the tangent belongs to the prop's
    // present place.
    m_TrackPosition->UpdateFromTransformComponent();
    // The track's up direction at the prop: the sideways axis crossed with the tangent.
    const Vector3 t = m_TrackPosition->GetSplinePoint().tangent;
    // The sideways axis is (-t.z, 0, t.x). A level tangent (0, 0, 1) gives (0, 1, 0); a climbing
    // one (0.6, 0.8, 0) gives (-0.48, 0.36, 0), of length 0.6. The result is not normalised, so a
    // steeper track launches more weakly. Without a piece the default, straight up, stays.
    if (m_TrackPosition->GetTrackPiece())
        m_LaunchDirection = Vector3(-t.getX() * t.getY(), t.getX() * t.getX() + t.getZ() * t.getZ(), -t.getZ() * t.getY());
}

void TrackCollidableComponent::OnActorReset()
{
    UpdateComponent::OnActorReset();
    if (m_RigidBody)
    {
        m_RigidBody->SetCollisionMask(kMask);
        m_RigidBody->SetCollisionGroup(kGroup);
        m_RigidBody->EnableKinematic();
    }
    if (m_TrackPosition)
        m_TrackPosition->UpdateFromTransformComponent();
    m_TimeSinceHit = 0.0f;
    m_Hit = false;
    // A prop with pieces is left as it is: m_Hit is clear again, so the next UpdateVisibility
    // settles whether it shows.
    if (m_TrackPieces.empty())
        if (Actor* actor = GetOwner())
            actor->SetEnabled(true);
}

void TrackCollidableComponent::Update(const zo::Timestep& step)
{
    Actor* actor = GetOwner();
    // A disabled actor does not age: the flight clock stands still until it is enabled again.
    if (!m_Hit || !actor || !actor->IsEffectivelyEnabled())
        return;
    if (m_TrackPosition)
        m_TrackPosition->UpdateFromTransformComponent();
    m_TimeSinceHit += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_TimeSinceHit > kFlightSeconds)
    {
        // Group 0 shares no bit with any mask. m_Hit stays set, so UpdateVisibility cannot bring
        // the prop back before a reset.
        if (m_RigidBody)
            m_RigidBody->SetCollisionGroup(0);
        actor->SetEnabled(false);
    }
}

bool TrackCollidableComponent::OnEvent(const zo::Event& event)
{
    // The id test spares other events the cast. The answer is false even when a collision was
    // handled.
    if (event.GetId() == OnCollisionEnterEvent::kId)
        if (auto* enter = dynamic_cast<const OnCollisionEnterEvent*>(&event))
            OnCollisionEnter(*enter);
    return false;
}

void TrackCollidableComponent::OnCollisionEnter(const OnCollisionEnterEvent& event)
{
    const CollisionInfo& info = event.info;
    // Once hit, a prop ignores further contacts, so bumps during the flight neither relaunch it
    // nor restart the clock.
    if (m_Hit || !m_RigidBody || !info.other)
        return;
    const Actor* hitter = info.other->GetOwner();
    if (info.other->GetCollisionGroup() == kGroundGroup && (!hitter || hitter->IsEffectivelyEnabled()))
        return;

    // The body must be dynamic before it gets velocities, since Bullet does not move a kinematic
    // body by them. The active state is forced because a sleeping body would not be simulated, and
    // the unforced setter leaves some states unchanged.
    m_RigidBody->DisableKinematic();
    m_RigidBody->GetRigidBody()->forceActivationState(RigidBodyComponent::kActive);

    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // The sign of the normal velocity does not matter. With a maximum strength of 20, a velocity
    // of -5 gives 0.25; launch speeds from 2 to 10 then give 2 + 0.25 * 8 = 4. Even the faintest
    // hit launches at the minimum speed.
    const float strength =
        std::clamp(std::fabs(info.relativeNormalVelocity) / tweaks.CollisionsTrackCollidablesMaxCollisionStrength, 0.0f, 1.0f);
    const float launchSpeed = tweaks.CollisionsTrackCollidablesMinLaunchSpeed +
                              strength * (tweaks.CollisionsTrackCollidablesMaxLaunchSpeed -
                                          tweaks.CollisionsTrackCollidablesMinLaunchSpeed);
    m_RigidBody->SetLinearVelocity(info.other->GetLinearVelocity() + m_LaunchDirection * launchSpeed);
    const float yaw = Spin(tweaks.CollisionsTrackCollidablesMaxYawSpeed, strength);
    // One draw serves both pitch and roll, so the two are equal; yaw has its own.
    const float pitchRoll = Spin(tweaks.CollisionsTrackCollidablesMaxPitchRollSpeed, strength);
    m_RigidBody->SetAngularVelocity(Vector3(pitchRoll, yaw, pitchRoll));
    m_RigidBody->SetDamping(kFlightDamping, kFlightDamping);
    m_Hit = true;
}

void TrackCollidableComponent::Reset()
{
    if (!m_Hit)
        return;
    // The pose is restored before the snap, so that the prop is set on the road at its own place
    // and not where it landed. Without a track or scene only this first step happens.
    if (m_Resettable)
        m_Resettable->Reset();
    // The race scene that holds the track puts the prop back on the road.
    track::TrackComponent* trackComponent = m_TrackPosition ? m_TrackPosition->track.get() : nullptr;
    const track::TrackScene* scene = trackComponent ? trackComponent->GetScene() : nullptr;
    if (Actor* actor = GetOwner(); actor && scene)
        track::SpecialObjectManager::SnapToTrack(actor->shared_from_this(), scene);
}

bool TrackCollidableComponent::AnyPieceShown() const
{
    // One shown piece is enough; its road mesh, the mesh's parents and its actor must all be
    // showing. A prop without pieces gets false.
    for (const auto& piece : m_TrackPieces)
    {
        const zo::componentsold::m3g::MeshComponent* road = piece->GetMesh().get();
        const Actor* actor = road ? road->GetOwner() : nullptr;
        if (actor && actor->IsEffectivelyEnabled() && road->IsVisible() && road->IsParentVisible())
            return true;
    }
    return false;
}

void TrackCollidableComponent::UpdateVisibility()
{
    Actor* actor = GetOwner();
    if (m_Hit || !actor)
        return;
    const bool shown = AnyPieceShown();
    if (shown != actor->IsEnabled())
        actor->SetEnabled(shown);
}

} // namespace physics
} // namespace velmor
