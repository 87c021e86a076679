#pragma once
// The physics of one race: the rigid-body library's world with the game's hooks inside every
// substep, the registry of rigid body components, the choice of substeps for each frame, and
// the reshaping of contacts (ground normals, walls, props, the overdrive ram).
//
// Inside each substep, in order: every body records its start pose; collision detection, with
// the contact callback; the collision events; the solve; the pre-transform callbacks (traffic);
// the swept-box integration; the post-transform callbacks (track and drivers, race rules,
// cameras). The callbacks receive the substep rounded up to whole milliseconds.
//
// A normal race takes one substep per frame: the smoothed frame time, capped at 0.067 s and
// scaled by the time scale. A two-device race and the reduced-physics mode of the lowest
// device tier take fixed substeps of 0.033 s (scaled), at most four and two per frame.
//
// The race scene owns the one world of a race. Main thread only.

#include "general/filters/SignalFilter.h"
#include "velmor/physics/CollisionEventDispatcher.h"
#include "velmor/physics/FixedUpdateManager.h"
#include "velmor/physics/OBBCCDTransformIntegrator.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <LinearMath/btScalar.h>
#include <Vectormath/Aos.h>

#include <cstdint>
#include <memory>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObjectWrapper;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btManifoldPoint;

namespace velmor {
namespace physics {

class ContactSolver;
class SteppedDynamicsWorld;

class PhysicsWorld
{
public:
    static constexpr float kMaximumVariableStep = 0.067f; // seconds
    static constexpr float kGravity = -10.0f;             // metres per second squared

    PhysicsWorld();
    // Removes every body, then deletes the library's objects.
    ~PhysicsWorld();

    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One frame of simulation; frames below a millisecond and a paused time scale do nothing.
    void StepSimulation(float frameSeconds);
    // Normal speed; every bounding box is recomputed in the next step.
    void Reset();

    void SetGravity(float gravity);
    float GetGravity() const;
    void SetFixedTimeStep(float seconds) { m_FixedTimeStep = seconds; }
    float GetFixedTimeStep() const { return m_FixedTimeStep; }

    void AddPreTransformUpdateCallback(FixedUpdateManager::Callback callback, int priority);
    void AddPostTransformUpdateCallback(FixedUpdateManager::Callback callback, int priority);

    // The body enters the world as a dynamic body (so that it is simulated whatever it later
    // becomes), gets its colliders and its place, then its group and mask. A body already in
    // the world is left alone. A body of kSightGroup gets its colliders and place but stays out
    // of the simulation: only ClearShareOfRay meets it, and the bodies simulated, their order
    // and so every race stay as they are without it.
    void AddRigidBody(const zo::componentsold::component_ptr<RigidBodyComponent>& component);
    // Takes the body out of the world; its collision pairs go with it at once.
    void RemoveRigidBody(const zo::componentsold::component_ptr<RigidBodyComponent>& component);
    void RemoveRigidBodies();
    // Every rigid body of the actor's tree, the actor's own first, then depth first.
    void OnActorAddedToScene(zo::componentsold::Actor& actor);

    const korvstl::vector<zo::componentsold::component_ptr<RigidBodyComponent>>& GetRigidBodies() const
    {
        return m_RigidBodies;
    }
    SteppedDynamicsWorld* GetDynamicsWorld() const { return m_DynamicsWorld.get(); }
    ContactSolver* GetSolver() const { return m_Solver.get(); }
    CollisionEventDispatcher& GetCollisionEventDispatcher() { return m_CollisionEventDispatcher; }

    // The world's own debug view (its bodies' wireframes and contact points) into this frame's
    // debug lines; the developer track preview draws it.
    void RenderDebugInfo();
    // Every body's swept-collision box at its actor's world transform, its twelve edges in
    // green into this frame's debug lines; bodies whose actor has no transform are left out.
    // The race layer draws it after the world.
    void RenderCCDOBBs() const;

    // Collision groups of the track's static bodies; no car meets the land and props drawn
    // beyond the walls (kSightGroup), only a line of sight does.
    static constexpr int16_t kGroundGroup = 8;
    static constexpr int16_t kWallGroup = 16;
    static constexpr int16_t kSightGroup = 64;
    // The share (0 to 1) of the way from `from` to `to` that is clear of the bodies whose
    // group shares a bit with `groups` (by default the track's ground and walls): 1 when
    // nothing is in the way. Bodies out of play are not met.
    float ClearShareOfRay(const Vectormath::Aos::Vector3& from, const Vectormath::Aos::Vector3& to,
                          int16_t groups = kGroundGroup | kWallGroup) const;

    // The substep as the callbacks get it: whole milliseconds, rounded up.
    static zo::Timestep MakeTimestep(btScalar seconds);

    // The hooks (the world's user info leads back here; nothing happens without it).
    static void StartPhysicsStepCallback(btDiscreteDynamicsWorld* world, btScalar step);
    static void PreIntegrateTransformsCallback(btDiscreteDynamicsWorld* world, btScalar step);
    static void IntegrateTransformsCallback(btDiscreteDynamicsWorld* world, btScalar step);
    static void PostIntegrateTransformsCallback(btDiscreteDynamicsWorld* world, btScalar step);
    // The library's contact-added callback, process-wide: reshapes every contact point of a
    // body with the custom-material flag. Returns false.
    static bool ContactAddedCallback(btManifoldPoint& point, const btCollisionObjectWrapper* first, int partA, int indexA,
                                     const btCollisionObjectWrapper* second, int partB, int indexB);

    // The simulation speed (the race layer's); 0 pauses.
    float timeScale = 1.0f;
    // Set by the event loader for a two-device race.
    bool twoDevice = false;

private:
    static PhysicsWorld* FromWorld(btDiscreteDynamicsWorld* world);

    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btDefaultCollisionConfiguration> m_CollisionConfiguration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<ContactSolver> m_Solver;
    std::unique_ptr<SteppedDynamicsWorld> m_DynamicsWorld;
    CollisionEventDispatcher m_CollisionEventDispatcher;
    FixedUpdateManager m_FixedUpdateManager;
    OBBCCDTransformIntegrator m_Integrator;
    float m_FixedTimeStep = 0.033f;
    korvstl::vector<zo::componentsold::component_ptr<RigidBodyComponent>> m_RigidBodies; // in order added
    korvstl::vector<zo::componentsold::component_ptr<RigidBodyComponent>> m_SightBodies; // not simulated
    bool m_ReducedPhysics = false;
    SignalFilter m_FrameTimeFilter{SignalFilter::kSmoothstepFIR, 500.0f, 0.033f};
};

// What the contact callback asks about a body for the overdrive ram: whether it is a race
// driver's car, and whether that car's overdrive is on. The race framework, which holds the
// drivers and their power-ups, answers it (it installs its query when a race is made); without a
// query no body is a driver's car and none rams.
struct RamStatus
{
    bool driverCar = false;
    bool overdrive = false;
};
using RamStatusQuery = RamStatus (*)(const RigidBodyComponent* body);
void SetRamStatusQuery(RamStatusQuery query);
// The query is a part of the process context, which the program makes with the others.
void MakeRamStatusPart(zo::ProcessContext& context);

// The after-collision-detection hook: the collision events of this substep.
void PostCollisionDetectionCallback(btDiscreteDynamicsWorld* world, btScalar step);

} // namespace physics
} // namespace velmor
