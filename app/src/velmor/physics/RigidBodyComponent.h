#pragma once
// One rigid body of the rigid-body library on an actor: race cars, traffic, the track's ground
// and walls, track-side props. The component owns the library body, a compound shape holding
// the shapes of the colliders on its actor tree, and a motion state that writes the simulated
// pose into the actor's transform. Everything in the game drives the body through it, so the
// body, its motion state and the actor's transform stay in step.
//
// Collision groups (bits): 1 track-side props, 2 race cars, 4 traffic, 8 the ground, 16 the
// walls, 32 set only by records; 0 takes a body out of play. A pair forms only when each
// body's group has a bit in common with the other's mask. While the actor is disabled the
// broadphase sees group 0 and the stored group waits for the actor to come back.
//
// Records ("RigidBodyComponent"): "Mass" (f32, default 0: static), "CollisionGroup" (i32, kept
// as 16 bits, default 0). There is no mask key: the mask stays -1 unless code sets it.
//
// Main thread only; the physics step calls in synchronously.

#include "general/math/BoundingBox.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <functional>
#include <memory>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace general {
namespace components {
class EventsComponent;
}
} // namespace general

namespace velmor {
namespace physics {

class ColliderComponent;

class RigidBodyComponent : public zo::componentsold::Component
{
public:
    using CollisionCallback = std::function<void(const zo::componentsold::component_ptr<RigidBodyComponent>&)>;
    // Every body this one touches (kept by the collision event dispatcher); the value is 1.
    using CollidingWithSet = korvstl::hash_map<const RigidBodyComponent*, int32_t>;

    // The library's activation states and collision flags.
    static constexpr int kActive = 1;
    static constexpr int kIslandSleeping = 2;
    static constexpr int kWantsDeactivation = 3;
    static constexpr int kDisableDeactivation = 4;
    static constexpr int kDisableSimulation = 5;
    static constexpr int kKinematicFlag = 2;
    static constexpr int kCustomMaterialFlag = 8;

    RigidBodyComponent();
    // Leaves the physics world first if it is still in one, so that the world never keeps a
    // freed body.
    ~RigidBodyComponent() override;

    ZO_COMPONENT(RigidBodyComponent);

    // A transform and an events component on the actor.
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    // The actor's transform goes to world space: the motion state writes world values.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void OnActorReset() override;
    void OnActorEnabled() override;
    void OnActorDisabled() override;
    // Detaches every collider.
    void OnActorDestroyed() override;
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // World membership (the physics world calls these).
    void OnAddedToPhysicsWorld(PhysicsWorld& world);
    void OnRemovedFromPhysicsWorld();
    PhysicsWorld* GetPhysicsWorld() const { return m_PhysicsWorld; }

    // Colliders. Attaching puts the collider's shape into the compound at its pose relative to
    // this body; detaching takes it out again.
    void AddCollider(const zo::componentsold::component_ptr<ColliderComponent>& collider);
    void RemoveCollider(const zo::componentsold::component_ptr<ColliderComponent>& collider);
    // The swept-box collision's box: the union of the box colliders in x and z, their overlap
    // in y, shrunk by 0.05 m on every side. Unchanged unless every collider is a box.
    void CalculateCCDBoundingBox();
    const general::math::BoundingBox& GetCCDBoundingBox() const { return m_CCDBoundingBox; }

    // Placement and motion.
    void SetTransform(const Vectormath::Aos::Matrix4& transform);
    // Overwrites the translation only; no refresh mark, the interpolation pose is kept.
    void SetPosition(const Vectormath::Aos::Vector3& position);
    void SetRotation(const Vectormath::Aos::Quat& rotation);
    Vectormath::Aos::Matrix4 GetTransform() const;
    Vectormath::Aos::Vector3 GetPosition() const;
    void SetLinearVelocity(const Vectormath::Aos::Vector3& velocity);
    void SetAngularVelocity(const Vectormath::Aos::Vector3& velocity);
    Vectormath::Aos::Vector3 GetLinearVelocity() const;
    Vectormath::Aos::Vector3 GetAngularVelocity() const;
    Vectormath::Aos::Vector3 GetWorldPointVelocity(const Vectormath::Aos::Vector3& point) const;
    // The offset is from the body's position, in world axes.
    Vectormath::Aos::Vector3 GetLocalPointVelocity(const Vectormath::Aos::Vector3& offset) const;
    void ApplyImpulse(const Vectormath::Aos::Vector3& impulse);
    void ApplyImpulse(const Vectormath::Aos::Vector3& impulse, const Vectormath::Aos::Vector3& point);
    void ApplyLocalImpulse(const Vectormath::Aos::Vector3& impulse, const Vectormath::Aos::Vector3& offset, bool wake);
    // An instant change of angular velocity: the inverse world inertia times the vector.
    void ApplyTorque(const Vectormath::Aos::Vector3& torque);
    Vectormath::Aos::Matrix4 PredictTransform(float seconds) const;
    void ProceedToTransform(const Vectormath::Aos::Matrix4& transform);
    // Integration of this body alone, without collision (remote cars).
    void Simulate(const zo::Timestep& step);
    // Records the pose at the start of the substep.
    void OnStartPhysicsStep();
    const Vectormath::Aos::Matrix4& GetStartOfStepTransform() const { return m_StartOfStepTransform; }

    // Mass and damping.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    const Vectormath::Aos::Vector3& GetLocalInertia() const { return m_LocalInertia; }
    void SetDamping(float linear, float angular);

    // Filtering and activation.
    void SetCollisionGroup(int16_t group);
    int16_t GetCollisionGroup() const { return m_CollisionGroup; }
    void SetCollisionMask(int16_t mask);
    int16_t GetCollisionMask() const { return m_CollisionMask; }
    // The stored group while the actor is enabled (or there is none), else 0.
    int16_t GetEffectiveCollisionGroup() const;
    void EnableKinematic();
    void DisableKinematic();
    bool IsKinematic() const;
    void DisableDeactivation();
    void EnableDeactivation();
    void ForceBroadphaseUpdate();

    // Contacts.
    void EnableCustomMaterialCallback();
    void SetCollisionCallback(const CollisionCallback& callback);
    void RemoveCollisionCallback();
    void NotifyCollisionCallback(const zo::componentsold::component_ptr<RigidBodyComponent>& other);
    bool IsCollidingWith(const RigidBodyComponent& other) const;
    CollidingWithSet& GetCollidingWith() { return m_CollidingWith; }
    const zo::componentsold::component_ptr<general::components::EventsComponent>& GetEvents() const { return m_Events; }

    btRigidBody* GetRigidBody() const { return m_Body.get(); }
    btCompoundShape* GetCompoundShape() const { return m_CompoundShape.get(); }

private:
    class MotionState;

    bool IsActorEnabled() const;
    // Moves the body on in the next step after a push or a new velocity.
    void Wake();
    // The collider's pose in this body's space.
    Vectormath::Aos::Matrix4 CalculateColliderPose(ColliderComponent& collider) const;
    // Local inertia from the compound for the stored mass, into the body's mass properties.
    void UpdateMassProperties();
    void WriteBroadphaseGroup(int group);
    void SyncMotionState();

    PhysicsWorld* m_PhysicsWorld = nullptr; // not owned; null outside a world
    std::unique_ptr<btCompoundShape> m_CompoundShape;
    std::unique_ptr<MotionState> m_MotionState;
    std::unique_ptr<btRigidBody> m_Body; // its user pointer is this component
    korvstl::vector<zo::componentsold::component_ptr<ColliderComponent>> m_Colliders; // in order attached
    korvstl::vector<btCollisionShape*> m_ColliderShapes; // the shape each collider gave, same order
    float m_Mass = 1.0f;
    Vectormath::Aos::Vector3 m_LocalInertia{0.0f, 0.0f, 0.0f};
    int16_t m_CollisionMask = -1;
    int16_t m_CollisionGroup = -1;
    CollisionCallback m_CollisionCallback;
    zo::componentsold::component_ptr<general::components::EventsComponent> m_Events;
    CollidingWithSet m_CollidingWith;
    general::math::BoundingBox m_CCDBoundingBox; // body space
    Vectormath::Aos::Matrix4 m_StartOfStepTransform = Vectormath::Aos::Matrix4::identity();
};

} // namespace physics
} // namespace velmor
