// Rigid bodies and box colliders from prefab records and in code: mass and group defaults,
// disabled actors out of play, the swept-collision box, colliders coming and going.

#include "PhysicsTestSupport.h"

#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor::physics::test {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 1e-5f);
    EXPECT_NEAR(actual.getY(), expected.getY(), 1e-5f);
    EXPECT_NEAR(actual.getZ(), expected.getZ(), 1e-5f);
}

class Prefabs : public ::testing::Test
{
protected:
    std::shared_ptr<Actor> Load(const char16_t* name)
    {
        auto actor = Fixtures::Get().Load(name);
        if (actor)
            scene.AddRootActor(actor);
        return actor;
    }

    zo::componentsold::Scene scene;
};

TEST_F(Prefabs, RecordsGiveMassGroupAndBoxes)
{
    auto car = Load(u"car");
    auto nomass = Load(u"nomass");
    if (!car || !nomass)
        GTEST_SKIP() << "the authored fixtures were not built";
    auto body = Get<RigidBodyComponent>(car);
    EXPECT_FLOAT_EQ(body->GetMass(), 1000.0f);
    EXPECT_EQ(body->GetCollisionGroup(), 2);
    EXPECT_EQ(body->GetCollisionMask(), -1);
    EXPECT_TRUE(Get<general::components::EventsComponent>(car));
    EXPECT_TRUE(car->GetTransformComponent()->IsWorldSpace());

    // A record without "Mass" gives a static body although the constructor made mass 1.
    EXPECT_FLOAT_EQ(Get<RigidBodyComponent>(nomass)->GetMass(), 0.0f);
    EXPECT_TRUE(Get<RigidBodyComponent>(nomass)->GetRigidBody()->isStaticObject());

    PhysicsWorld world;
    world.OnActorAddedToScene(*car);
    // One box of (1, 0.5, 2) at the body's own place, shrunk by 5 cm.
    ExpectNear(body->GetCCDBoundingBox().minimum, Vector3(-0.95f, -0.45f, -1.95f));
    ExpectNear(body->GetCCDBoundingBox().maximum, Vector3(0.95f, 0.45f, 1.95f));
    EXPECT_EQ(body->GetRigidBody()->getBroadphaseHandle()->m_collisionFilterGroup, 2);
    EXPECT_GT(body->GetLocalInertia().getX(), 0.0f);
}

TEST_F(Prefabs, StackedBoxesSpanInXAndZAndOverlapInY)
{
    auto stack = Load(u"stack");
    if (!stack)
        GTEST_SKIP() << "the authored fixtures were not built";
    PhysicsWorld world;
    world.OnActorAddedToScene(*stack);
    auto body = Get<RigidBodyComponent>(stack);
    EXPECT_EQ(body->GetCompoundShape()->getNumChildShapes(), 2);
    // Low: y -0.5..0.5, z -2..2; high: y 2.5..3.5, z 0..2. No vertical overlap: y min above
    // y max.
    const general::math::BoundingBox& box = body->GetCCDBoundingBox();
    ExpectNear(box.minimum, Vector3(-0.95f, 2.55f, -1.95f));
    ExpectNear(box.maximum, Vector3(0.95f, 0.45f, 1.95f));
    EXPECT_LT(box.halfExtents.getY(), 0.0f);
}

TEST(BoxCollider, CornersAreTurnedNotSorted)
{
    BoxColliderComponent box;
    box.SetHalfExtents(Vector3(1, 0.5f, 2));
    Vector3 low, high;
    box.CalculateMinAndMaxPoints(Matrix4::rotationY(1.5707963f), low, high);
    ExpectNear(low, Vector3(-2, -0.5f, 1));
    ExpectNear(high, Vector3(2, 0.5f, -1));
}

TEST(RigidBody, DisabledActorsAreOutOfPlayAndComeBackWithTheirGroup)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto car = MakeBox(scene, u"car", 1000.0f, 0, Vector3(1, 0.5f, 2), Vector3(0));
    world.OnActorAddedToScene(*car);
    auto body = Get<RigidBodyComponent>(car);
    body->DisableDeactivation();
    car->SetEnabled(false);
    body->SetCollisionGroup(2);
    btBroadphaseProxy* entry = body->GetRigidBody()->getBroadphaseHandle();
    EXPECT_EQ(entry->m_collisionFilterGroup, 0);
    EXPECT_EQ(body->GetEffectiveCollisionGroup(), 0);
    // Deactivation stays disabled: only the group went.
    EXPECT_EQ(body->GetRigidBody()->getActivationState(), RigidBodyComponent::kDisableDeactivation);

    car->SetEnabled(true);
    EXPECT_EQ(entry->m_collisionFilterGroup, 2);
    EXPECT_EQ(body->GetRigidBody()->getActivationState(), RigidBodyComponent::kActive);
}

TEST(RigidBody, KinematicBodiesAreSimulatedAndStayKinematic)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto traffic = MakeBox(scene, u"traffic", 1000.0f, 4, Vector3(1, 0.5f, 2), Vector3(0));
    Get<RigidBodyComponent>(traffic)->EnableKinematic();
    world.OnActorAddedToScene(*traffic);
    EXPECT_TRUE(Get<RigidBodyComponent>(traffic)->IsKinematic());
    const auto& simulated = world.GetDynamicsWorld()->getNonStaticRigidBodies();
    EXPECT_EQ(simulated.findLinearSearch(Get<RigidBodyComponent>(traffic)->GetRigidBody()), 0);

    // The same body again is refused rather than entered twice.
    PhysicsLogCapture log;
    world.AddRigidBody(Get<RigidBodyComponent>(traffic));
    EXPECT_EQ(world.GetRigidBodies().size(), 1u);
    EXPECT_TRUE(log.Has("already in the physics world"));
}

// What is drawn beyond the walls (a body of the sight group) stops a line of sight that asks
// for it and nothing else: a car falls through it, and it is no simulated body, so the world's
// bodies and their order, and with them every race, are the same with it as without it.
TEST(RigidBody, ASightBodyStopsOnlyALineOfSight)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto slab = MakeBox(scene, u"land", 0.0f, PhysicsWorld::kSightGroup, Vector3(20, 0.5f, 20), Vector3(0));
    auto car = MakeBox(scene, u"car", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0, 3, 0));
    world.OnActorAddedToScene(*slab);
    world.OnActorAddedToScene(*car);
    ASSERT_EQ(world.GetRigidBodies().size(), 1u) << "only the car is simulated";
    EXPECT_EQ(world.GetRigidBodies().front(), Get<RigidBodyComponent>(car));

    struct Case
    {
        const char* what;
        int16_t groups;
        float clear;
    };
    const Case cases[] = {
        {"the sight group", PhysicsWorld::kSightGroup, 0.5f},
        {"the ground and walls only", PhysicsWorld::kGroundGroup | PhysicsWorld::kWallGroup, 1.0f},
        {"the ground, walls and sight", PhysicsWorld::kGroundGroup | PhysicsWorld::kWallGroup | PhysicsWorld::kSightGroup, 0.5f},
    };
    // Straight down onto the slab's top (y = 0.5) from 10.5 m above it, beside the car.
    for (const Case& c : cases)
        EXPECT_NEAR(world.ClearShareOfRay(Vector3(10, 10.5f, 0), Vector3(10, -9.5f, 0), c.groups), c.clear, 1e-4f) << c.what;

    for (int i = 0; i < 60; ++i)
        world.StepSimulation(0.033f);
    EXPECT_LT(car->GetTransformComponent()->GetWorldPosition().getY(), -2.0f) << "the car fell through the slab";

    world.RemoveRigidBodies();
    EXPECT_EQ(world.ClearShareOfRay(Vector3(10, 10.5f, 0), Vector3(10, -9.5f, 0), PhysicsWorld::kSightGroup), 1.0f)
        << "the slab left with the other bodies";
}

TEST(RigidBody, DetachedCollidersLeaveTheCompound)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto car = MakeBox(scene, u"car", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0));
    auto roof = std::make_shared<Actor>(u"roof");
    auto* roofBox = new BoxColliderComponent();
    roofBox->SetHalfExtents(Vector3(0.8f, 0.3f, 1));
    roof->AddComponent(component_ptr<Component>(roofBox));
    roof->GetTransformComponent()->SetLocalPosition(Vector3(0, 0.8f, 0));
    car->AddChild(roof);
    world.OnActorAddedToScene(*car);
    auto body = Get<RigidBodyComponent>(car);
    ASSERT_EQ(body->GetCompoundShape()->getNumChildShapes(), 2);
    const float inertiaWithRoof = body->GetLocalInertia().getX(); // the roof makes the body taller

    body->RemoveCollider(Get<BoxColliderComponent>(roof));
    EXPECT_EQ(body->GetCompoundShape()->getNumChildShapes(), 1);
    EXPECT_EQ(body->GetCompoundShape()->getChildShape(0), Get<BoxColliderComponent>(car)->GetCollisionShape());
    EXPECT_FALSE(roofBox->GetRigidBody());
    EXPECT_LT(body->GetLocalInertia().getX(), inertiaWithRoof);
    body->RemoveCollider(Get<BoxColliderComponent>(roof)); // not attached: nothing happens

    // A collider destroyed while attached takes its shape with it.
    body->AddCollider(Get<BoxColliderComponent>(roof));
    ASSERT_EQ(body->GetCompoundShape()->getNumChildShapes(), 2);
    car->RemoveChild(roof);
    roof.reset();
    EXPECT_EQ(body->GetCompoundShape()->getNumChildShapes(), 1);
    for (int i = 0; i < 3; ++i)
        world.StepSimulation(0.033f);

    // Destroying the actor's tree detaches every collider.
    body->OnActorDestroyed();
    EXPECT_EQ(body->GetCompoundShape()->getNumChildShapes(), 0);
}

TEST(RigidBody, ImpulsesAndPlacement)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    auto actor = MakeBox(scene, u"box", 2.0f, 2, Vector3(0.5f), Vector3(1, 2, 3));
    auto body = Get<RigidBodyComponent>(actor);
    body->AddCollider(Get<BoxColliderComponent>(actor));
    body->GetRigidBody()->forceActivationState(RigidBodyComponent::kIslandSleeping);

    // Without waking, the velocity still changes.
    body->ApplyLocalImpulse(Vector3(4, 0, 0), Vector3(0), false);
    EXPECT_EQ(body->GetRigidBody()->getActivationState(), RigidBodyComponent::kIslandSleeping);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getX(), 2.0f);
    body->ApplyImpulse(Vector3(0, 0, 2));
    EXPECT_EQ(body->GetRigidBody()->getActivationState(), RigidBodyComponent::kActive);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().getZ(), 1.0f);

    body->SetTransform(Matrix4::translation(Vector3(5, 6, 7)));
    ExpectNear(actor->GetTransformComponent()->GetWorldPosition(), Vector3(5, 6, 7));
    body->SetRotation(Quat::rotationY(0.5f));
    ExpectNear(body->GetPosition(), Vector3(5, 6, 7));
    EXPECT_NEAR(actor->GetTransformComponent()->GetLocalRotation().getY(), std::sin(0.25f), 1e-5f);
    ExpectNear(body->GetLocalPointVelocity(Vector3(0)), body->GetLinearVelocity());
}

// A car stopped against another for longer than a body's sleeping delay (a pile-up, a car put
// back on the road beside another) must drive off again the moment its wheels push: a push
// wakes it, and a body that was told never to sleep keeps that through every push.
TEST(RigidBody, APushedBodyMovesAfterRestingLongerThanTheSleepingDelay)
{
    Fixtures::Get();
    struct Case
    {
        const char* what;
        bool neverSleeps;
    };
    for (const Case& c : {Case{"a body that may sleep", false}, Case{"a car, which never sleeps", true}})
    {
        SCOPED_TRACE(c.what);
        zo::componentsold::Scene scene;
        PhysicsWorld world;
        world.SetGravity(0.0f);
        // Two boxes side by side, touching: one island.
        auto car = MakeBox(scene, u"car", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0));
        auto other = MakeBox(scene, u"other", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(1.99f, 0, 0));
        world.OnActorAddedToScene(*car);
        world.OnActorAddedToScene(*other);
        auto body = Get<RigidBodyComponent>(car);
        if (c.neverSleeps)
            body->DisableDeactivation();
        // Pushes come inside each physics step after the world has moved its bodies, as the
        // race's drivers give them. First a long rest, well past the two seconds after which
        // a still body may be put to sleep: the car's wheels push with nothing all along (as
        // on the ground at a standstill); the other body is left alone and falls asleep.
        Vector3 push(0);
        bool pushing = c.neverSleeps;
        world.AddPostTransformUpdateCallback([&](const zo::Timestep&) {
            if (pushing)
                body->ApplyLocalImpulse(push, Vector3(0), true);
        }, 0);
        for (int i = 0; i < 120; ++i)
            world.StepSimulation(0.033f);
        if (c.neverSleeps)
            EXPECT_EQ(body->GetRigidBody()->getActivationState(), RigidBodyComponent::kDisableDeactivation)
                << "a push took away the car's never-sleeping state";
        else
            EXPECT_EQ(body->GetRigidBody()->getActivationState(), RigidBodyComponent::kIslandSleeping);
        // Then gentle pushes along z for a second, each well under the sleeping speed.
        pushing = true;
        push = Vector3(0, 0, -20.0f);
        const Vector3 start = body->GetPosition();
        for (int i = 0; i < 30; ++i)
            world.StepSimulation(0.033f);
        EXPECT_LT(body->GetPosition().getZ(), start.getZ() - 0.05f)
            << "the pushed body stayed where it rested (velocity " << body->GetLinearVelocity().getZ() << " m/s)";
    }
}

} // namespace
} // namespace velmor::physics::test
