// The world's own debug view arrives as debug lines, through a drawer installed for one
// drawing only.

#include "PhysicsTestSupport.h"

#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/SteppedDynamicsWorld.h"
#include "zo/componentsold/Scene.h"
#include "zo/debug/LineGraphics.h"

#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

using namespace velmor::physics;
using namespace velmor::physics::test;

// A world with one 0.5 m cube at (0, 2, 0), and an empty batch of debug lines.
class PhysicsDebugView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fixtures::Get();
        box = MakeBox(scene, u"box", 1.0f, 2, Vector3(0.5f), Vector3(0, 2, 0));
        world.OnActorAddedToScene(*box);
        ASSERT_NE(lines, nullptr);
        lines->Flush(nullptr);
    }
    void TearDown() override
    {
        if (lines)
            lines->Flush(nullptr);
    }

    zo::componentsold::Scene scene;
    PhysicsWorld world;
    std::shared_ptr<zo::componentsold::Actor> box;
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(16);
};

TEST_F(PhysicsDebugView, TheWorldsWireframeJoinsTheDebugLines)
{
    world.RenderDebugInfo();
    // A box's twelve edges fill the batch's seven segments.
    EXPECT_EQ(lines->GetVertexCount(), 14);
    EXPECT_EQ(world.GetDynamicsWorld()->getDebugDrawer(), nullptr);
}

// Each body's swept box, at its actor's place, edge by edge in green: the box of a 0.5 m cube
// is 0.05 m smaller on every side. The batch holds the first seven of its twelve edges.
TEST_F(PhysicsDebugView, SweptBoxesAreDrawnAtTheirActorsPlace)
{
    world.RenderCCDOBBs();
    ASSERT_EQ(lines->GetVertexCount(), 14);

    float positions[14 * 4];
    lines->GetVertexBuffer()->GetPositions(nullptr)->Get(0, 14, positions);
    // Corners: 0 (-x, -y, -z), 1 (-x, +y, -z), 2 (+x, +y, -z), 4 (-x, -y, +z), 5 (-x, +y, +z).
    const float lo = -0.45f, hi = 0.45f;
    const float expected[7][2][3] = {
        {{lo, 2 + lo, lo}, {lo, 2 + hi, lo}}, // 0-1
        {{lo, 2 + lo, lo}, {lo, 2 + lo, hi}}, // 0-4
        {{lo, 2 + lo, hi}, {lo, 2 + hi, hi}}, // 4-5
        {{lo, 2 + hi, lo}, {hi, 2 + hi, lo}}, // 1-2
        {{lo, 2 + hi, lo}, {lo, 2 + hi, hi}}, // 1-5
        {{lo, 2 + hi, hi}, {hi, 2 + hi, hi}}, // 5-6
        {{hi, 2 + hi, lo}, {hi, 2 + lo, lo}}, // 2-3
    };
    for (int segment = 0; segment < 7; ++segment)
        for (int end = 0; end < 2; ++end)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(positions[(segment * 2 + end) * 4 + axis], expected[segment][end][axis], 1e-5f)
                    << "segment " << segment << " end " << end << " axis " << axis;
    signed char colour[4];
    lines->GetVertexBuffer()->GetColors()->Get(13, 1, colour);
    EXPECT_EQ(static_cast<unsigned char>(colour[1]), 255);
    EXPECT_EQ(colour[0], 0);
}

} // namespace
