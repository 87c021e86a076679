// The editors of the race's objects: the physics world's gravity and step rate, a rigid
// body's position and velocities, a curve's control points; each takes its items out again.

#include "EditorTestSupport.h"

#include "general/math/Spline2D.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/PhysicsWorldEditor.h"
#include "velmor/debug/RigidBodyEditor.h"
#include "velmor/debug/Spline2DEditor.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/tests/BoxActor.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmor::debug;
using Vectormath::Aos::Vector2;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using zo::debug::ActionList;
using zo::debug::FloatAction;
using zo::debug::NamedAction;
using velmortest::Items;
using velmortest::Number;
using velmortest::Text;
using velmortest::WalkEveryEntry;

// Whether any entry, branches included, lies below a root.
bool AnyEntryBelow(const std::string& root)
{
    // Reads the raw entry list, not Items, so branches count here as well as the items under them.
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        // With a search position of 0, rfind can match only at the start, which makes this a
        // prefix test. It compares plain text: "Cars/car" would also match "Cars/cart/X", so a
        // caller that means strictly below a path passes it with a trailing '/'.
        if (Text(entry.path).rfind(root, 0) == 0)
            return true;
    }
    return false;
}

// Gives each test an empty action list and its own scene and world. The manager is reached through
// a static accessor and outlives a single test, so whatever a test adds to it has to be cleared
// again. TearDown runs before the members are destroyed, so the editors leave the menu while the
// world they edit still exists.
class SceneEditors : public ::testing::Test
{
protected:
    // Done once, before the first test builds an actor out of these component types.
    static void SetUpTestSuite()
    {
        zo::componentsold::RegisterEngineComponentTypes();
        velmor::physics::RegisterPhysicsComponentTypes();
    }
    void SetUp() override { ActionList::Init(); }
    void TearDown() override
    {
        // Cleared before the list is shut down: editors take their items out of the list as they
        // leave the menu, so it must still be there.
        manager->Clear();
        ActionList::Shutdown();
    }

    // A 1 kg box of half extent 0.5 m at position, in the scene and the world.
    std::shared_ptr<Actor> AddBox(const Vector3& position)
    {
        auto actor = velmor::physics::test::MakeBoxActor(u"box", 1.0f, Vector3(0.5f)).actor;
        // Placed before the world hears of the actor; the tests then read this position back from
        // the body.
        actor->GetTransformComponent()->SetLocalPosition(position);
        scene.AddRootActor(actor);
        world.OnActorAddedToScene(*actor);
        return actor;
    }
    // Looks the body up by its type. The handle does not keep the body alive: the last test drops
    // the actor while an editor still holds such a handle.
    static component_ptr<velmor::physics::RigidBodyComponent> Body(const std::shared_ptr<Actor>& actor)
    {
        return component_ptr<velmor::physics::RigidBodyComponent>(
            actor->GetComponent(velmor::physics::RigidBodyComponent::Type()));
    }

    DebugMenuManager* manager = DebugMenuManager::GetDebugMenuManager();
    zo::componentsold::Scene scene;
    velmor::physics::PhysicsWorld world;
};

TEST_F(SceneEditors, PhysicsEditorReadsAndSetsTheStepAsARate)
{
    manager->Add(u"Physics", std::make_shared<PhysicsWorldEditor>(world));
    EXPECT_EQ(Items("Physics"), (std::vector<std::string>{"Physics/Gravity", "Physics/Timestep (ms)"}));
    FloatAction* rate = Number("Physics/Timestep (ms)");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetMinimum(), 0.0f);
    EXPECT_EQ(rate->GetMaximum(), 150.0f);

    // 1 / 0.033 is about 30.3, yet the item shows 30: a rate is read as a whole number, just as it
    // is entered.
    EXPECT_EQ(rate->GetValue(), 30.0f); // the default 0.033 s

    // Each row enters a rate on a world with the given step, in this order.
    const struct
    {
        float stepBefore;
        float entered;
        float stepAfter;
    } cases[] = {
        {0.0f, 60.0f, 0.0f}, // stopped elsewhere: stays stopped
        {0.0f, 0.0f, 0.0f},
        {0.033f, 60.0f, 1.0f / 60.0f},
        {0.033f, 59.9f, 1.0f / 59.0f}, // truncated to a whole rate
        {0.033f, 0.0f, 0.0f},          // stopped, not an infinite step
        {0.0f, 60.0f, 1.0f / 60.0f},   // stopped here: a rate starts it again
    };
    // All rows run on one editor and one world, so the order matters. Rows one and six have the
    // same input, step 0 and rate 60. The first stays at 0, as the editor did not stop that world;
    // the sixth gives 1/60, as the row before it stopped the world through the item.
    for (const auto& c : cases)
    {
        // Set on the world directly, past the editor; for a step of 0 this is what "stopped
        // elsewhere" means.
        world.SetFixedTimeStep(c.stepBefore);
        rate->SetValue(c.entered);
        // An exact comparison works because the expected steps are float quotients such as 1/59,
        // not rounded decimals.
        EXPECT_EQ(world.GetFixedTimeStep(), c.stepAfter) << c.stepBefore << " " << c.entered;
        // The reciprocal of a zero step would be infinite, so a stopped world has to read as a
        // rate of 0.
        if (c.stepAfter == 0.0f)
        {
            EXPECT_EQ(rate->GetValue(), 0.0f);
        }
    }

    FloatAction* gravity = Number("Physics/Gravity");
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->GetValue(), -10.0f);
    gravity->SetValue(-5.0f);
    // Read from the world and not from the item, so this shows that the value got through.
    EXPECT_EQ(world.GetGravity(), -5.0f);
    EXPECT_EQ(gravity->GetMinimum(), -20.0f);
    EXPECT_EQ(gravity->GetMaximum(), 20.0f);
}

// A rate of 0 stops a fixed-step world (a two-device race steps in fixed substeps), and a
// later rate starts it again.
TEST_F(SceneEditors, ARateOfZeroStopsTheWorldAndALaterRateStartsItAgain)
{
    world.twoDevice = true;
    auto box = AddBox(Vector3(0, 10, 0));
    manager->Add(u"Physics", std::make_shared<PhysicsWorldEditor>(world));
    FloatAction* rate = Number("Physics/Timestep (ms)");
    ASSERT_NE(rate, nullptr);
    // Asks the physics body, not the actor's transform, and looks it up anew on each call.
    auto height = [&] { return Body(box)->GetPosition().getY(); };
    // Ten frames of 1/30 s make a third of a second. At a gravity of -10 a free fall covers
    // roughly half a metre in that time, plenty to tell a running world from a stopped one.
    auto run = [&] {
        for (int frame = 0; frame < 10; ++frame)
            world.StepSimulation(1.0f / 30.0f);
    };

    rate->SetValue(0.0f);
    // A rate of 0 turned into a step by plain division would be infinite.
    EXPECT_TRUE(std::isfinite(world.GetFixedTimeStep()));
    const float stopped = height();
    run();
    // Exact on purpose: a single substep would already let the box drop a little.
    EXPECT_EQ(height(), stopped);

    rate->SetValue(60.0f);
    run();
    EXPECT_LT(height(), stopped);
}

TEST_F(SceneEditors, RigidBodyEditorSetsOneCoordinateAndKeepsTheOthers)
{
    // Three different coordinates, so a value written to the wrong axis would show.
    auto box = AddBox(Vector3(1, 2, 3));
    auto body = Body(box);
    manager->Add(u"Cars/car", std::make_shared<RigidBodyEditor>(body));
    // The order is part of the check: position, then linear velocity with its length, then angular
    // velocity.
    EXPECT_EQ(Items("Cars/car"),
              (std::vector<std::string>{"Cars/car/Position/X", "Cars/car/Position/Y", "Cars/car/Position/Z",
                                        "Cars/car/Linear Velocity/X", "Cars/car/Linear Velocity/Y",
                                        "Cars/car/Linear Velocity/Z", "Cars/car/Linear Velocity/Scaler",
                                        "Cars/car/Angular Velocity/X", "Cars/car/Angular Velocity/Y",
                                        "Cars/car/Angular Velocity/Z"}));

    // Only Y may change, from 2 to 3; X must still be 1 and Z 3 afterwards.
    Number("Cars/car/Position/Y")->SetValue(3.0f);
    const Vector3 position = body->GetPosition();
    EXPECT_EQ(position.getX(), 1.0f);
    EXPECT_EQ(position.getY(), 3.0f);
    EXPECT_EQ(position.getZ(), 3.0f);

    // A 3-4-5 triangle: the length is the root of 9 + 16, which is 5. It also lies above the
    // item's maximum of 1, so the range does not cap what is read.
    body->SetLinearVelocity(Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(Number("Cars/car/Linear Velocity/Scaler")->GetValue(), 5.0f);
    // 0.5 is within the item's range of 0 to 1, so a length that stays 5 shows the write was
    // ignored, not clamped.
    Number("Cars/car/Linear Velocity/Scaler")->SetValue(0.5f); // read only
    EXPECT_FLOAT_EQ(Vectormath::Aos::length(body->GetLinearVelocity()), 5.0f);
    Number("Cars/car/Linear Velocity/Z")->SetValue(-2.0f);
    EXPECT_EQ(body->GetLinearVelocity().getX(), 3.0f);
    EXPECT_EQ(body->GetLinearVelocity().getZ(), -2.0f);
    Number("Cars/car/Angular Velocity/X")->SetValue(1.5f);
    EXPECT_EQ(body->GetAngularVelocity().getX(), 1.5f);
    EXPECT_EQ(Number("Cars/car/Angular Velocity/X")->GetValue(), 1.5f);

    const struct
    {
        const char* path;
        float minimum;
        float maximum;
    } ranges[] = {{"Cars/car/Position/Z", -100, 100},
                  {"Cars/car/Linear Velocity/X", -100, 100},
                  {"Cars/car/Linear Velocity/Scaler", 0, 1},
                  {"Cars/car/Angular Velocity/Z", -10, 10}};
    // Components are signed and have symmetric ranges; a length cannot be negative, so its range
    // starts at 0.
    for (const auto& r : ranges)
    {
        EXPECT_EQ(Number(r.path)->GetMinimum(), r.minimum) << r.path;
        EXPECT_EQ(Number(r.path)->GetMaximum(), r.maximum) << r.path;
    }
}

TEST_F(SceneEditors, SplineEditorListsTheNodesXBeforeY)
{
    // Held by a shared pointer that the editor gets too, so an edit in the menu can be read from
    // this same object.
    auto spline = std::make_shared<general::math::Spline2D>(
        korvstl::vector<Vector2>{Vector2(0, 100), Vector2(10, 300), Vector2(40, 200)}, false, 0.0f);
    manager->Add(u"Cars/car/Grip Curve/front", std::make_shared<Spline2DEditor>(spline));
    const std::string p = "Cars/car/Grip Curve/front";
    EXPECT_EQ(Items(p), (std::vector<std::string>{p + "/Node 0/X", p + "/Node 0/Y", p + "/Node 1/X", p + "/Node 1/Y",
                                                  p + "/Node 2/X", p + "/Node 2/Y"}));
    EXPECT_EQ(Number(p + "/Node 1/Y")->GetValue(), 300.0f);
    // Written through the item and read from the curve: the editor works on the shared curve, not
    // on a copy.
    Number(p + "/Node 1/Y")->SetValue(250.0f);
    EXPECT_EQ(spline->GetYOfNode(1), 250.0f);
    // Node 2 lies at (40, 200), so its limits leave 50 above the present X and 300 above the
    // present Y.
    EXPECT_EQ(Number(p + "/Node 2/X")->GetMaximum(), 90.0f);
    EXPECT_EQ(Number(p + "/Node 2/Y")->GetMaximum(), 500.0f);

    // A curve without nodes must add nothing at all, not even a branch, hence the check that
    // counts branches too.
    manager->Add(u"Empty", std::make_shared<Spline2DEditor>(
                               std::make_shared<general::math::Spline2D>(korvstl::vector<Vector2>{}, false, 0.0f)));
    EXPECT_FALSE(AnyEntryBelow("Empty"));
}

// Each editor is added, removed, added again, and its object then goes: no entry is left
// behind that reaches it (every entry is walked after each step).
TEST_F(SceneEditors, EditorsTakeTheirItemsOutAndOutliveTheirObjectsSafely)
{
    auto box = AddBox(Vector3(0, 1, 0));
    auto spline =
        std::make_shared<general::math::Spline2D>(korvstl::vector<Vector2>{Vector2(0, 1), Vector2(1, 2)}, false, 0.0f);
    // Holds a maker instead of an editor, since each path gets a new editor twice. The makers
    // capture by reference: they own neither the body nor the curve, and the curve's maker reads
    // the local pointer at the time it is called.
    struct Case
    {
        std::string path;
        std::function<std::shared_ptr<TypeEditor>()> make;
    } cases[] = {
        {"Physics", [&] { return std::make_shared<PhysicsWorldEditor>(world); }},
        {"Cars/car", [&] { return std::make_shared<RigidBodyEditor>(Body(box)); }},
        {"Cars/car/Grip Curve/front", [&] { return std::make_shared<Spline2DEditor>(spline); }},
    };
    // The second editor of each round stays in the menu, so later rounds run beside it; the
    // curve's path even lies below that of the car.
    for (const Case& c : cases)
    {
        const zo::String path = zo::StringFromCString(c.path.c_str());
        // The test keeps no pointer to the new editor, so its life is left to the manager.
        manager->Add(path, c.make());
        EXPECT_FALSE(Items(c.path).empty()) << c.path;
        manager->Remove(path);
        EXPECT_TRUE(Items(c.path).empty()) << c.path;
        // The '/' leaves the path's own entry out of the check, because an emptied branch may stay
        // in the list.
        EXPECT_FALSE(AnyEntryBelow(c.path + "/")) << c.path;
        manager->Add(path, c.make());
        EXPECT_FALSE(Items(c.path).empty()) << c.path;
        WalkEveryEntry();
    }

    // The body goes with its actor while its editor is still in the menu: its items read 0
    // and change nothing.
    const float before = Number("Cars/car/Position/Y")->GetValue();
    // Not zero, so the 0 read further down can only come from the loss of the body.
    EXPECT_EQ(before, 1.0f);
    // World, scene and local pointer each hold on to the box. All three must let go before the
    // body is gone; one left over could keep it alive and the item reading 1.
    world.RemoveRigidBodies();
    scene.RemoveRootActor(box);
    box.reset();
    WalkEveryEntry();
    EXPECT_EQ(Number("Cars/car/Position/Y")->GetValue(), 0.0f);
    // Nothing to compare here: the write must simply not reach the body that is gone.
    Number("Cars/car/Position/Y")->SetValue(5.0f);

    // An editor dropped while in the menu takes its items with it; the curve it kept alive
    // goes with it.
    std::weak_ptr<general::math::Spline2D> curve = spline;
    // The editor in the menu is now the curve's owner; the weak pointer only watches. From here on
    // the curve's maker must not be called, as its captured pointer is empty.
    spline.reset();
    manager->Clear();
    EXPECT_TRUE(curve.expired());
    // Uses the paths only, for the reason above.
    for (const Case& c : cases)
        EXPECT_TRUE(Items(c.path).empty()) << c.path;
    WalkEveryEntry();
}

} // namespace
