// The stepped world against the library's own: the same motion with empty hooks, gravity
// integrated once, bodies out of play, and the refresh mark.

#include "PhysicsTestSupport.h"

#include "velmor/physics/ContactSolver.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstring>
#include <memory>

namespace velmor::physics::test {
namespace {

// A ground slab and a leaning stack of five boxes in a world of the given kind.
template <class World, class Solver>
class StackScene
{
public:
    StackScene()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), shape(btVector3(0.5f, 0.5f, 0.5f)),
          slabShape(btVector3(20, 1, 20))
    {
        Add(slabShape, 0.0f, btVector3(0, -1, 0));
        for (int i = 0; i < 5; ++i)
            Add(shape, 1.0f, btVector3(0.1f * static_cast<float>(i), 0.5f + 1.02f * static_cast<float>(i), 0.05f * static_cast<float>(i)));
    }
    ~StackScene()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    void Add(btCollisionShape& collisionShape, float mass, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            collisionShape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &collisionShape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(position);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    Solver solver;
    World world;
    btBoxShape shape;
    btBoxShape slabShape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

TEST(SteppedDynamicsWorld, EmptyHooksMoveAStackBitForBitAsTheLibrary)
{
    StackScene<btDiscreteDynamicsWorld, btSequentialImpulseConstraintSolver> library;
    StackScene<SteppedDynamicsWorld, ContactSolver> stepped;
    for (int step = 0; step < 240; ++step)
    {
        library.world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
        stepped.world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
        for (size_t i = 0; i < library.bodies.size(); ++i)
        {
            const btTransform& a = library.bodies[i]->getWorldTransform();
            const btTransform& b = stepped.bodies[i]->getWorldTransform();
            ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0) << "body " << i << " step " << step;
        }
    }
    // The stack did move: it settled under gravity rather than standing still.
    EXPECT_NE(library.bodies[5]->getWorldTransform().getOrigin().y(), 0.5f + 1.02f * 4);
}

TEST(SteppedDynamicsWorld, FreeFallIsSemiImplicitEulerWithGravityOnce)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.twoDevice = true; // fixed substeps of exactly 0.033 s
    auto box = MakeBox(scene, u"box", 1.0f, 2, Vector3(0.5f), Vector3(0, 100, 0));
    world.OnActorAddedToScene(*box);
    const double g = 10.0;
    const double dt = 0.033;
    for (int n = 1; n <= 30; ++n)
    {
        world.StepSimulation(0.033f);
        const double velocity = -g * dt * n;
        const double height = 100.0 - g * dt * dt * n * (n + 1) / 2.0;
        ASSERT_NEAR(Get<RigidBodyComponent>(box)->GetLinearVelocity().getY(), velocity, 1e-4) << n;
        ASSERT_NEAR(Get<RigidBodyComponent>(box)->GetPosition().getY(), height, 1e-3) << n;
    }
    // The actor follows the body.
    EXPECT_FLOAT_EQ(box->GetTransformComponent()->GetWorldPosition().getY(), Get<RigidBodyComponent>(box)->GetPosition().getY());
}

TEST(SteppedDynamicsWorld, BodiesOutOfPlayNeitherSleepNorWake)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    auto resting = MakeBox(scene, u"resting", 1.0f, 2, Vector3(0.5f), Vector3(0, 0, 0));
    auto out = MakeBox(scene, u"out", 1.0f, 2, Vector3(0.5f), Vector3(50, 0, 0));
    world.OnActorAddedToScene(*resting);
    world.OnActorAddedToScene(*out);
    out->SetEnabled(false); // group 0 in the broadphase, activation state 5 asked for
    Get<RigidBodyComponent>(out)->GetRigidBody()->forceActivationState(RigidBodyComponent::kActive);
    for (int i = 0; i < 120; ++i)
        world.StepSimulation(0.033f);
    EXPECT_NE(Get<RigidBodyComponent>(resting)->GetRigidBody()->getActivationState(), RigidBodyComponent::kActive);
    EXPECT_EQ(Get<RigidBodyComponent>(out)->GetRigidBody()->getActivationState(), RigidBodyComponent::kActive);
}

// A car loaded for later (a crackdown's next racer, the speed trap's police car) waits out of
// play where it was put; it must not fall through the world while it waits.
TEST(SteppedDynamicsWorld, BodiesOutOfPlayStayWhereTheyWerePut)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto waiting = MakeBox(scene, u"waiting", 1.0f, 2, Vector3(0.5f), Vector3(0, 5, 0));
    world.OnActorAddedToScene(*waiting);
    waiting->SetEnabled(false);
    for (int i = 0; i < 300; ++i)
        world.StepSimulation(0.033f);
    const auto& body = Get<RigidBodyComponent>(waiting);
    EXPECT_FLOAT_EQ(body->GetPosition().getY(), 5.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getY(), 0.0f);

    // Back in play it falls as any body does.
    waiting->SetEnabled(true);
    for (int i = 0; i < 10; ++i)
        world.StepSimulation(0.033f);
    EXPECT_LT(body->GetPosition().getY(), 4.5f);
}

TEST(SteppedDynamicsWorld, RefreshMarkRetestsASleepingBodysPairsAtOnce)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    auto a = MakeBox(scene, u"a", 1.0f, 2, Vector3(0.5f), Vector3(0, 0, 0));
    auto b = MakeBox(scene, u"b", 1.0f, 2, Vector3(0.5f), Vector3(10, 0, 0));
    world.OnActorAddedToScene(*a);
    world.OnActorAddedToScene(*b);
    world.StepSimulation(0.033f);
    btOverlappingPairCache* pairs = world.GetDynamicsWorld()->getBroadphase()->getOverlappingPairCache();
    ASSERT_EQ(pairs->getNumOverlappingPairs(), 0);
    for (const auto& actor : {a, b})
        Get<RigidBodyComponent>(actor)->GetRigidBody()->forceActivationState(RigidBodyComponent::kIslandSleeping);

    // Moved without the mark, a sleeping body keeps its old box and finds no pair.
    Get<RigidBodyComponent>(a)->SetPosition(Vector3(9.5f, 0, 0));
    world.StepSimulation(0.033f);
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 0);

    Get<RigidBodyComponent>(a)->ForceBroadphaseUpdate();
    btRigidBody* body = Get<RigidBodyComponent>(a)->GetRigidBody();
    EXPECT_TRUE(body->getCollisionFlags() & SteppedDynamicsWorld::kRefreshMarkFlag);
    world.StepSimulation(0.033f);
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 1);
    EXPECT_FALSE(body->getCollisionFlags() & SteppedDynamicsWorld::kRefreshMarkFlag);
    EXPECT_EQ(body->getActivationState(), RigidBodyComponent::kIslandSleeping);
}

// A change of group or mask remakes the body's pairs through the filter: pairs made before
// (the library's first ones under its default filter, or under an older mask) do not stay for
// as long as the boxes overlap.
TEST(SteppedDynamicsWorld, PairsFollowAChangedGroupOrMask)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    world.SetGravity(0.0f);
    auto ground = MakeBox(scene, u"ground", 0.0f, 8, Vector3(50.0f, 0.5f, 50.0f), Vector3(0, 0, 0));
    auto car = MakeBox(scene, u"car", 1.0f, 4, Vector3(0.5f), Vector3(0, 0.9f, 0));
    world.OnActorAddedToScene(*ground);
    world.OnActorAddedToScene(*car);
    const auto& body = Get<RigidBodyComponent>(car);
    body->EnableKinematic();
    btOverlappingPairCache* pairs = world.GetDynamicsWorld()->getBroadphase()->getOverlappingPairCache();
    struct Case
    {
        int16_t mask;
        int expected;
    };
    // 6: cars and traffic only, not the ground (8); 63: everything; 6 again.
    for (const Case& c : {Case{6, 0}, Case{63, 1}, Case{6, 0}})
    {
        body->SetCollisionMask(c.mask);
        world.StepSimulation(0.033f);
        EXPECT_EQ(pairs->getNumOverlappingPairs(), c.expected) << c.mask;
    }
    body->SetCollisionGroup(0); // out of play
    body->SetCollisionMask(63);
    world.StepSimulation(0.033f);
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 0);
}

TEST(SteppedDynamicsWorld, SolverSettingsArePinned)
{
    btContactSolverInfo info;
    info.m_numIterations = 3;
    info.m_warmstartingFactor = 0.1f;
    SteppedDynamicsWorld::PinSolverSettings(info);
    EXPECT_EQ(info.m_numIterations, 10);
    EXPECT_FLOAT_EQ(info.m_friction, 0.3f);
    EXPECT_FLOAT_EQ(info.m_warmstartingFactor, 0.85f);
    EXPECT_EQ(info.m_solverMode, SOLVER_USE_WARMSTARTING | SOLVER_SIMD);
}

} // namespace
} // namespace velmor::physics::test
