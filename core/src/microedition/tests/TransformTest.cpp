/*
 * Checks a 4x4 matrix transform by building it from small operations and comparing its sixteen
 * values, or the vectors it maps, with numbers worked out by hand. Matrices are compared as Rows,
 * sixteen floats in row order, so the translation sits at indices 3, 7 and 11. A new Transform is
 * the identity, and each Post call multiplies on the right, so the operation added last reaches a
 * point first.
 */
#include "microedition/m3g/Transform.h"
#include "TestSupport.h"

#include <cmath>
#include <functional>

namespace {

using m3g::Transform;
using m3gtest::Rows;
using m3gtest::RowsNear;

TEST(Transform, OperationsComposeAsPostMultiplication)
{
    // Sine and cosine of 45 degrees, the half angle that a quaternion needs for a 90 degree turn.
    const float h = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        std::function<void(Transform&)> apply;
        Rows expected;
    };
    // For the axis (2, 0, 0) at 90 degrees the x diagonal is 2 * 2 * (1 - 0) + 0 = 4 and the sine
    // terms are 2 * 1 = 2. For the quaternion (1, 0, 0, 1) the y and z diagonals are 1 - 2 * 1 =
    // -1 and the terms beside them are 2 * 1 * 1 = 2.
    const Case cases[] = {
        {"identity", [](Transform&) {}, m3gtest::Identity()},
        {"translate", [](Transform& t) { t.PostTranslate(1, 2, 3); },
         {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
        {"scale", [](Transform& t) { t.PostScale(2, 3, 4); }, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"rotate 90 about z", [](Transform& t) { t.PostRotate(90, 0, 0, 1); },
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"rotate 180 about x", [](Transform& t) { t.PostRotate(180, 1, 0, 0); },
         {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        // The axis is not normalised: a longer axis scales along itself as well.
        {"rotate 90 about (2, 0, 0)", [](Transform& t) { t.PostRotate(90, 2, 0, 0); },
         {4, 0, 0, 0, 0, 0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 1}},
        {"quaternion 90 about z", [h](Transform& t) { t.PostRotateQuat(Vectormath::Aos::Quat(0, 0, h, h)); },
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // Nor is the quaternion.
        {"quaternion (1, 0, 0, 1)", [](Transform& t) { t.PostRotateQuat(Vectormath::Aos::Quat(1, 0, 0, 1)); },
         {1, 0, 0, 0, 0, -1, -2, 0, 0, 2, -1, 0, 0, 0, 0, 1}},
        {"translate then scale", [](Transform& t) { t.PostTranslate(1, 2, 3); t.PostScale(2, 2, 2); },
         {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}},
        {"scale then translate", [](Transform& t) { t.PostScale(2, 2, 2); t.PostTranslate(1, 2, 3); },
         {2, 0, 0, 2, 0, 2, 0, 4, 0, 0, 2, 6, 0, 0, 0, 1}},
        {"rotate then translate", [](Transform& t) { t.PostRotate(90, 0, 0, 1); t.PostTranslate(1, 0, 0); },
         {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"multiply", [](Transform& t) {
             Transform other;
             other.PostTranslate(0, 0, 5);
             t.PostScale(1, 1, 2);
             // The z scale of 2 is already in place, so the translation by 5 arrives as 10. The
             // null argument after it must leave the matrix unchanged.
             t.PostMultiply(&other);
             t.PostMultiply(nullptr);
         },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 10, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        Transform t;
        c.apply(t);
        EXPECT_TRUE(RowsNear(m3gtest::RowsOf(t), c.expected)) << c.name;
    }
}

TEST(Transform, SetAndGetAreRowMajor)
{
    const Rows rows{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Transform t;
    t.Set(rows.data());
    EXPECT_EQ(m3gtest::RowsOf(t), rows);
    // getElem takes the column first, the reverse of the order in Rows, where this value has index
    // 3.
    EXPECT_EQ(t.GetMatrix().getElem(3, 0), 4.0f); // column 3, row 0
    float x, y, z;
    t.GetTranslate(&x, &y, &z);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 8.0f);
    EXPECT_EQ(z, 12.0f);
    Transform copy(&t);
    EXPECT_EQ(m3gtest::RowsOf(copy), rows);
    EXPECT_EQ(m3gtest::RowsOf(Transform(static_cast<const Transform*>(nullptr))), m3gtest::Identity());
}

// A full matrix product would turn the last element into 1 + 2 + 3 + 4 = 10. It must stay 4,
// because only the upper three rows take part.
TEST(Transform, PostTranslateLeavesTheBottomRow)
{
    const Rows rows{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 4};
    Transform t;
    t.Set(rows.data());
    t.PostTranslate(1, 1, 1);
    EXPECT_EQ(m3gtest::RowsOf(t), (Rows{1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 2, 3, 4}));
}

TEST(Transform, RotationMapsAxes)
{
    Transform t;
    t.PostRotate(90, 0, 0, 1);
    auto v = m3gtest::Apply(t, 1, 0, 0);
    EXPECT_NEAR(v[0], 0.0f, 1e-6f);
    EXPECT_NEAR(v[1], 1.0f, 1e-6f);
    EXPECT_NEAR(v[2], 0.0f, 1e-6f);
}

TEST(Transform, InvertUndoesAComposedTransform)
{
    Transform t;
    t.PostTranslate(1, 2, 3);
    t.PostRotate(30, 0, 1, 0);
    t.PostScale(2, 0.5f, 4);
    // The inverse is built in a copy, so t is still there to multiply with afterwards.
    Transform inverse(&t);
    inverse.Invert();
    inverse.PostMultiply(&t);
    EXPECT_TRUE(RowsNear(m3gtest::RowsOf(inverse), m3gtest::Identity(), 1e-5f));

    Transform singular;
    singular.PostScale(0, 1, 1);
    singular.Invert(); // not reported, and no crash
}

TEST(Transform, VectorsPointsAndNormals)
{
    Transform t;
    t.PostTranslate(10, 20, 30);
    t.PostScale(2, 2, 2);
    auto point = m3gtest::Apply(t, 1, 1, 1, 1);
    // Scale comes before translation for a point: 1 * 2 + 10 = 12. With w = 0 the translation
    // drops out and 2 remains.
    EXPECT_EQ(point, (std::array<float, 4>{12, 22, 32, 1}));
    auto direction = m3gtest::Apply(t, 1, 1, 1, 0);
    EXPECT_EQ(direction, (std::array<float, 4>{2, 2, 2, 0}));

    float normal[3] = {1, 0, 0};
    t.TransformNormal(normal);
    EXPECT_EQ(normal[0], 2.0f); // neither normalised nor inverse-transposed
    EXPECT_EQ(normal[1], 0.0f);

    float four[4] = {1, 1, 1, 1};
    t.TransformVector(four, 4);
    EXPECT_EQ(four[0], 12.0f);
    float three[3] = {1, 1, 1};
    // Three components are treated as a point with w = 1, hence 1 * 2 + 30 = 32. With a length of
    // 2 the first value stays 1.
    t.TransformVector(three, 3);
    EXPECT_EQ(three[2], 32.0f);
    float other[2] = {1, 1};
    t.TransformVector(other, 2);
    EXPECT_EQ(other[0], 1.0f);
}

TEST(Transform, AngleAxisToQuatDoesNotNormaliseTheAxis)
{
    struct Case
    {
        float angle, x, y, z;
        float q[4];
    };
    const float h = std::sqrt(0.5f);
    // The result is the axis times the sine of the half angle, then its cosine: (0, 0, 2) at 90
    // degrees gives z = 2h and w = h.
    const Case cases[] = {
        {0, 0, 0, 1, {0, 0, 0, 1}},
        {180, 0, 0, 1, {0, 0, 1, 0}},
        {90, 0, 0, 2, {0, 0, 2 * h, h}},
        {-90, 1, 0, 0, {-h, 0, 0, h}},
    };
    for (const Case& c : cases)
    {
        float q[4];
        Transform::AngleAxisToQuat(c.angle, c.x, c.y, c.z, q);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.q[i], 1e-6f) << c.angle << " component " << i;
    }
}

} // namespace
