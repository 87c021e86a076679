// Clip rectangles and clip polygons, through the sprite context's batch.

#include "RecordingRenderer.h"

#include "zo/ClipRegion.h"
#include "zo/SpriteGraphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zo {
namespace {

using test::RecordingRenderer;
using Vectormath::Aos::Vector2;
using Vectormath::Aos::Vector4;
using Corners = std::vector<std::array<float, 3>>; // x, y, u0 of each corner

class ClipRegionTest : public ::testing::Test
{
protected:
    ClipRegionTest() : renderer(new RecordingRenderer()) { graphics.Bind(renderer); }

    // Clips the quad (corners in corner order, u0 running 0 to 1 from left to right) and
    // returns the corners of every quad that came out.
    std::vector<Corners> Clip(IClipRegion& region, const std::array<std::pair<float, float>, 4>& quad)
    {
        Vector4 points[4];
        float uv[8];
        for (int i = 0; i < 4; ++i)
        {
            points[i] = Vector4(quad[i].first, quad[i].second, 0.0f, 1.0f);
            uv[2 * i] = (i == 2 || i == 3) ? 1.0f : 0.0f;
            uv[2 * i + 1] = 0.0f;
        }
        region.Clip(points, uv, uv, graphics);
        graphics.Flush();
        std::vector<Corners> quads;
        const auto all = renderer->AllVertices();
        for (size_t q = 0; q < all.size() / 4; ++q)
        {
            Corners corners;
            for (size_t i = 0; i < 4; ++i)
                corners.push_back({all[4 * q + i].x, all[4 * q + i].y, all[4 * q + i].u0});
            quads.push_back(corners);
        }
        renderer->batches.clear();
        return quads;
    }

    SpriteGraphics graphics;
    boost::intrusive_ptr<RecordingRenderer> renderer;
};

const std::array<std::pair<float, float>, 4> kSquare{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};

TEST_F(ClipRegionTest, RectangleKeepsCutsAndDrops)
{
    ClipRectangle rect(BaseRectangle<float>{0, 0, 10, 10});
    // A corner on the right and bottom edges fails the fast path but comes out unchanged.
    auto out = Clip(rect, kSquare);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0][0], 0.0f);
    EXPECT_EQ(out[0][2][0], 10.0f);
    EXPECT_EQ(out[0][2][1], 10.0f);

    // Half over the left edge: four corners, one quad, u interpolated with the same t.
    ClipRectangle right(BaseRectangle<float>{5, -5, 20, 20});
    out = Clip(right, kSquare);
    ASSERT_EQ(out.size(), 1u);
    for (const auto& corner : out[0])
    {
        EXPECT_GE(corner[0], 5.0f);
        if (corner[0] == 5.0f)
        {
            EXPECT_FLOAT_EQ(corner[2], 0.5f);
        }
    }

    // Wholly outside: nothing.
    ClipRectangle away(BaseRectangle<float>{50, 50, 10, 10});
    EXPECT_TRUE(Clip(away, kSquare).empty());
}

TEST_F(ClipRegionTest, ACornerBeyondOneEdgeGivesTwoQuads)
{
    // A diamond whose right corner pokes through the right edge: five corners after the cut,
    // drawn as two quads, the second with a repeated corner.
    ClipRectangle rect(BaseRectangle<float>{0, 0, 10, 20});
    const auto out = Clip(rect, {{{2, 10}, {6, 18}, {14, 10}, {6, 2}}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1][2], out[1][3]);
    for (const auto& quad : out)
        for (const auto& corner : quad)
            EXPECT_LE(corner[0], 10.0f);
}

TEST_F(ClipRegionTest, SelfIntersectingQuadsStayWithinTheWorkingLists)
{
    // A bow tie with corners far outside every edge: more cut corners than a convex quad can
    // make. The clipper keeps its bounded lists and draws only inside the rectangle.
    ClipRectangle rect(BaseRectangle<float>{0, 0, 10, 10});
    const auto out = Clip(rect, {{{-20, -20}, {30, 30}, {-20, 30}, {30, -20}}});
    for (const auto& quad : out)
        for (const auto& corner : quad)
        {
            EXPECT_GE(corner[0], 0.0f);
            EXPECT_LE(corner[0], 10.0f);
            EXPECT_GE(corner[1], 0.0f);
            EXPECT_LE(corner[1], 10.0f);
        }
}

TEST_F(ClipRegionTest, PolygonsClipToTheirClockwiseInside)
{
    const korvstl::vector<Vector2> clockwise{Vector2(0, 0), Vector2(10, 0), Vector2(10, 10), Vector2(0, 10)};
    ClipPolygon polygon(clockwise);
    // A small quad round (5, 5) is inside.
    auto out = Clip(polygon, {{{4, 4}, {4, 6}, {6, 6}, {6, 4}}});
    ASSERT_EQ(out.size(), 1u);

    // A triangle's worth of the square survives a diagonal polygon.
    polygon.SetVertices({Vector2(0, 0), Vector2(10, 0), Vector2(10, 10)});
    out = Clip(polygon, kSquare);
    ASSERT_EQ(out.size(), 1u);
    for (const auto& corner : out[0])
        EXPECT_LE(corner[1], corner[0] + 1e-5f);

    // The same corners the other way round clip everything.
    polygon.SetVertices({Vector2(0, 10), Vector2(10, 10), Vector2(10, 0), Vector2(0, 0)});
    EXPECT_TRUE(Clip(polygon, {{{4, 4}, {4, 6}, {6, 6}, {6, 4}}}).empty());

    // No corners: unchanged; one or two: nothing.
    polygon.SetVertices({});
    EXPECT_EQ(Clip(polygon, kSquare).size(), 1u);
    polygon.SetVertices({Vector2(0, 0), Vector2(10, 0)});
    EXPECT_TRUE(Clip(polygon, kSquare).empty());
}

TEST_F(ClipRegionTest, TheContextClipsThroughItsCurrentRecord)
{
    graphics.PushAppearance();
    graphics.SetClip(BaseRectangle<float>{0, 0, 5, 100});
    graphics.FillRect(0, 0, 10, 10);
    graphics.PopAppearance();
    graphics.FillRect(0, 0, 10, 10);
    graphics.Unbind();
    const auto all = renderer->AllVertices();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(std::max({all[0].x, all[1].x, all[2].x, all[3].x}), 5.0f);
    EXPECT_EQ(std::max({all[4].x, all[5].x, all[6].x, all[7].x}), 10.0f);
}

} // namespace
} // namespace zo
