// How the physics world cuts frames into substeps, and the order of work inside one substep.

#include "PhysicsTestSupport.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "zo/Timer.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace velmor::physics::test {
namespace {

// One row of the table: StepSimulation is called `frames` times with `frame` seconds, and the
// earlier calls give the substep length time to settle before the last one is checked.
struct StepCase
{
    const char* name;
    bool twoDevice;
    int deviceTier;
    float timeScale;
    float frame;
    int frames;
    // The last frame's substeps and their milliseconds.
    int substeps;
    // Compared with each recorded substep, so it has no effect in rows that expect 0 substeps.
    int milliseconds;
};

class StepTable : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepTable, LastFrameSubsteps)
{
    const StepCase& c = GetParam();
    // The tier is set only while the world is constructed and goes back to 1 before the first
    // step, so the tier 0 row relies on the world taking it in its constructor.
    debug::Tweaks::SetDeviceTier(c.deviceTier);
    PhysicsWorld world;
    debug::Tweaks::SetDeviceTier(1);
    world.twoDevice = c.twoDevice;
    world.timeScale = c.timeScale;
    std::vector<int> steps;
    // Runs once in each substep, so the number of entries is the number of substeps.
    world.AddPreTransformUpdateCallback([&steps](const zo::Timestep& step) { steps.push_back(step.m_Milliseconds); }, 0);
    for (int i = 0; i < c.frames; ++i)
    {
        // Forgets the frame before, so that only the last frame's substeps are left after the
        // loop.
        steps.clear();
        world.StepSimulation(c.frame);
    }
    ASSERT_EQ(static_cast<int>(steps.size()), c.substeps) << c.name;
    for (int ms : steps)
        EXPECT_EQ(ms, c.milliseconds) << c.name;
}

// The milliseconds are rounded up: 0.0333 s gives 34, and at half speed 0.01665 s gives 17. With
// two devices a 0.2 s frame gets four substeps of 33 ms, 132 ms in all, and the other 68 ms are
// not simulated.
INSTANTIATE_TEST_SUITE_P(
    Frames, StepTable,
    ::testing::Values(StepCase{"steady thirtieths", false, 1, 1.0f, 0.0333f, 60, 1, 34},
                      StepCase{"slow frames settle at the cap", false, 1, 1.0f, 0.1f, 60, 1, 67},
                      StepCase{"half speed halves the substep", false, 1, 0.5f, 0.0333f, 60, 1, 17},
                      StepCase{"two devices: four fixed substeps, the rest dropped", true, 1, 1.0f, 0.2f, 3, 4, 33},
                      StepCase{"two devices at half speed halve the fixed step", true, 1, 0.5f, 0.1f, 3, 4, 17},
                      StepCase{"reduced physics: two fixed substeps", false, 0, 1.0f, 0.1f, 3, 2, 33},
                      StepCase{"time scale 0 pauses", false, 1, 0.0f, 0.02f, 3, 0, 0},
                      StepCase{"below a millisecond nothing happens", false, 1, 1.0f, 0.0005f, 3, 0, 0}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
        // Test names may hold only letters, digits and underscores, so "time scale 0 pauses"
        // becomes "time_scale_0_pauses". Two names that differ only in punctuation would collide.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// A new world does not take over a 100 ms frame at once: its first substep stays within 33 to 40
// ms, while the table's row of the same frame time reaches 67 ms by its 60th frame.
TEST(PhysicsWorldStep, FirstFramesStayNearAThirtiethWhateverTheFrameTime)
{
    PhysicsWorld world;
    int first = 0;
    // Keeps the first nonzero length and ignores later substeps.
    world.AddPreTransformUpdateCallback([&first](const zo::Timestep& step) { first = first ? first : step.m_Milliseconds; }, 0);
    world.StepSimulation(0.1f);
    EXPECT_GE(first, 33);
    EXPECT_LE(first, 40);
}

// A fraction of a millisecond counts as a whole one, but float error must not: the float nearest
// to 0.067 lies slightly above it and still has to give 67, not 68.
TEST(PhysicsWorldStep, MillisecondsAreTheSubstepRoundedUp)
{
    EXPECT_EQ(PhysicsWorld::MakeTimestep(0.033f).m_Milliseconds, 33);
    EXPECT_EQ(PhysicsWorld::MakeTimestep(0.0333f).m_Milliseconds, 34);
    EXPECT_EQ(PhysicsWorld::MakeTimestep(0.0167f).m_Milliseconds, 17);
    EXPECT_EQ(PhysicsWorld::MakeTimestep(0.067f).m_Milliseconds, 67);
}

// The work of one substep, as the world's parts see it.
std::vector<std::string>* g_Trace = nullptr;

// A plain function has no captures, so the hooks reach the test's trace through g_Trace, which
// must be set whenever the world steps.
void NoteBeforeCollision(btDiscreteDynamicsWorld*, btScalar)
{
    g_Trace->push_back("before collision detection");
}

void NoteEnd(btDiscreteDynamicsWorld*, btScalar)
{
    g_Trace->push_back("end of step");
}

// Writes a callback's label with the state of the body at that moment, which shows on which side
// of the integration the callback ran. It holds references, so the trace and the body must outlive
// it.
class Tracer
{
public:
    Tracer(std::vector<std::string>& trace, RigidBodyComponent& body) : m_Trace(trace), m_Body(body) {}
    void Note(const zo::Timestep& step, const std::string& what)
    {
        // Whether the integration has moved the falling box since the substep began.
        const bool moved = m_Body.GetPosition().getY() != m_Body.GetStartOfStepTransform().getTranslation().getY();
        m_Trace.push_back(what + (moved ? " (moved)" : " (not moved)") + " " + std::to_string(step.m_Milliseconds));
    }

private:
    std::vector<std::string>& m_Trace;
    RigidBodyComponent& m_Body;
};

TEST(PhysicsWorldStep, HooksAndCallbacksRunInTheirOrder)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto ground = MakeBox(scene, u"floor", 0.0f, 8, Vector3(10, 1, 10), Vector3(0, -1, 0));
    // The floor's top is at y = 0 and the box's underside at -0.01, so they overlap by 1 cm and
    // the first substep already reports a contact.
    auto box = MakeBox(scene, u"box", 1.0f, 2, Vector3(0.5f), Vector3(0, 0.49f, 0));
    world.OnActorAddedToScene(*ground);
    world.OnActorAddedToScene(*box);

    std::vector<std::string> trace;
    g_Trace = &trace;
    world.GetDynamicsWorld()->SetHook(SteppedDynamicsWorld::BeforeCollisionDetection, &NoteBeforeCollision);
    world.GetDynamicsWorld()->SetHook(SteppedDynamicsWorld::EndOfStep, &NoteEnd);
    // Writes into the same trace as the hooks and callbacks, so the collision event shows its
    // place among them. Only the box is listened to, hence no line from the floor's side.
    CollisionJournal events(trace, box);
    Tracer tracer(trace, *Get<RigidBodyComponent>(box));
    // Each callback notes its own label, so the trace shows the order they ran in.
    auto note = [&tracer](std::string what) {
        // The label is captured by copy because the parameter is gone once note returns; the
        // tracer is captured by reference.
        return [&tracer, what](const zo::Timestep& step) { tracer.Note(step, what); };
    };
    // Registered out of order on purpose: the trace must follow the priorities from high to low,
    // the two of priority 10 must keep their order of registration, and the pre-transform callback
    // must come before them all.
    world.AddPostTransformUpdateCallback(note("race rules -10"), -10);
    world.AddPostTransformUpdateCallback(note("cameras -20"), -20);
    world.AddPostTransformUpdateCallback(note("drivers 10"), 10);
    world.AddPreTransformUpdateCallback(note("traffic 0"), 0);
    world.AddPostTransformUpdateCallback(note("second 10"), 10);

    world.StepSimulation(0.033f);
    // The trace is a local, so the global must not keep pointing at it after the test.
    g_Trace = nullptr;
    const std::vector<std::string> expected = {
        "before collision detection", "box:enter:floor", "traffic 0 (not moved) 33", "drivers 10 (moved) 33",
        "second 10 (moved) 33",       "race rules -10 (moved) 33", "cameras -20 (moved) 33", "end of step"};
    EXPECT_EQ(trace, expected);
}

TEST(FixedUpdateManager, PrioritiesThenRegistrationOrder)
{
    FixedUpdateManager manager;
    std::vector<std::string> order;
    manager.AddPostTransformUpdateCallback([&](const zo::Timestep&) { order.push_back("first 10"); }, 10);
    manager.AddPostTransformUpdateCallback([&](const zo::Timestep&) { order.push_back("-10"); }, -10);
    manager.AddPostTransformUpdateCallback([&](const zo::Timestep&) { order.push_back("second 10"); }, 10);
    // Registers on every call, once ahead of itself and once behind: neither runs in the walk that
    // registered it (no entry runs twice or is skipped, and the walk ends), both from the next on.
    int registrations = 0;
    manager.AddPostTransformUpdateCallback(
        [&](const zo::Timestep&) {
            order.push_back("registrar 0");
            // Each late callback copies its own number, since the shared counter has moved on by
            // the time it runs.
            const int n = ++registrations;
            manager.AddPostTransformUpdateCallback(
                [&order, n](const zo::Timestep&) { order.push_back("late 20 #" + std::to_string(n)); }, 20);
            manager.AddPostTransformUpdateCallback(
                [&order, n](const zo::Timestep&) { order.push_back("late -20 #" + std::to_string(n)); }, -20);
        },
        0);
    manager.NotifyPostTransformUpdateCallbacks(zo::Timestep{33});
    // Neither late entry shows, not even the one at -20, whose place in the order was still ahead
    // when it was registered.
    EXPECT_EQ(order, (std::vector<std::string>{"first 10", "second 10", "registrar 0", "-10"}));
    order.clear();
    manager.NotifyPostTransformUpdateCallbacks(zo::Timestep{33});
    // The registrar adds a second pair during this walk, and no "#2" may appear yet.
    EXPECT_EQ(order, (std::vector<std::string>{"late 20 #1", "first 10", "second 10", "registrar 0", "-10",
                                               "late -20 #1"}));

    order.clear();
    // The two kinds of callback are kept apart: with only post-transform ones registered, this
    // walk runs nothing.
    manager.NotifyPreTransformUpdateCallbacks(zo::Timestep{33});
    EXPECT_TRUE(order.empty());
}

} // namespace
} // namespace velmor::physics::test
