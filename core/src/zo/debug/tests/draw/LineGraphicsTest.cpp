// Debug lines: the batch's capacity, the arrow's head, the one draw a flush makes, and the
// one batch of the process.

#include "RecordingRenderer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "zo/debug/LineGraphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace zo;
using namespace zo::debug;
using Vectormath::Aos::Vector3;

// Keeps what each line draw hands the renderer.
class LineRecorder : public test::RecordingRenderer
{
public:
    // Holds copies of the vertex data, as the batch is emptied by the flush. The appearance is a
    // bare pointer that still belongs to the batch, so read it only while the LineGraphics lives.
    struct Draw
    {
        int type;
        int primitives;
        std::vector<std::array<float, 4>> positions;
        std::vector<Color> colors;
        const ::m3g::AppearanceBase* appearance;
    };
    void Render(const ::m3g::VertexBuffer* vb, const ::m3g::IndexBuffer* ib, const ::m3g::AppearanceBase* appearance,
                float, const ::m3g::MeshExtensions*) override
    {
        Draw draw{ib->GetPrimitiveType(), ib->GetPrimitiveCount(), {}, {}, appearance};
        // Expects four floats per position and one Color per vertex, and reads the vertices in
        // storage order without looking at the indices. The base class is not called, so
        // AllVertices gets nothing from these draws.
        const auto* p = static_cast<const float*>(vb->GetPositions(nullptr)->GetData());
        const auto* c = static_cast<const Color*>(vb->GetColors()->GetData());
        // A line primitive has two vertices, so 7 primitives copy 14.
        for (int v = 0; v < 2 * draw.primitives; ++v)
        {
            draw.positions.push_back({p[4 * v], p[4 * v + 1], p[4 * v + 2], p[4 * v + 3]});
            draw.colors.push_back(c[v]);
        }
        draws.push_back(draw);
    }
    std::vector<Draw> draws;
};

std::vector<std::array<float, 3>> Ends(const LineRecorder::Draw& draw)
{
    std::vector<std::array<float, 3>> ends;
    for (const auto& p : draw.positions)
        ends.push_back({p[0], p[1], p[2]});
    return ends;
}

void ExpectNear(const std::vector<std::array<float, 3>>& actual, const std::vector<std::array<float, 3>>& expected)
{
    // Leaves the function on a size mismatch, so the loops below cannot index past the shorter
    // list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[i][size_t(k)], expected[i][size_t(k)], 1e-6f) << "vertex " << i << " axis " << k;
}

// A segment is taken only if the count after it stays below the capacity: 12 + 2 = 14 fits in 16,
// but 14 + 2 = 16 does not. The eighth line is dropped whole, and the seven before it stay.
TEST(LineGraphics, SixteenVerticesHoldSevenSegmentsDrawnInOneCallOnTop)
{
    LineGraphics lines(16);
    for (int i = 0; i < 8; ++i)
        lines.DrawLine(Vector3(float(i), 0, 0), Vector3(float(i), 1, 0), Color::GREEN);
    EXPECT_EQ(lines.GetVertexCount(), 14);
    boost::intrusive_ptr<LineRecorder> renderer(new LineRecorder());
    lines.Flush(boost::intrusive_ptr<::m3g::Renderer>(renderer));
    ASSERT_EQ(renderer->draws.size(), 1u);
    const auto& draw = renderer->draws[0];
    EXPECT_EQ(draw.type, ::m3g::IndexBuffer::LINES);
    EXPECT_EQ(draw.primitives, 7);
    // Vertex 13 is the end of the seventh segment, the one with i = 6; its fourth component is 1.
    EXPECT_EQ(draw.positions[13][0], 6.0f);
    EXPECT_EQ(draw.positions[13][3], 1.0f);
    EXPECT_EQ(draw.colors[13], Color::GREEN);
    const auto* appearance = static_cast<const ::m3g::Appearance*>(draw.appearance);
    EXPECT_EQ(appearance->GetPolygonMode()->GetCulling(), ::m3g::PolygonMode::CULL_NONE);
    EXPECT_EQ(appearance->GetCompositingMode()->GetBlending(), ::m3g::CompositingMode::ALPHA);
    EXPECT_FALSE(appearance->GetCompositingMode()->IsDepthTestEnabled());
    EXPECT_FALSE(appearance->GetCompositingMode()->IsDepthWriteEnabled());

    // Emptied: the next flush draws nothing.
    EXPECT_EQ(lines.GetVertexCount(), 0);
    lines.Flush(boost::intrusive_ptr<::m3g::Renderer>(renderer));
    EXPECT_EQ(renderer->draws.size(), 1u);
}

TEST(LineGraphics, ArrowsHaveAFourSidedHeadOfFixedSize)
{
    // An arrow is five segments: the shaft, then four strokes that each start at the tip. A stroke
    // ends 0.1 back along the shaft and 0.1 to a side, so for the tip at z = 2 it ends at 1.9.
    // Lengths 2 and 3 give the same head.
    const struct
    {
        const char* what;
        Vector3 from, to;
        std::vector<std::array<float, 3>> ends;
    } cases[] = {
        {"along z", Vector3(0, 0, 0), Vector3(0, 0, 2),
         {{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {-0.1f, 0, 1.9f}, {0, 0, 2}, {0.1f, 0, 1.9f}, {0, 0, 2}, {0, -0.1f, 1.9f},
          {0, 0, 2}, {0, 0.1f, 1.9f}}},
        // Straight up the side comes from the x axis: (0, 0, -1).
        {"straight up", Vector3(0, 0, 0), Vector3(0, 3, 0),
         {{0, 0, 0}, {0, 3, 0}, {0, 3, 0}, {0, 2.9f, -0.1f}, {0, 3, 0}, {0, 2.9f, 0.1f}, {0, 3, 0}, {-0.1f, 2.9f, 0},
          {0, 3, 0}, {0.1f, 2.9f, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LineGraphics lines(16);
        lines.DrawArrow(c.from, c.to, Color::RED);
        boost::intrusive_ptr<LineRecorder> renderer(new LineRecorder());
        lines.Flush(boost::intrusive_ptr<::m3g::Renderer>(renderer));
        ASSERT_EQ(renderer->draws.size(), 1u);
        ExpectNear(Ends(renderer->draws[0]), c.ends);
    }
}

// Scaling a zero vector to unit length would divide by zero, so such an arrow is skipped before it
// adds a vertex.
TEST(LineGraphics, AnArrowWithoutLengthDrawsNothingAndAFullBatchKeepsAnArrowsFirstSegments)
{
    LineGraphics lines(16);
    lines.DrawArrow(Vector3(1, 2, 3), Vector3(1, 2, 3), Color::RED); // no direction: no NaN vertices
    EXPECT_EQ(lines.GetVertexCount(), 0);
    for (int i = 0; i < 5; ++i)
        lines.DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color::BLUE);
    // The five lines hold 10 vertices. The shaft makes 12 and the first stroke 14; the other three
    // strokes are refused one by one, so an arrow can be cut short but a segment cannot.
    lines.DrawArrow(Vector3(0, 0, 0), Vector3(0, 0, 2), Color::RED); // room for two segments
    EXPECT_EQ(lines.GetVertexCount(), 14);
    boost::intrusive_ptr<LineRecorder> renderer(new LineRecorder());
    lines.Flush(boost::intrusive_ptr<::m3g::Renderer>(renderer));
    const auto ends = Ends(renderer->draws[0]);
    ExpectNear({ends[10], ends[11], ends[12], ends[13]}, {{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {-0.1f, 0, 1.9f}});
    for (const auto& end : ends)
        for (float v : end)
            EXPECT_TRUE(std::isfinite(v));
}

// The same bound at its smallest: 0 + 2 is not below 2, so not even one segment fits.
TEST(LineGraphics, ACapacityOfTwoTakesNothing)
{
    LineGraphics lines(2);
    lines.DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color::BLUE);
    EXPECT_EQ(lines.GetVertexCount(), 0);
}

// The batch lives on after this test, and a later capacity is ignored. The 16 holds only if no
// earlier call in the same process asked for another size.
TEST(LineGraphics, TheProcessHasOneBatchMadeWithTheFirstCapacity)
{
    LineGraphics* lines = LineGraphics::GetLineGraphics(16);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(LineGraphics::GetLineGraphics(32), lines);
    EXPECT_EQ(lines->GetCapacity(), 16);
}

} // namespace
