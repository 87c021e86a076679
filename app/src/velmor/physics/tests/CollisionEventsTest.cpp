// Collision events from the world's contacts: enter, stay and exit with the colliding-with
// sets, bodies leaving the world, and the same events on every run of one scripted scene.

#include "PhysicsTestSupport.h"

#include "velmor/physics/PhysicsWorld.h"

#include <cstring>

namespace velmor::physics::test {
namespace {

// Two free 1000 kg boxes with 1 m half widths stand 1.99 m apart along x, so they overlap by 1 cm
// and are in contact from the first step. Gravity is off, which leaves the contact as the one
// thing acting on them. The tests attach journals that append to the shared lines, so the order of
// lines is the order in which events arrived across both actors.
class CollisionEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fixtures::Get();
        world.SetGravity(0.0f);
        // Just touching along x.
        a = MakeBox(scene, u"a", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(0, 0, 0));
        b = MakeBox(scene, u"b", 1000.0f, 2, Vector3(1, 0.5f, 2), Vector3(1.99f, 0, 0));
        world.OnActorAddedToScene(*a);
        world.OnActorAddedToScene(*b);
    }

    zo::componentsold::Scene scene;
    PhysicsWorld world;
    std::shared_ptr<Actor> a;
    std::shared_ptr<Actor> b;
    std::vector<std::string> lines;
};

TEST_F(CollisionEvents, EnterStayStayExit)
{
    // Both journals must exist before the first step, or the enter events would be missing from
    // lines.
    CollisionJournal journalA(lines, a);
    CollisionJournal journalB(lines, b);
    auto bodyA = Get<RigidBodyComponent>(a);
    auto bodyB = Get<RigidBodyComponent>(b);
    for (int step = 0; step < 3; ++step)
    {
        world.StepSimulation(0.033f);
        EXPECT_TRUE(bodyA->IsCollidingWith(*bodyB)) << step;
        EXPECT_TRUE(bodyB->IsCollidingWith(*bodyA)) << step;
    }
    EXPECT_GT(journalA.last.pointCount, 0);
    // The sign depends on which box is the pair's second body, so only the size of the x component
    // is checked.
    EXPECT_NEAR(std::fabs(journalA.last.normal.getX()), 1.0f, 1e-3f);

    // At x = 10 the faces are 8 m apart. The exit is reported by the step that follows, not by the
    // move itself.
    bodyB->SetTransform(Matrix4::translation(Vector3(10, 0, 0)));
    world.StepSimulation(0.033f);
    // Four steps with two lines each: one enter, two stays, one exit, with a told before b every
    // time.
    EXPECT_EQ(lines, (std::vector<std::string>{"a:enter:b", "b:enter:a", "a:stay:b", "b:stay:a", "a:stay:b", "b:stay:a",
                                               "a:exit:b", "b:exit:a"}));
    EXPECT_FALSE(bodyA->IsCollidingWith(*bodyB));
    EXPECT_FALSE(bodyB->IsCollidingWith(*bodyA));
    // The exit overwrote the journal's last event, and an exit carries no contact: zero points and
    // zero velocity.
    EXPECT_EQ(journalB.last.pointCount, 0);
    EXPECT_EQ(journalB.last.relativeNormalVelocity, 0.0f);
    EXPECT_EQ(world.GetCollisionEventDispatcher().GetPairCount(), 0);
}

TEST_F(CollisionEvents, ABodyLeavingTheWorldTakesItsPairsAtOnce)
{
    CollisionJournal journalA(lines, a);
    world.StepSimulation(0.033f);
    ASSERT_TRUE(Get<RigidBodyComponent>(a)->IsCollidingWith(*Get<RigidBodyComponent>(b)));
    // No step runs between the removal and the checks below, so the pair and both colliding-with
    // sets must be cleared by this call itself.
    world.RemoveRigidBody(Get<RigidBodyComponent>(b));
    EXPECT_EQ(world.GetCollisionEventDispatcher().GetPairCount(), 0);
    EXPECT_TRUE(Get<RigidBodyComponent>(a)->GetCollidingWith().empty());
    EXPECT_TRUE(Get<RigidBodyComponent>(b)->GetCollidingWith().empty());
    // The body may go now; nothing refers to it any more.
    scene.RemoveRootActor(b);
    b.reset();
    world.StepSimulation(0.033f);
    // Taking a body out is silent: a hears neither an exit nor another stay, even after a further
    // step.
    EXPECT_EQ(lines, (std::vector<std::string>{"a:enter:b"}));
}

TEST_F(CollisionEvents, PointsFarApartAreStoredAndAllAreAveraged)
{
    // A box resting on a slab touches it at its four bottom corners, 2 m and 4 m apart.
    zo::componentsold::Scene extra;
    world.SetGravity(-10.0f);
    // The slab's top is at -6 + 1 = -5 and the box's bottom at -4.51 - 0.5 = -5.01, a 1 cm
    // overlap. The fixture's two boxes fall as well, but in five steps they stay metres above this
    // one.
    auto slab = MakeBox(extra, u"slab", 0.0f, 8, Vector3(10, 1, 10), Vector3(0, -6, 0));
    auto box = MakeBox(extra, u"box", 1.0f, 2, Vector3(1, 0.5f, 2), Vector3(0, -4.51f, 0));
    world.OnActorAddedToScene(*slab);
    world.OnActorAddedToScene(*box);
    CollisionJournal journal(lines, box);
    for (int i = 0; i < 5; ++i)
        world.StepSimulation(0.033f);
    EXPECT_EQ(journal.last.pointCount, 4);
    // Corners at x = ±1 and z = ±2 average to the box's centre. Losing any one of them would shift
    // the mean away from zero.
    EXPECT_NEAR(journal.last.position.getX(), 0.0f, 1e-3f);
    EXPECT_NEAR(journal.last.position.getZ(), 0.0f, 1e-3f);
    // The normal is the one on the pair's second body, whichever receives the event.
    EXPECT_NEAR(std::fabs(journal.last.normal.getY()), 1.0f, 1e-3f);
    EXPECT_EQ(lines.front(), "box:enter:slab");
    EXPECT_EQ(lines.back(), "box:stay:slab");
}

// A scene of cars driving into each other and into a traffic car that game code moves.
struct ScriptedRun
{
    std::vector<std::string> events;
    // The raw bytes of each car's matrix, frame after frame, so that two runs can be compared bit
    // for bit.
    std::vector<unsigned char> poses;
};

ScriptedRun Script()
{
    ScriptedRun run;
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto slab = MakeBox(scene, u"slab", 0.0f, 8, Vector3(50, 1, 50), Vector3(0, -1, 0));
    std::vector<std::shared_ptr<Actor>> cars;
    // Cars sit 8 m apart in z and 0.7 m in x, less than their 2 m width, so the pairs that meet
    // hit off centre and turn.
    for (int i = 0; i < 4; ++i)
        cars.push_back(MakeBox(scene, i % 2 ? u"odd" : u"even", 1000.0f, 2, Vector3(1, 0.5f, 2),
                               Vector3(static_cast<float>(i) * 0.7f, 0.5f, -8.0f * static_cast<float>(i))));
    auto traffic = MakeBox(scene, u"traffic", 1000.0f, 4, Vector3(1, 0.5f, 2), Vector3(3, 0.5f, -12));
    Get<RigidBodyComponent>(traffic)->EnableKinematic();
    world.OnActorAddedToScene(*slab);
    for (const auto& car : cars)
        world.OnActorAddedToScene(*car);
    world.OnActorAddedToScene(*traffic);
    std::vector<std::unique_ptr<CollisionJournal>> journals;
    for (const auto& car : cars)
        journals.push_back(std::make_unique<CollisionJournal>(run.events, car));
    // Even cars drive towards -z and odd ones towards +z, so 0 meets 1 and 2 meets 3. Each pair
    // closes a 4 m gap at 30 m/s, in about 0.13 s.
    for (size_t i = 0; i < cars.size(); ++i)
        Get<RigidBodyComponent>(cars[i])->SetLinearVelocity(Vector3(0, 0, i % 2 ? 15.0f : -15.0f));
    int tick = 0;
    world.AddPreTransformUpdateCallback(
        [&](const zo::Timestep&) {
            // The place follows from the count of calls, not from the timestep: x is 2.7 after the
            // first call and 0 after the tenth.
            ++tick;
            Get<RigidBodyComponent>(traffic)->SetTransform(Matrix4::translation(Vector3(3.0f - 0.3f * tick, 0.5f, -12)));
        },
        0);
    for (int frame = 0; frame < 90; ++frame)
    {
        world.StepSimulation(0.0333f);
        for (const auto& car : cars)
        {
            const Matrix4 pose = Get<RigidBodyComponent>(car)->GetTransform();
            const auto* bytes = reinterpret_cast<const unsigned char*>(&pose);
            run.poses.insert(run.poses.end(), bytes, bytes + sizeof(pose));
        }
    }
    return run;
}

TEST(CollisionDeterminism, OneScriptedSceneGivesTheSameRunEveryTime)
{
    Fixtures::Get();
    const ScriptedRun first = Script();
    // Fill the heap differently so that the second run's bodies lie at other addresses.
    std::vector<std::unique_ptr<char[]>> ballast;
    // Blocks of 97 to 6208 bytes stay allocated while the second run builds its bodies.
    for (int i = 0; i < 64; ++i)
        ballast.push_back(std::make_unique<char[]>(static_cast<size_t>(97 * (i + 1))));
    const ScriptedRun second = Script();
    // Two runs without collisions would also be equal, so a minimum of events is required first.
    EXPECT_GT(first.events.size(), 8u);
    EXPECT_EQ(first.events, second.events);
    // The sizes must match before memcmp reads that many bytes from both buffers.
    ASSERT_EQ(first.poses.size(), second.poses.size());
    EXPECT_EQ(std::memcmp(first.poses.data(), second.poses.data(), first.poses.size()), 0);
}

} // namespace
} // namespace velmor::physics::test
