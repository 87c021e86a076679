/*
 * Owns a Bullet dynamics world and its helpers, feeds it frame time and gets control back through
 * the hooks set in the constructor. During a step these hooks notify the bodies, deliver collision
 * events, and run the update callbacks around the sweep integrator; they find their PhysicsWorld
 * through the Bullet world's user pointer. Bodies of the sight group never enter the Bullet world:
 * they sit in a separate list that ClearShareOfRay tests by itself. ContactAddedCallback adjusts
 * contacts by the group of the second object and marks rams for the solver.
 */
#include "velmor/physics/PhysicsWorld.h"

#include "general/profiling/Profiler.h"
#include "velmor/debug/DebugPhysicsRenderer.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/BulletMath.h"
#include "velmor/physics/ContactPointExtras.h"
#include "velmor/physics/ContactSolver.h"
#include "velmor/physics/Log.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/debug/LineGraphics.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"
#include "zo/Timer.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velmor {
namespace physics {

using zo::componentsold::component_ptr;

namespace {

// Broadphase groups the contact callback answers specially.
constexpr int kPropGroup = 1;
constexpr int kGroundGroup = 8;
constexpr int kWallGroup = 16;

// The world face normal of the triangle a contact hit, or false when the shape is no
// triangle.
bool TriangleNormal(const btCollisionObjectWrapper& wrapper, btVector3& normal)
{
    // In a contact with a triangle mesh, Bullet wraps the single triangle that was hit. Any other
    // shape fails here, and the caller leaves Bullet's own normal in place.
    const btCollisionShape* shape = wrapper.getCollisionShape();
    if (!shape || shape->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE)
        return false;
    const auto* triangle = static_cast<const btTriangleShape*>(shape);
    // The winding decides the side: vertices (0,0,0), (0,0,1), (1,0,0) give (0,1,0), and swapping
    // the last two gives (0,-1,0).
    const btVector3 face = (triangle->m_vertices1[1] - triangle->m_vertices1[0]).cross(triangle->m_vertices1[2] -
                                                                                        triangle->m_vertices1[0]);
    // A triangle with almost no area has no usable direction, and normalizing it would divide by
    // nearly zero.
    if (face.length2() <= SIMD_EPSILON)
        return false;
    normal = wrapper.getWorldTransform().getBasis() * face.normalized();
    return true;
}

RigidBodyComponent* ComponentOf(const btCollisionObject* object)
{
    // The result is null for an object that is no rigid body and for a body whose user pointer was
    // never set.
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? static_cast<RigidBodyComponent*>(body->getUserPointer()) : nullptr;
}

// Installed by each race as it is made, read by the contact callbacks of the physics step:
// a part of the process context (MakeRamStatusPart), used on the main thread.
struct RamStatusHook
{
    std::atomic<RamStatusQuery> query{nullptr};
};
constinit const zo::ProcessSlot<RamStatusHook> kRamStatusSlot{"the physics' ram status query", "main thread"};

RamStatus RamStatusOf(const RigidBodyComponent* body)
{
    // The slot may not have been made and the query may not have been installed; in both cases, as
    // for a null body, a default RamStatus is returned.
    const RamStatusHook* hook = zo::ProcessContext::GetCurrent().Get(kRamStatusSlot);
    const RamStatusQuery query = hook ? hook->query.load(std::memory_order_relaxed) : nullptr;
    return query && body ? query(body) : RamStatus{};
}

// An overdrive car rams a body with no driver; a car of a driver without overdrive only when
// rams against drivers are switched on.
bool Rams(const RamStatus& rammer, const RamStatus& other)
{
    if (!rammer.driverCar || !rammer.overdrive)
        return false;
    // At most one direction holds for a pair. If both are driver cars in overdrive, neither rams
    // the other, because a driver car as target must be without overdrive.
    return !other.driverCar || (!other.overdrive && debug::Tweaks::GetInstance()->CarContactOverridesEnabled);
}

RamResponse RamResponseFromTweaks()
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    RamResponse response;
    response.rammer = ResponseFactors{tweaks.CarContactOverrideA0, tweaks.CarContactOverrideB0, tweaks.CarContactOverrideC0};
    response.other = ResponseFactors{tweaks.CarContactOverrideA1, tweaks.CarContactOverrideB1, tweaks.CarContactOverrideC1};
    return response;
}

} // namespace

PhysicsWorld::PhysicsWorld()
{
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    btDefaultCollisionConstructionInfo info;
    // With null pools the configuration allocates its own, using the two sizes below as element
    // counts.
    info.m_persistentManifoldPool = nullptr;
    info.m_collisionAlgorithmPool = nullptr;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    info.m_customCollisionAlgorithmMaxElementSize = 0;
    info.m_useEpaPenetrationAlgorithm = true;
    m_CollisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>(info);
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_CollisionConfiguration.get());
    m_Solver = std::make_unique<ContactSolver>();
    m_DynamicsWorld = std::make_unique<SteppedDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                             m_CollisionConfiguration.get());

    m_DynamicsWorld->SetHook(SteppedDynamicsWorld::BeforeIntegration, &PreIntegrateTransformsCallback);
    m_DynamicsWorld->SetHook(SteppedDynamicsWorld::AfterIntegration, &PostIntegrateTransformsCallback);
    m_DynamicsWorld->SetHook(SteppedDynamicsWorld::Integration, &IntegrateTransformsCallback);
    m_DynamicsWorld->SetHook(SteppedDynamicsWorld::StartOfStep, &StartPhysicsStepCallback);
    m_DynamicsWorld->SetHook(SteppedDynamicsWorld::AfterCollisionDetection, &PostCollisionDetectionCallback);
    // Must be set before the first step, because the hooks reach this object only through
    // FromWorld.
    m_DynamicsWorld->setWorldUserInfo(this);

    // The tweak is sampled once here, so StepSimulation works from the stored value and not from
    // the tweak's current one.
    m_ReducedPhysics = debug::Tweaks::UseReducedPhysics();
    SetGravity(kGravity);
    m_CollisionEventDispatcher.SetDispatcher(m_Dispatcher.get());
    // Bullet has a single global pointer for this callback, shared by all worlds. It is called
    // only for contacts in which an object carries the custom material callback flag.
    gContactAddedCallback = &ContactAddedCallback;
}

PhysicsWorld::~PhysicsWorld()
{
    // The bodies leave first, while the world, the dispatcher and the integrator still exist to
    // let go of them. The world goes next because it holds raw pointers to the solver, dispatcher,
    // configuration and broadphase.
    RemoveRigidBodies();
    m_DynamicsWorld.reset();
    m_Solver.reset();
    m_Dispatcher.reset();
    m_CollisionConfiguration.reset();
    m_Broadphase.reset();
}

PhysicsWorld* PhysicsWorld::FromWorld(btDiscreteDynamicsWorld* world)
{
    return world ? static_cast<PhysicsWorld*>(world->getWorldUserInfo()) : nullptr;
}

zo::Timestep PhysicsWorld::MakeTimestep(btScalar seconds)
{
    zo::Timestep step;
    // Rounds up to whole milliseconds: 16.7 ms becomes 17 and 0.4 ms becomes 1, so a positive step
    // never turns into an empty one.
    step.m_Milliseconds = static_cast<int32_t>(std::ceil(seconds * btScalar(1000)));
    return step;
}

void PhysicsWorld::StepSimulation(float frameSeconds)
{
    // Frames shorter than a millisecond are dropped entirely: they do not reach the filter and are
    // not added to a later frame.
    if (frameSeconds < 0.001f)
        return;
    // Stops the physics when the time scale is zero or close to it, in the variable mode as well
    // as in the fixed one.
    if (m_FixedTimeStep * timeScale < 0.001f)
        return;
    const std::shared_ptr<ProfilingTimer> timer = Profiler::GetProfiler()->StartTimer(u"Physics");

    // The filter is fed in both modes, although only the variable step uses its result.
    m_FrameTimeFilter.SetTargetValue(frameSeconds);
    m_FrameTimeFilter.Update(static_cast<int>(frameSeconds * 1000.0f));
    const float filtered = m_FrameTimeFilter.GetFilteredValue();

    float timeStep;
    float fixedStep;
    int maximumSubsteps;
    if (twoDevice || m_ReducedPhysics)
    {
        // Both devices must cut time the same way: fixed substeps of the raw frame time.
        timeStep = frameSeconds;
        fixedStep = m_FixedTimeStep * timeScale;
        maximumSubsteps = twoDevice ? 4 : 2;
    }
    else
    {
        // Step and substep are equal, so one substep covers the whole scaled frame. The cap
        // applies before scaling: a filtered frame of 0.02 s below the cap, at a scale of 0.5,
        // gives a step of 0.01 s.
        timeStep = fixedStep = std::min(filtered, kMaximumVariableStep) * timeScale;
        maximumSubsteps = 1;
    }
    // Very small positive steps are raised to one millisecond; zero passes unchanged.
    if (timeStep > 0.0f && timeStep < 0.001f)
        timeStep = 0.001f;
    if (fixedStep > 0.0f && fixedStep < 0.001f)
        fixedStep = 0.001f;

    m_DynamicsWorld->stepSimulation(timeStep, maximumSubsteps, fixedStep);
    // Reset switches this on so that the next step refreshes the bounds of all objects, including
    // inactive ones. One step is enough, so it is switched off again here.
    m_DynamicsWorld->setForceUpdateAllAabbs(false);
    timer->end();
}

void PhysicsWorld::Reset()
{
    timeScale = 1.0f;
    m_DynamicsWorld->setForceUpdateAllAabbs(true);
}

void PhysicsWorld::SetGravity(float gravity)
{
    // The value is the signed y component, so a downward pull is negative. Bullet also hands it to
    // the active simulated bodies already in the world.
    m_DynamicsWorld->setGravity(btVector3(0, gravity, 0));
}

float PhysicsWorld::GetGravity() const
{
    return m_DynamicsWorld->getGravity().y();
}

void PhysicsWorld::AddPreTransformUpdateCallback(FixedUpdateManager::Callback callback, int priority)
{
    m_FixedUpdateManager.AddPreTransformUpdateCallback(std::move(callback), priority);
}

void PhysicsWorld::AddPostTransformUpdateCallback(FixedUpdateManager::Callback callback, int priority)
{
    m_FixedUpdateManager.AddPostTransformUpdateCallback(std::move(callback), priority);
}

void PhysicsWorld::AddRigidBody(const component_ptr<RigidBodyComponent>& component)
{
    if (!component)
        return;
    // The library would take the body twice and keep a stale entry when it leaves.
    if (std::find(m_RigidBodies.begin(), m_RigidBodies.end(), component) != m_RigidBodies.end())
    {
        if (warn.enabled)
            warn.stream << zo::StringToStdString(component->GetDebugID()) << ": already in the physics world\n";
        return;
    }
    // A sight body is kept out of Bullet's world, so it takes no part in contacts, integration or
    // the step hooks. The choice uses the configured group, not the effective one.
    if (component->GetCollisionGroup() == kSightGroup)
    {
        if (std::find(m_SightBodies.begin(), m_SightBodies.end(), component) != m_SightBodies.end())
            return;
        m_SightBodies.push_back(component);
        component->OnAddedToPhysicsWorld(*this);
        return;
    }
    // Added while dynamic, a body gets the world's gravity and joins the simulated bodies even
    // if it is kinematic now: it may turn dynamic later (a traffic car that is hit).
    const bool kinematic = component->IsKinematic();
    // The kinematic flag is lifted only around addRigidBody, which looks at it when it files the
    // body, and put back before the component is told.
    component->DisableKinematic();
    m_DynamicsWorld->addRigidBody(component->GetRigidBody());
    m_RigidBodies.push_back(component);
    if (kinematic)
        component->EnableKinematic();
    component->OnAddedToPhysicsWorld(*this);
}

void PhysicsWorld::RemoveRigidBody(const component_ptr<RigidBodyComponent>& component)
{
    // The sight list is searched first because its bodies were never given to Bullet and need none
    // of the clean-up below. A component in neither list is ignored, so removing one twice does no
    // harm.
    if (auto sight = std::find(m_SightBodies.begin(), m_SightBodies.end(), component); sight != m_SightBodies.end())
    {
        component->OnRemovedFromPhysicsWorld();
        m_SightBodies.erase(sight);
        return;
    }
    auto found = std::find(m_RigidBodies.begin(), m_RigidBodies.end(), component);
    if (found == m_RigidBodies.end())
        return;
    btRigidBody* body = component->GetRigidBody();
    // The event dispatcher and the integrator both remember bodies by pointer, so they must drop
    // this one too before it can be destroyed.
    m_DynamicsWorld->removeRigidBody(body);
    m_CollisionEventDispatcher.RemoveBody(body);
    m_Integrator.Forget(body);
    component->OnRemovedFromPhysicsWorld();
    m_RigidBodies.erase(found);
}

void PhysicsWorld::RemoveRigidBodies()
{
    // The front entry is copied because RemoveRigidBody takes a reference and erases that very
    // entry. Each call shortens the list, which ends the loop.
    while (!m_RigidBodies.empty())
        RemoveRigidBody(component_ptr<RigidBodyComponent>(m_RigidBodies.front()));
    while (!m_SightBodies.empty())
        RemoveRigidBody(component_ptr<RigidBodyComponent>(m_SightBodies.front()));
}

void PhysicsWorld::OnActorAddedToScene(zo::componentsold::Actor& actor)
{
    korvstl::vector<component_ptr<RigidBodyComponent>> bodies;
    // Bodies already registered may turn up again here; AddRigidBody leaves those as they are.
    zo::componentsold::Actor::GetComponentsInChildren<RigidBodyComponent>(actor.shared_from_this(), bodies);
    for (const auto& body : bodies)
        AddRigidBody(body);
}

void PhysicsWorld::StartPhysicsStepCallback(btDiscreteDynamicsWorld* world, btScalar)
{
    PhysicsWorld* physics = FromWorld(world);
    if (!physics)
        return;
    // The factors are read again at each start of step, so a changed tweak takes effect without
    // rebuilding the world.
    physics->m_Solver->SetRamResponse(RamResponseFromTweaks());
    // This array holds every collision object in the Bullet world, static and kinematic ones
    // included, but no sight bodies.
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (RigidBodyComponent* component = ComponentOf(objects[i]))
            component->OnStartPhysicsStep();
}

void PostCollisionDetectionCallback(btDiscreteDynamicsWorld* world, btScalar)
{
    if (world && world->getWorldUserInfo())
        static_cast<PhysicsWorld*>(world->getWorldUserInfo())->GetCollisionEventDispatcher().Update();
}

void PhysicsWorld::PreIntegrateTransformsCallback(btDiscreteDynamicsWorld* world, btScalar step)
{
    if (PhysicsWorld* physics = FromWorld(world))
        physics->m_FixedUpdateManager.NotifyPreTransformUpdateCallbacks(MakeTimestep(step));
}

void PhysicsWorld::IntegrateTransformsCallback(btDiscreteDynamicsWorld* world, btScalar step)
{
    if (PhysicsWorld* physics = FromWorld(world))
        physics->m_Integrator.Update(world, MakeTimestep(step));
}

void PhysicsWorld::PostIntegrateTransformsCallback(btDiscreteDynamicsWorld* world, btScalar step)
{
    if (PhysicsWorld* physics = FromWorld(world))
        physics->m_FixedUpdateManager.NotifyPostTransformUpdateCallbacks(MakeTimestep(step));
}

bool PhysicsWorld::ContactAddedCallback(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                        const btCollisionObjectWrapper* second, int, int)
{
    // This default stays in force for contacts that reach the last branch; the prop, ground and
    // wall branches each replace it.
    point.m_combinedFriction = 0.05f;
    const btCollisionObject* objectA = first->getCollisionObject();
    const btCollisionObject* objectB = second->getCollisionObject();
    // Only the second object's group selects the branch. An object without a broadphase proxy
    // counts as group 0 and falls to the last one.
    const btBroadphaseProxy* proxyB = objectB->getBroadphaseHandle();
    const int groupB = proxyB ? proxyB->m_collisionFilterGroup : 0;

    if (groupB == kPropGroup)
    {
        point.m_combinedFriction = 0.0f;
        point.m_combinedRestitution = debug::Tweaks::GetInstance()->CollisionsTrackCollidablesRestitution;
    }
    else if (groupB == kGroundGroup)
    {
        // The ground always pushes up, whichever way its triangles are wound.
        btVector3 normal;
        if (TriangleNormal(*second, normal))
        {
            if (normal.y() < 0)
                normal = -normal;
            point.m_normalWorldOnB = normal;
            // With the normal replaced, the point on the ground has to be worked out again so that
            // point, normal and distance agree. For a depth of 0.02 the distance is -0.02: a point
            // on A at height -0.02 with an upward normal gives a ground point at height 0. The
            // local point must follow, since Bullet derives the world point from it when it
            // refreshes the manifold.
            point.m_positionWorldOnB = point.m_positionWorldOnA - normal * point.getDistance();
            point.m_localPointB = objectB->getWorldTransform().invXform(point.m_positionWorldOnB);
        }
        point.m_combinedFriction = 1.0f;
    }
    else if (groupB == kWallGroup)
    {
        btVector3 normal;
        if (TriangleNormal(*second, normal))
            point.m_normalWorldOnB = normal;
        // The motion state's pose is preferred, and the object's own transform remains when there
        // is no motion state.
        btTransform pose = objectA->getWorldTransform();
        if (const btRigidBody* body = btRigidBody::upcast(objectA); body && body->getMotionState())
            body->getMotionState()->getWorldTransform(pose);
        // Starts from a cleared mark, so that only the branch without angular response leaves it
        // set.
        ContactPointExtras::SetCentreOfMass(point, false);
        const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
        if (tweaks.CollisionsUseAngularWallCollisionResponse)
        {
            // Keep the car's turn from a wall, damped along its length and taken at its own
            // height, so a wall cannot roll it.
            btVector3 local = point.m_localPointA;
            // With damping 0.5 and an unrotated car, a contact at (0.8, 0.3, 2) becomes (0.8, 0,
            // 1). The height is removed in world axes, so a tilted car also gets a lever arm that
            // is level with its origin.
            local.setZ(local.z() * tweaks.CollisionsAngularWallCollisionResponseDamping);
            btVector3 world = pose.getBasis() * local;
            world.setY(0);
            // The transpose of a rotation is its inverse, so this takes the flattened arm back
            // into the car's axes.
            point.m_localPointA = pose.getBasis().transpose() * world;
            point.m_localPointB = pose * point.m_localPointA;
        }
        else
        {
            // Through the centre of mass: the wall stops the car without spinning it.
            ContactPointExtras::SetCentreOfMass(point, true);
        }
        point.m_combinedFriction = 0.0f;
        point.m_combinedRestitution = 0.0f;
    }
    else
    {
        RigidBodyComponent* a = ComponentOf(objectA);
        RigidBodyComponent* b = ComponentOf(objectB);
        if (!a || !b)
            return false;
        // Both statuses are taken before either body is notified, so nothing the collision
        // callbacks change can alter who rams whom in this contact. The flag passed to SetRam
        // tells whether the first object is the rammer.
        const RamStatus driverA = RamStatusOf(a);
        const RamStatus driverB = RamStatusOf(b);
        a->NotifyCollisionCallback(component_ptr<RigidBodyComponent>(b));
        if (Rams(driverA, driverB))
            ContactPointExtras::SetRam(point, true);
        b->NotifyCollisionCallback(component_ptr<RigidBodyComponent>(a));
        if (Rams(driverB, driverA))
            ContactPointExtras::SetRam(point, false);
    }
    return false;
}

void SetRamStatusQuery(RamStatusQuery query)
{
    // Without a slot made by MakeRamStatusPart in the current context the query is dropped
    // silently, so that call has to come first. Storing null returns RamStatusOf to its default
    // answer.
    if (RamStatusHook* hook = zo::ProcessContext::GetCurrent().Get(kRamStatusSlot))
        hook->query.store(query, std::memory_order_relaxed);
}

void MakeRamStatusPart(zo::ProcessContext& context)
{
    context.Make(kRamStatusSlot);
}

void PhysicsWorld::RenderDebugInfo()
{
    // Installed for this one drawing only: the drawer lives on this call's stack.
    debug::DebugPhysicsRenderer drawer(debug::DebugPhysicsRenderer::kWorldDebugMode);
    m_DynamicsWorld->setDebugDrawer(&drawer);
    m_DynamicsWorld->debugDrawWorld();
    m_DynamicsWorld->setDebugDrawer(nullptr);
}

float PhysicsWorld::ClearShareOfRay(const Vectormath::Aos::Vector3& from, const Vectormath::Aos::Vector3& to,
                                    int16_t groups) const
{
    // Without a world nothing can block the ray, so all of it counts as clear.
    if (!m_DynamicsWorld)
        return 1.0f;
    const btVector3 a = ToBullet(from), b = ToBullet(to);
    btCollisionWorld::ClosestRayResultCallback hit(a, b);
    // Met by every body that takes any group: the bodies' masks are their own business here.
    hit.m_collisionFilterGroup = -1;
    hit.m_collisionFilterMask = groups;
    // The result starts at fraction 1 and shrinks with each nearer hit. The sight bodies are
    // tested with the same object, so a world hit at 0.6 followed by a sight body at 0.4 leaves
    // 0.4: on a ray 50 long, the first 20 are clear.
    m_DynamicsWorld->rayTest(a, b, hit);
    const btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    for (const component_ptr<RigidBodyComponent>& component : m_SightBodies)
        if (component->GetEffectiveCollisionGroup() & groups)
        {
            // rayTestSingle does not apply the callback's group filter, which is why the loop
            // compares the groups itself.
            btRigidBody* body = component->GetRigidBody();
            btCollisionWorld::rayTestSingle(start, end, body, body->getCollisionShape(), body->getWorldTransform(), hit);
        }
    return hit.hasHit() ? std::clamp(float(hit.m_closestHitFraction), 0.0f, 1.0f) : 1.0f;
}

void PhysicsWorld::RenderCCDOBBs() const
{
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(16);
    if (lines == nullptr)
        return;
    // Corners 0 to 3 are the box's minimum-z face, 4 to 7 its maximum-z face, each going round.
    static constexpr int kEdges[12][2] = {{0, 1}, {0, 4}, {4, 5}, {1, 2}, {1, 5}, {5, 6},
                                          {2, 3}, {2, 6}, {6, 7}, {3, 0}, {3, 7}, {7, 4}};
    // One buffer serves all bodies. It is emptied for each one because the edge table indexes the
    // first eight entries, which must be the current body's corners.
    korvstl::vector<Vectormath::Aos::Vector3> corners;
    corners.reserve(8);
    for (const zo::componentsold::component_ptr<RigidBodyComponent>& component : m_RigidBodies)
    {
        // The box is placed by the actor's transform, not by the Bullet body's pose, so a body
        // without an actor or transform cannot be drawn. Sight bodies are not in this list and do
        // not appear.
        zo::componentsold::Actor* actor = component->GetOwner();
        zo::componentsold::transforms::TransformComponent* transform = actor ? actor->GetTransformComponent() : nullptr;
        if (transform == nullptr)
            continue;
        corners.clear();
        component->GetCCDBoundingBox().GetCornerPositions(transform->GetWorldTransform(), corners);
        for (const auto& edge : kEdges)
            lines->DrawLine(corners[edge[0]], corners[edge[1]], zo::Color::GREEN);
    }
}

} // namespace physics
} // namespace velmor
