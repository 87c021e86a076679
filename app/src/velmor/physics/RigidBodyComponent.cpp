/*
 * Ties one of the library's rigid bodies to an actor: colliders from the actor's tree become child
 * shapes of a compound, and the simulated pose is written back to the actor's transform through
 * the motion state. Entering the world attaches the colliders, measures the swept-collision box,
 * places the body where the actor stands and writes its collision filter, in that order. After
 * that the body's pose leads and the actor follows, except on a reset, which copies the actor's
 * pose into the body. Setters that move the body end by syncing the motion state, and pushes wake
 * it first.
 */
#include "velmor/physics/RigidBodyComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/physics/BoxColliderComponent.h"
#include "velmor/physics/BulletMath.h"
#include "velmor/physics/ColliderComponent.h"
#include "velmor/physics/Log.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <algorithm>
#include <cfloat>

namespace velmor {
namespace physics {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::transforms::TransformComponent;

// Writes the simulated pose into the actor. It stores what the body holds rather than what the
// library hands it, so placing a body through the component keeps the two in step, kinematic
// bodies included.
class RigidBodyComponent::MotionState : public btMotionState
{
public:
    explicit MotionState(RigidBodyComponent& component) : m_Component(component) {}

    // The library asks for this when the body is built, and again in each step for a kinematic
    // body, whose pose it takes from here. A pose written to the body without SyncMotionState
    // would therefore be overwritten by the old one while the body is kinematic.
    void getWorldTransform(btTransform& transform) const override { transform = m_Transform; }

    void setWorldTransform(const btTransform&) override
    {
        // m_Body stays null until the component's constructor has finished building the body, so a
        // call before then must not reach through it.
        if (!m_Component.m_Body)
            return;
        m_Transform = m_Component.m_Body->getWorldTransform();
        Actor* actor = m_Component.GetOwner();
        TransformComponent* transform = actor ? actor->GetTransformComponent() : nullptr;
        if (!transform)
            return;
        // A world pose goes through the local setters. That is right only because
        // OnActorAddedToScene and OnActorReset switch the transform to world space; under a
        // parent-relative transform the actor would land in the wrong place.
        transform->SetLocalPosition(FromBullet(m_Transform.getOrigin()));
        btQuaternion rotation;
        m_Transform.getBasis().getRotation(rotation);
        transform->SetLocalRotation(Quat(rotation.x(), rotation.y(), rotation.z(), rotation.w()));
    }

    const btTransform& GetTransform() const { return m_Transform; }

private:
    RigidBodyComponent& m_Component;
    btTransform m_Transform = btTransform::getIdentity();
};

RigidBodyComponent::RigidBodyComponent()
    : m_CompoundShape(std::make_unique<btCompoundShape>(true)), m_MotionState(std::make_unique<MotionState>(*this))
{
    // The library keeps plain pointers to the motion state and the shape and owns neither, so both
    // must live as long as the body. The inertia is zero for now because the compound is still
    // empty; UpdateMassProperties fills it in as colliders arrive.
    btRigidBody::btRigidBodyConstructionInfo info(m_Mass, m_MotionState.get(), m_CompoundShape.get(), btVector3(0, 0, 0));
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_friction = 1.0f;
    info.m_restitution = 0.0f;
    // Still time counts towards sleep only while the speed is below 0.8 m/s and the spin is below
    // 1 rad/s, both at once.
    info.m_linearSleepingThreshold = 0.8f;
    info.m_angularSleepingThreshold = 1.0f;
    info.m_additionalDamping = false;
    info.m_startWorldTransform = btTransform::getIdentity();
    m_Body = std::make_unique<btRigidBody>(info);
    m_Body->setDamping(0.0f, 0.0f);
    // The library's own swept spheres stay off: the swept-box integrator replaces them.
    m_Body->setCcdSweptSphereRadius(0.0f);
    m_Body->setCcdMotionThreshold(0.0f);
    // Leads from the library's body back to this component.
    m_Body->setUserPointer(this);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | kCustomMaterialFlag);
}

RigidBodyComponent::~RigidBodyComponent()
{
    if (m_PhysicsWorld)
    {
        // No debug name here: the actor may be half gone.
        if (warn.enabled)
            warn.stream << "a rigid body destroyed inside the physics world is taken out first\n";
        m_PhysicsWorld->RemoveRigidBody(component_ptr<RigidBodyComponent>(this));
    }
    // Colliders still attached are alive (a dying collider detaches itself): let them go.
    for (const auto& collider : m_Colliders)
        collider->OnRemovedFromRigidBody();
}

ZO_COMPONENT_TYPE(RigidBodyComponent, Component, {.loads = true});

void RigidBodyComponent::AddRequiredComponents(Actor& actor)
{
    Component::AddRequiredComponents(actor);
    actor.AddRequiredComponent<TransformComponent>();
    m_Events = actor.AddRequiredComponent<general::components::EventsComponent>();
}

void RigidBodyComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    // The motion state writes world poses, so the transform has to stop being relative to a parent
    // before the body first moves it.
    Component::OnActorAddedToScene(scene);
    if (Actor* actor = GetOwner(); actor && actor->GetTransformComponent())
        actor->GetTransformComponent()->SetWorldSpace(true, true);
}

void RigidBodyComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // A record without a mass gives 0, which the library takes as infinitely heavy: the body
    // becomes static, and neither gravity nor impulses move it.
    SetMass(record.Get<float>(u"Mass", 0.0f));
    SetCollisionGroup(static_cast<int16_t>(record.Get<int32_t>(u"CollisionGroup", 0)));
}

bool RigidBodyComponent::IsActorEnabled() const
{
    Actor* actor = GetOwner();
    // A body without an owner counts as enabled, so that it keeps its collision group.
    return !actor || actor->IsEffectivelyEnabled();
}

int16_t RigidBodyComponent::GetEffectiveCollisionGroup() const
{
    return IsActorEnabled() ? m_CollisionGroup : int16_t(0);
}

// Needed after a direct write to the body's pose: it refreshes the stored copy and the actor's
// transform together.
void RigidBodyComponent::SyncMotionState()
{
    m_MotionState->setWorldTransform(m_Body->getWorldTransform());
}

void RigidBodyComponent::OnAddedToPhysicsWorld(PhysicsWorld& world)
{
    Actor* actor = GetOwner();
    if (actor)
    {
        korvstl::vector<component_ptr<ColliderComponent>> colliders;
        Actor::GetComponentsInChildren<ColliderComponent>(actor->shared_from_this(), colliders);
        // Colliders already attached are skipped by AddCollider, so adding the body to a world
        // again does not double its shapes.
        for (const auto& collider : colliders)
            AddCollider(collider);
    }
    CalculateCCDBoundingBox();

    // Taken by value before the sync below writes to the same transform.
    const Matrix4 world_transform = actor && actor->GetTransformComponent() ? actor->GetTransformComponent()->GetWorldTransform()
                                                                            : Matrix4::identity();
    // This call also recomputes the world-space inertia from the local one, so it has to come
    // after the colliders have set the mass properties.
    m_Body->setCenterOfMassTransform(ToBullet(world_transform));
    SyncMotionState();
    ForceBroadphaseUpdate();
    // The start pose matches the new place, so nothing sees a sweep from wherever the body was
    // before.
    m_StartOfStepTransform = world_transform;

    // A body that is not in the library's world has no proxy and so no filter to write.
    if (btBroadphaseProxy* proxy = m_Body->getBroadphaseHandle())
    {
        proxy->m_collisionFilterMask = m_CollisionMask;
        proxy->m_collisionFilterGroup = IsActorEnabled() ? m_CollisionGroup : 0;
        // The library made the body's first pairs under its default filter.
        SteppedDynamicsWorld::RefilterBroadphasePairs(*m_Body);
    }
    // Set from here until OnRemovedFromPhysicsWorld; the destructor relies on it to know whether
    // the body must still be taken out.
    m_PhysicsWorld = &world;
}

void RigidBodyComponent::OnRemovedFromPhysicsWorld()
{
    m_PhysicsWorld = nullptr;
}

void RigidBodyComponent::OnActorDestroyed()
{
    // The front collider is always found, so each pass shortens the list by one and the loop ends.
    while (!m_Colliders.empty())
        RemoveCollider(m_Colliders.front());
}

// The collider's place in the body's own space: with no rotation, a body at (10, 0, 0) and a
// collider at (10, 1, 0) give an offset of (0, 1, 0). If either transform is missing, the collider
// sits at the body's origin.
Matrix4 RigidBodyComponent::CalculateColliderPose(ColliderComponent& collider) const
{
    Actor* bodyActor = GetOwner();
    Actor* colliderActor = collider.GetOwner();
    TransformComponent* bodyTransform = bodyActor ? bodyActor->GetTransformComponent() : nullptr;
    TransformComponent* colliderTransform = colliderActor ? colliderActor->GetTransformComponent() : nullptr;
    if (!bodyTransform || !colliderTransform)
        return Matrix4::identity();
    return bodyTransform->CalculateRelativeTransformTo(colliderTransform->GetWorldTransform());
}

// The library works out a compound's inertia from its bounding box. For 1200 kg in a box of 2 by 1
// by 4 m, the x term is 1200 / 12 * (1 + 16) = 1700, the y term 2000 and the z term 500. Must run
// after each change of mass or shapes.
void RigidBodyComponent::UpdateMassProperties()
{
    btVector3 inertia(0, 0, 0);
    // An empty compound has no extent to give an inertia.
    if (m_CompoundShape->getNumChildShapes() > 0)
        m_CompoundShape->calculateLocalInertia(m_Mass, inertia);
    m_LocalInertia = FromBullet(inertia);
    m_Body->setMassProps(m_Mass, inertia);
}

void RigidBodyComponent::AddCollider(const component_ptr<ColliderComponent>& collider)
{
    if (!collider || !collider->GetOwner())
        return;
    if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
        return;
    btCollisionShape* shape = collider->GetCollisionShape();
    if (!shape)
    {
        if (error.enabled)
            error.stream << zo::StringToStdString(collider->GetDebugID()) << ": collider without a shape not attached to "
                         << zo::StringToStdString(GetDebugID()) << "\n";
        return;
    }
    // The first collider whose shape carries a user pointer gives it to the whole compound; later
    // ones do not replace it.
    if (!m_CompoundShape->getUserPointer() && shape->getUserPointer())
        m_CompoundShape->setUserPointer(shape->getUserPointer());
    // The pose is fixed at this moment: a collider that later moves relative to the body keeps its
    // old place in the compound.
    m_CompoundShape->addChildShape(ToBullet(CalculateColliderPose(*collider)), shape);
    UpdateMassProperties();
    // The two lists run in parallel: a collider and its shape share one index, which
    // RemoveCollider depends on.
    m_Colliders.push_back(collider);
    m_ColliderShapes.push_back(shape);
    collider->OnAddedToRigidBody(*this);
}

void RigidBodyComponent::RemoveCollider(const component_ptr<ColliderComponent>& collider)
{
    auto found = std::find(m_Colliders.begin(), m_Colliders.end(), collider);
    if (found == m_Colliders.end())
        return;
    // The shape belongs to the collider: it must not stay in the compound once the collider
    // lets go of this body. It is the one noted when it was attached (a collider being
    // destroyed can no longer be asked for it).
    const auto index = found - m_Colliders.begin();
    m_CompoundShape->removeChildShape(m_ColliderShapes[static_cast<size_t>(index)]);
    // The argument may refer to an element of m_Colliders itself, as it does from
    // OnActorDestroyed, so the collider must not be used after the erase below.
    collider->OnRemovedFromRigidBody();
    m_Colliders.erase(found);
    m_ColliderShapes.erase(m_ColliderShapes.begin() + index);
    UpdateMassProperties();
    ForceBroadphaseUpdate();
}

// Without colliders, or with one that is not a box, the previous box is kept unchanged.
void RigidBodyComponent::CalculateCCDBoundingBox()
{
    if (m_Colliders.empty())
        return;
    // In x and z the range starts inside out, so the first box sets it. In y it starts unlimited
    // and is then narrowed to the highest bottom and the lowest top.
    Vector3 minimum(FLT_MAX, -FLT_MAX, FLT_MAX);
    Vector3 maximum(-FLT_MAX, FLT_MAX, -FLT_MAX);
    for (const auto& collider : m_Colliders)
    {
        auto* box = dynamic_cast<BoxColliderComponent*>(collider.get());
        if (!box)
            return;
        Vector3 low, high;
        box->CalculateMinAndMaxPoints(CalculateColliderPose(*box), low, high);
        // Across the boxes in x and z, only where they all are in y: a car's box stands on its
        // lowest common ground.
        minimum = Vector3(std::min(minimum.getX(), low.getX()), std::max(minimum.getY(), low.getY()),
                          std::min(minimum.getZ(), low.getZ()));
        maximum = Vector3(std::max(maximum.getX(), high.getX()), std::min(maximum.getY(), high.getY()),
                          std::max(maximum.getZ(), high.getZ()));
    }
    // Slightly smaller than the bodies, so that resting contact is not taken for an impact.
    minimum += Vector3(0.05f);
    maximum -= Vector3(0.05f);
    // Two boxes spanning 0.2 to 1.0 and 0.5 to 1.4 in y share 0.5 to 1.0; shrunk to 0.55 to 0.95,
    // that gives a centre of 0.75 and a half extent of 0.2.
    m_CCDBoundingBox.centre = minimum + (maximum - minimum) * 0.5f;
    m_CCDBoundingBox.halfExtents = maximum - m_CCDBoundingBox.centre;
    m_CCDBoundingBox.minimum = m_CCDBoundingBox.centre - m_CCDBoundingBox.halfExtents;
    m_CCDBoundingBox.maximum = m_CCDBoundingBox.centre + m_CCDBoundingBox.halfExtents;
}

void RigidBodyComponent::SetTransform(const Matrix4& transform)
{
    m_Body->setCenterOfMassTransform(ToBullet(transform));
    SyncMotionState();
    ForceBroadphaseUpdate();
}

// Moves the origin only and, unlike SetTransform, does not force a broadphase update.
void RigidBodyComponent::SetPosition(const Vector3& position)
{
    m_Body->getWorldTransform().setOrigin(ToBullet(position));
    SyncMotionState();
}

void RigidBodyComponent::SetRotation(const Quat& rotation)
{
    m_Body->getWorldTransform().setRotation(
        btQuaternion(rotation.getX(), rotation.getY(), rotation.getZ(), rotation.getW()));
    SyncMotionState();
}

Matrix4 RigidBodyComponent::GetTransform() const
{
    return FromBullet(m_Body->getWorldTransform());
}

// The library puts a body's centre of mass at its origin, so this is both the actor's position and
// the point about which impulses turn the body.
Vector3 RigidBodyComponent::GetPosition() const
{
    return FromBullet(m_Body->getWorldTransform().getOrigin());
}

void RigidBodyComponent::Wake()
{
    // A body that must never sleep (a car) keeps that state: forced to plain "active" it would
    // be put to sleep again at the end of the step, its still time already past the delay.
    // Any other body starts its still time afresh, so that it moves on from this push.
    if (m_Body->getActivationState() == kDisableDeactivation)
        return;
    m_Body->forceActivationState(kActive);
    m_Body->setDeactivationTime(0.0f);
}

void RigidBodyComponent::SetLinearVelocity(const Vector3& velocity)
{
    // A sleeping body would hold the new velocity without moving, so it is woken first.
    Wake();
    m_Body->setLinearVelocity(ToBullet(velocity));
}

void RigidBodyComponent::SetAngularVelocity(const Vector3& velocity)
{
    Wake();
    m_Body->setAngularVelocity(ToBullet(velocity));
}

Vector3 RigidBodyComponent::GetLinearVelocity() const
{
    return FromBullet(m_Body->getLinearVelocity());
}

Vector3 RigidBodyComponent::GetAngularVelocity() const
{
    return FromBullet(m_Body->getAngularVelocity());
}

Vector3 RigidBodyComponent::GetWorldPointVelocity(const Vector3& point) const
{
    return GetLocalPointVelocity(point - GetPosition());
}

// The offset starts at the body's origin but lies along the world's axes, not the body's. Moving
// at (0, 0, 10) and spinning at (0, 2, 0), the point at offset (1, 0, 0) has velocity (0, 0, 8).
Vector3 RigidBodyComponent::GetLocalPointVelocity(const Vector3& offset) const
{
    return GetLinearVelocity() + cross(GetAngularVelocity(), offset);
}

// Acts through the centre of mass, so the spin is unchanged: 1200 N s on 600 kg adds 2 m/s. A
// static body has an inverse mass of 0 and stays put.
void RigidBodyComponent::ApplyImpulse(const Vector3& impulse)
{
    Wake();
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() +
                              ToBullet(impulse) * m_Body->getLinearFactor() * m_Body->getInvMass());
}

void RigidBodyComponent::ApplyImpulse(const Vector3& impulse, const Vector3& point)
{
    Wake();
    m_Body->applyImpulse(ToBullet(impulse), ToBullet(point - GetPosition()));
}

// The offset is from the centre of mass, in world axes. With wake false the push leaves the sleep
// state and the still time as they are.
void RigidBodyComponent::ApplyLocalImpulse(const Vector3& impulse, const Vector3& offset, bool wake)
{
    if (wake)
        Wake();
    m_Body->applyImpulse(ToBullet(impulse), ToBullet(offset));
}

// Works as an angular impulse: the spin changes at once and no time step enters into it, so a
// torque meant to act over time must already be multiplied by the step.
void RigidBodyComponent::ApplyTorque(const Vector3& torque)
{
    Wake();
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() +
                               m_Body->getInvInertiaTensorWorld() * ToBullet(torque) * m_Body->getAngularFactor());
}

// Extrapolates from the present velocities only and leaves the body where it is.
Matrix4 RigidBodyComponent::PredictTransform(float seconds) const
{
    btTransform predicted;
    m_Body->predictIntegratedTransform(seconds, predicted);
    return FromBullet(predicted);
}

void RigidBodyComponent::ProceedToTransform(const Matrix4& transform)
{
    m_Body->proceedToTransform(ToBullet(transform));
    SyncMotionState();
}

// Moves this body alone by one step, without solving contacts. Velocities are updated before the
// pose is predicted, so the move already includes this step's forces and damping. A step of 17 ms
// gives 0.017 s.
void RigidBodyComponent::Simulate(const zo::Timestep& step)
{
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    m_Body->integrateVelocities(seconds);
    m_Body->applyDamping(seconds);
    ProceedToTransform(PredictTransform(seconds));
}

void RigidBodyComponent::OnStartPhysicsStep()
{
    // Must be taken before the substep moves the body, since it is the pose that the substep's
    // motion is measured from.
    m_StartOfStepTransform = GetTransform();
}

void RigidBodyComponent::SetMass(float mass)
{
    m_Mass = mass;
    UpdateMassProperties();
}

void RigidBodyComponent::SetDamping(float linear, float angular)
{
    m_Body->setDamping(linear, angular);
}

// Pairs found under the old group would otherwise persist, hence the refilter. Outside the world
// nothing is written, and OnAddedToPhysicsWorld applies the stored group later.
void RigidBodyComponent::WriteBroadphaseGroup(int group)
{
    if (btBroadphaseProxy* proxy = m_Body->getBroadphaseHandle())
    {
        proxy->m_collisionFilterGroup = group;
        SteppedDynamicsWorld::RefilterBroadphasePairs(*m_Body);
    }
}

void RigidBodyComponent::SetCollisionGroup(int16_t group)
{
    // Remembered even while the actor is disabled; the proxy then keeps group 0 until
    // OnActorEnabled writes this value.
    m_CollisionGroup = group;
    if (IsActorEnabled())
        WriteBroadphaseGroup(group);
}

void RigidBodyComponent::SetCollisionMask(int16_t mask)
{
    m_CollisionMask = mask;
    if (btBroadphaseProxy* proxy = m_Body->getBroadphaseHandle())
    {
        proxy->m_collisionFilterMask = mask;
        SteppedDynamicsWorld::RefilterBroadphasePairs(*m_Body);
    }
}

void RigidBodyComponent::EnableKinematic()
{
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | kKinematicFlag);
}

void RigidBodyComponent::DisableKinematic()
{
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~kKinematicFlag);
}

bool RigidBodyComponent::IsKinematic() const
{
    return (m_Body->getCollisionFlags() & kKinematicFlag) != 0;
}

void RigidBodyComponent::DisableDeactivation()
{
    m_Body->setActivationState(kDisableDeactivation);
}

void RigidBodyComponent::EnableDeactivation()
{
    // Forced, because the library's plain setter does not leave the never-sleep state.
    m_Body->forceActivationState(kWantsDeactivation);
}

void RigidBodyComponent::ForceBroadphaseUpdate()
{
    SteppedDynamicsWorld::ForceBroadphaseUpdate(*m_Body);
}

void RigidBodyComponent::OnActorDisabled()
{
    // Only the proxy's group is cleared; m_CollisionGroup keeps its value so that enabling can
    // restore it.
    if (m_Body->getBroadphaseHandle())
        m_Body->getBroadphaseHandle()->m_collisionFilterGroup = 0;
    m_Body->setActivationState(kDisableSimulation);
}

void RigidBodyComponent::OnActorEnabled()
{
    // The actor must be effectively enabled for the group to come back; otherwise the proxy stays
    // at 0.
    if (IsActorEnabled())
        WriteBroadphaseGroup(m_CollisionGroup);
    m_Body->forceActivationState(kActive);
}

void RigidBodyComponent::OnActorReset()
{
    Actor* actor = GetOwner();
    TransformComponent* transform = actor ? actor->GetTransformComponent() : nullptr;
    if (!transform)
        return;
    // Done before the pose is read and SetTransform writes back, because that write is a world
    // pose.
    if (!transform->IsWorldSpace())
        transform->SetWorldSpace(true, true);
    const Matrix4 world = transform->GetWorldTransform();
    SetTransform(world);
    m_Body->forceActivationState(kActive);
    // Both velocities are cleared so that the body does not carry its old motion into the new
    // place.
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(kActive);
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_StartOfStepTransform = world;
}

void RigidBodyComponent::EnableCustomMaterialCallback()
{
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | kCustomMaterialFlag);
}

void RigidBodyComponent::SetCollisionCallback(const CollisionCallback& callback)
{
    // There is one callback per body: a second call replaces the first.
    m_CollisionCallback = callback;
    EnableCustomMaterialCallback();
}

void RigidBodyComponent::RemoveCollisionCallback()
{
    m_CollisionCallback = nullptr;
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~kCustomMaterialFlag);
}

void RigidBodyComponent::NotifyCollisionCallback(const component_ptr<RigidBodyComponent>& other)
{
    if (m_CollisionCallback)
        m_CollisionCallback(other);
}

bool RigidBodyComponent::IsCollidingWith(const RigidBodyComponent& other) const
{
    // Looks only in this body's own set and compares addresses, so the other body's set is not
    // consulted.
    return m_CollidingWith.find(&other) != m_CollidingWith.end();
}

} // namespace physics
} // namespace velmor
