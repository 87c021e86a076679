// The world's own debug view arrives as debug lines, through a drawer installed for one
// drawing only.

#include "PhysicsTestSupport.h"

#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "zo/componentsold/Scene.h"
#include "zo/debug/LineGraphics.h"

#include "microedition/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

using namespace velmor::physics;
using namespace velmor::physics::test;

TEST(PhysicsDebugView, TheWorldsWireframeJoinsTheDebugLines)
{
    Fixtures::Get();
    zo::componentsold::Scene scene;
    PhysicsWorld world;
    auto box = MakeBox(scene, u"box", 1.0f, 2, Vector3(0.5f), Vector3(0, 2, 0));
    world.OnActorAddedToScene(*box);
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(16);
    ASSERT_NE(lines, nullptr);
    lines->Flush(nullptr);
    world.RenderDebugInfo();
    // A box's twelve edges fill the batch's seven segments.
    EXPECT_EQ(lines->GetVertexCount(), 14);
    EXPECT_EQ(world.GetDynamicsWorld()->getDebugDrawer(), nullptr);
    lines->Flush(nullptr);
}

} // namespace
