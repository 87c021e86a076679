// Splines, noise, frustum planes, box corners and vectors read from records.

#include "general/math/CullingFrustum.h"
#include "general/math/MathUtilities.h"
#include "general/math/PerlinNoise.h"
#include "general/math/Spline2D.h"

#include "zo/serialization/Database.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using general::math::BoundingBox;
using general::math::CullingFrustum;
using general::math::PerlinNoise;
using general::math::Spline2D;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector2;
using Vectormath::Aos::Vector3;

TEST(Spline2D, TangentsDistancesAndValues)
{
    Spline2D spline({Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)}, false, 0.0f);
    // A reference to the spline's own nodes, so the checks after the setter calls see the edited
    // state.
    const auto& n = spline.GetNodes();
    // Both segments run at 45 degrees, so a unit direction along them has components of 1 /
    // sqrt(2).
    const float r = 1.0f / std::sqrt(2.0f);
    EXPECT_NEAR(n[0]->tangent.getX(), r, 1e-6f);
    EXPECT_NEAR(n[0]->tangent.getY(), r, 1e-6f);
    EXPECT_EQ(n[1]->tangent, Vector2(1, 0));
    EXPECT_NEAR(n[2]->tangent.getY(), -r, 1e-6f);
    EXPECT_NEAR(n[1]->distance, std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(spline.GetLength(), 2.0f * std::sqrt(2.0f), 1e-6f);

    // x = 1 is found in the first segment with t = 1; x = 2 is the end of the second.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(spline.GetYValueAt(float(i)), n[i]->point.getY(), 1e-6f);
    EXPECT_NEAR(spline.GetYValueAt(5.0f), 0.0f, 1e-6f);  // beyond the end: the last y
    // Before the start no segment holds x: the last pair tested is kept, t held at 0.
    EXPECT_NEAR(spline.GetYValueAt(-5.0f), 1.0f, 1e-6f);
    // By hand: t = 0.5 gives 1 x 0.5 from the second point plus sqrt(2) x 0.7071 x 0.125 from the
    // first tangent, 0.625 in all.
    EXPECT_GT(spline.GetYValueAt(0.5f), 0.5f);            // the curve bulges above the chord

    spline.SetYOfNode(1, 3.0f);
    EXPECT_NEAR(spline.GetYValueAt(1.0f), 3.0f, 1e-6f);
    EXPECT_NEAR(n[1]->distance, std::sqrt(2.0f), 1e-6f); // distances stay
    spline.SetXOfNode(7, 1.0f); // no such node: nothing

    // Two sides of length 1 and the closing diagonal from (1, 1) back to (0, 0).
    const Spline2D closed({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)}, true, 0.0f);
    EXPECT_NEAR(closed.GetLength(), 2.0f + std::sqrt(2.0f), 1e-6f);
}

TEST(PerlinNoise, ZeroAtWholeNumbersBoundedAndPeriodic)
{
    float largest = 0.0f;
    // Noise1 adds 4096 before it truncates, so these negative inputs still have a whole part above
    // 0. At a whole number the fraction r0 is 0, which zeroes both u and the blend weight, hence
    // the exact comparison.
    for (int i = -300; i <= 300; ++i)
        EXPECT_EQ(PerlinNoise::Noise1(float(i)), 0.0f);
    for (float x = 0.05f; x < 40.0f; x += 0.37f)
    {
        const float v = PerlinNoise::Noise1(x);
        EXPECT_LE(std::fabs(v), 0.5f);
        // The gradient index keeps only the low eight bits, so adding 256 finds the same
        // gradients; the tolerance allows for float rounding of the larger sum.
        EXPECT_NEAR(PerlinNoise::Noise1(x + 256.0f), v, 1e-3f);
        largest = std::max(largest, std::fabs(v));
    }
    EXPECT_GT(largest, 0.05f); // it is not flat
}

TEST(CullingFrustum, PlanesOfTheIdentity)
{
    // Under the identity the planes bound the cube from -1 to 1: near is (0, 0, 1, 1), which means
    // z >= -1.
    const CullingFrustum frustum(Matrix4::identity());
    const auto& near = frustum.GetPlane(CullingFrustum::Near);
    EXPECT_EQ(near.getZ(), 1.0f);
    EXPECT_EQ(near.getW(), 1.0f);
    const auto& left = frustum.GetPlane(CullingFrustum::Left);
    EXPECT_EQ(left.getX(), 1.0f);
    EXPECT_EQ(left.getW(), 1.0f);
    const auto& top = frustum.GetPlane(CullingFrustum::Top);
    EXPECT_EQ(top.getY(), -1.0f);

    // Doubling the coordinates halves the space that fits, so the right plane lies at x = 0.5.
    const CullingFrustum scaled(Matrix4::scale(Vector3(2, 2, 2)));
    const auto& right = scaled.GetPlane(CullingFrustum::Right);
    EXPECT_EQ(right.getX(), -1.0f); // (-2, 0, 0, 1) over the length of (-2, 0, 0)
    EXPECT_EQ(right.getW(), 0.5f);
}

TEST(BoundingBox, CornersInOrder)
{
    const BoundingBox box(Vector3(0, 0, 0), Vector3(1, 2, 3));
    std::vector<Vector3> corners{Vector3(9, 9, 9)};
    box.GetCornerPositions(Matrix4::translation(Vector3(10, 0, 0)), corners);
    ASSERT_EQ(corners.size(), 9u); // appended after what was there
    // The entry already present shifts the box's corners by one: index 2 is (min x, max y, min z)
    // and index 8 is (max x, min y, max z). The translation turns a maximum x of 1 into 11.
    EXPECT_EQ(corners[2].getY(), 2.0f);
    EXPECT_EQ(corners[3].getX(), 11.0f);
    EXPECT_EQ(corners[8].getZ(), 3.0f);
    EXPECT_EQ(corners[8].getX(), 11.0f);
    EXPECT_EQ(corners[8].getY(), 0.0f);
}

TEST(MathUtilities, VectorsFromRecords)
{
    zo::serialization::Database db;
    zo::serialization::Object record = db.CreateObject();
    record.Set<float>(u"X", 1.5f);
    // An integer field is still numeric and reads as 2.0; the text in Z is not, so that component
    // falls back to 0.
    record.Set<int32_t>(u"Y", 2);
    record.Set<zo::String>(u"Z", u"text");
    const Vector3 v = general::math::MathUtilities::DeserializeVector(record);
    EXPECT_EQ(v.getX(), 1.5f);
    EXPECT_EQ(v.getY(), 2.0f);
    EXPECT_EQ(v.getZ(), 0.0f);
    EXPECT_EQ(general::math::MathUtilities::DeserializeVector(zo::serialization::Object()).getX(), 0.0f);
}

} // namespace
