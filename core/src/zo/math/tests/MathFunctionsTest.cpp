// The engine math helpers against values worked out by hand.

#include "zo/math/MathFunctions.h"

#include <Vectormath/Aos.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Vectormath::Aos;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTol = 1e-5f;

::testing::AssertionResult Near(const Vector4& a, const Vector4& b, float tol = kTol)
{
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tol))
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = kTol)
{
    return Near(Vector4(a, 0), Vector4(b, 0), tol);
}
::testing::AssertionResult Near(const Matrix4& a, const Matrix4& b, float tol = kTol)
{
    for (int c = 0; c < 4; ++c)
        if (auto r = Near(a[c], b[c], tol); !r)
            return r << " in column " << c;
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult Near(const Quat& a, const Quat& b, float tol = kTol)
{
    return Near(Vector4(a.getXYZ(), a.getW()), Vector4(b.getXYZ(), b.getW()), tol);
}

} // namespace

TEST(MathFunctions, LookAtIsTheCameraTransformNotTheViewMatrix)
{
    struct Case { Point3 eye, target; Vector3 up; Matrix4 expected; };
    const Case cases[] = {
        // Looking down -z from +z: no rotation, only the eye position.
        {Point3(0, 0, 5), Point3(0, 0, 0), Vector3(0, 1, 0), Matrix4::translation(Vector3(0, 0, 5))},
        // Looking down -x from +x, with an up vector that is not unit length: the camera's
        // x axis is world -z and its z axis world +x.
        {Point3(5, 0, 0), Point3(0, 0, 0), Vector3(0, 10, 0),
         Matrix4(Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(5, 0, 0, 1))},
        // Looking straight down from above with +x as up: x = up x z = world +z.
        {Point3(1, 2, 3), Point3(1, -5, 3), Vector3(1, 0, 0),
         Matrix4(Vector4(0, 0, 1, 0), Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(1, 2, 3, 1))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(zo::math::lookAt(c.eye, c.target, c.up), c.expected));

    // In general the camera's -z points at the target and its inverse is the view matrix.
    Point3 eye(3, 4, 5), target(-1, 0, 2);
    Matrix4 camera = zo::math::lookAt(eye, target, Vector3(0.2f, 1, 0));
    Vector4 forward = camera * Vector3(0, 0, -1);
    EXPECT_TRUE(Near(forward.getXYZ(), normalize(target - eye)));
    EXPECT_TRUE(Near(orthoInverse(camera), Matrix4::lookAt(eye, target, Vector3(0.2f, 1, 0)), 1e-4f));
}

TEST(MathFunctions, EulerRotationNegatesTheFirstAngleAndAppliesTheThirdFirst)
{
    struct Case { float first, second, third; Vector3 in, out; };
    const Case cases[] = {
        {0, 0, 0, Vector3(1, 2, 3), Vector3(1, 2, 3)},
        // rotationY(-90 degrees) takes x to +z (a plain rotationY(+90) would give -z).
        {kPi / 2, 0, 0, Vector3(1, 0, 0), Vector3(0, 0, 1)},
        {0, kPi / 2, 0, Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {0, 0, kPi / 2, Vector3(1, 0, 0), Vector3(0, 1, 0)},
        // z first (x to y), then x (y to z).
        {0, kPi / 2, kPi / 2, Vector3(1, 0, 0), Vector3(0, 0, 1)},
        // x first (y to z), then y by -90 degrees (z to -x).
        {kPi / 2, kPi / 2, 0, Vector3(0, 1, 0), Vector3(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        Quat q = zo::math::eulerRotation(c.first, c.second, c.third);
        EXPECT_NEAR(length(q), 1.0f, kTol);
        EXPECT_TRUE(Near(rotate(q, c.in), c.out));
    }
    EXPECT_TRUE(Near(zo::math::eulerRotation(0, 0, 0), Quat::identity()));
    // Each factor is a half-angle quaternion: a quarter turn has w = cos(pi/4).
    EXPECT_TRUE(Near(zo::math::eulerRotation(kPi / 2, 0, 0), Quat(0, -std::sqrt(0.5f), 0, std::sqrt(0.5f))));
}

TEST(MathFunctions, CopyMatrixWritesRowByRow)
{
    Matrix4 m;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            m.setElem(col, row, float(10 * row + col));
    float out[17];
    out[16] = -1.0f;
    zo::math::copyMatrix4ToFloatArray(m, out);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(out[4 * row + col], float(10 * row + col)) << "row " << row << " col " << col;
    EXPECT_EQ(out[16], -1.0f) << "wrote past 16 floats";

    // A translation lands in the last element of each of the first three rows.
    zo::math::copyMatrix4ToFloatArray(Matrix4::translation(Vector3(7, 8, 9)), out);
    EXPECT_EQ(out[3], 7.0f);
    EXPECT_EQ(out[7], 8.0f);
    EXPECT_EQ(out[11], 9.0f);
    EXPECT_EQ(out[15], 1.0f);
}

TEST(MathFunctions, PostRotateMultipliesOnTheRightWithTheAxisAsGiven)
{
    struct Case { Matrix4 start; float degrees; Vector3 axis; Point3 in; Vector4 out; };
    const Case cases[] = {
        // Rotation first (x to y), then the matrix's own translation.
        {Matrix4::translation(Vector3(1, 2, 3)), 90, Vector3(0, 0, 1), Point3(1, 0, 0), Vector4(1, 3, 3, 1)},
        {Matrix4::identity(), 180, Vector3(1, 0, 0), Point3(0, 1, 0), Vector4(0, -1, 0, 1)},
        {Matrix4::identity(), -90, Vector3(0, 1, 0), Point3(1, 0, 0), Vector4(0, 0, 1, 1)},
        {Matrix4::identity(), 0, Vector3(0, 1, 0), Point3(1, 2, 3), Vector4(1, 2, 3, 1)},
        // An axis of length 2 is not normalised: with c = 0 and s = 1 the matrix is
        // a aT + [a]x, which takes x to 2y and z to 4z.
        {Matrix4::identity(), 90, Vector3(0, 0, 2), Point3(1, 0, 0), Vector4(0, 2, 0, 1)},
        {Matrix4::identity(), 90, Vector3(0, 0, 2), Point3(0, 0, 1), Vector4(0, 0, 4, 1)},
        // A scale on the left stays outside: scale(2) * Rz(90) takes x to 2y.
        {Matrix4::scale(Vector3(2, 2, 2)), 90, Vector3(0, 0, 1), Point3(1, 0, 0), Vector4(0, 2, 0, 1)},
    };
    for (const Case& c : cases) {
        Matrix4 m = c.start;
        zo::math::matrix4PostRotate(m, c.degrees, c.axis);
        EXPECT_TRUE(Near(m * c.in, c.out)) << c.degrees << " degrees";
    }
    Matrix4 m = Matrix4::translation(Vector3(4, 5, 6)) * Matrix4::rotationX(0.3f);
    Matrix4 expected = m * Matrix4::rotation(kPi / 3, normalize(Vector3(1, 1, 1)));
    zo::math::matrix4PostRotate(m, 60, normalize(Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(m, expected));
}

TEST(MathFunctions, NormaliseAngleDegreesKeepsBothEndsOfTheRange)
{
    struct Case { float in, out; };
    const Case cases[] = {
        {0, 0}, {90, 90}, {-90, -90}, {180, 180}, {-180, -180}, {179.5f, 179.5f},
        {181, -179}, {-181, 179}, {360, 0}, {-360, 0}, {540, -180}, {-540, 180},
        {539, 179}, {-539, -179}, {719, -1}, {720, 0}, {900, -180}, {-900, 180}, {3610, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zo::math::normaliseAngleDegrees(c.in), c.out) << c.in;

    // Far beyond the int range the whole turns still come off without an undefined cast.
    float big = zo::math::normaliseAngleDegrees(1e12f);
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_TRUE(std::isnan(zo::math::normaliseAngleDegrees(std::numeric_limits<float>::quiet_NaN())));
}

TEST(MathFunctions, AngleInterpolationGoesTheShortWayRound)
{
    struct Case { float from, to, t, out; };
    const Case cases[] = {
        {0.0f, 1.0f, 0.5f, 0.5f},
        {1.0f, -1.0f, 0.25f, 0.5f},
        // Through pi, not through 0: -3 moves up a turn to 3.2831855.
        {3.0f, -3.0f, 0.5f, 3.1415927f},
        {-3.0f, 3.0f, 0.5f, 3.1415927f},
        {3.0f, -3.0f, 0.0f, 3.0f},
        // The end comes back as 2 pi - 3, not wrapped again into [-pi, pi].
        {3.0f, -3.0f, 1.0f, 3.2831855f},
        // Angles outside [-pi, pi] are brought in first: 7 is 0.7168145.
        {7.0f, 0.0f, 0.5f, 0.35840726f},
        {-7.0f, 6.5f, 0.25f, -0.48340726f},
        // Several turns away in opposite directions.
        {20.0f, -20.0f, 0.0f, 20.0f - 3 * 6.2831855f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zo::math::calculateAngleInterpolationRadians(c.from, c.to, c.t), c.out, 2e-6f)
            << c.from << " -> " << c.to << " at " << c.t;

    // Angles whose float step is larger than a turn, and non-finite ones, come back
    // (instead of turning forever) as a finite angle or as NaN.
    EXPECT_TRUE(std::isfinite(zo::math::calculateAngleInterpolationRadians(1e30f, 0.0f, 0.5f)));
    EXPECT_TRUE(std::isfinite(zo::math::calculateAngleInterpolationRadians(0.0f, -3e9f, 0.5f)));
    float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(std::isfinite(zo::math::calculateAngleInterpolationRadians(inf, 0.0f, 0.5f)));
    EXPECT_FALSE(std::isfinite(zo::math::calculateAngleInterpolationRadians(0.0f, -inf, 0.5f)));
}

TEST(MathFunctions, WorldToScreenPutsClipCentreAtScreenCentreAndYDown)
{
    struct Case { Matrix4 m; Point3 p; Vector3 screen; };
    Matrix4 perspective = Matrix4::perspective(kPi / 2, 1.0f, 1.0f, 101.0f);
    const Case cases[] = {
        {Matrix4::identity(), Point3(0, 0, 0.5f), Vector3(400, 300, 0.5f)},
        {Matrix4::identity(), Point3(1, 1, 0), Vector3(800, 0, 0)},
        {Matrix4::identity(), Point3(-1, -1, 0), Vector3(0, 600, 0)},
        // Depth: -1.02 * -50 - 2.02.
        {perspective, Point3(0, 0, -50), Vector3(400, 300, 48.98f)},
        // Clip (1, 1, 0.02, 2): x and y are divided by w, the depth is not.
        {perspective, Point3(1, 1, -2), Vector3(600, 150, 0.02f)},
        {Matrix4::translation(Vector3(0.5f, 0, 0)), Point3(0, 0, 0), Vector3(600, 300, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(zo::math::worldToScreen(c.p, 800, 600, c.m), c.screen, 1e-4f));
}

TEST(MathFunctions, AngleBetweenCoversRightStraightAndZeroVectors)
{
    struct Case { Vector3 u, v; float angle; };
    const Case cases[] = {
        {Vector3(1, 0, 0), Vector3(0, 1, 0), kPi / 2},
        {Vector3(2, 0, 0), Vector3(5, 0, 0), 0},
        {Vector3(1, 0, 0), Vector3(-3, 0, 0), kPi},
        {Vector3(1, 1, 0), Vector3(4, 0, 0), kPi / 4},
        {Vector3(1, 0, 0), Vector3(-1, std::sqrt(3.0f), 0), 2 * kPi / 3},
        // A zero vector has no direction; the answer is a right angle.
        {Vector3(0, 0, 0), Vector3(1, 2, 3), kPi / 2},
        {Vector3(0, 0, 0), Vector3(0, 0, 0), kPi / 2},
        // (Anti)parallel pairs whose float cosine rounds just past 1: still 0 and pi.
        {Vector3(0.3f, 0.3f, 0.3f), Vector3(0.03f, 0.03f, 0.03f), 0},
        {Vector3(0.3f, 0.3f, 0.3f), Vector3(-0.03f, -0.03f, -0.03f), kPi},
        {Vector3(0.7f, 8.7f, -2.1f), Vector3(2.1f, 26.1f, -6.3f), 0},
        {Vector3(0.7f, 8.7f, -2.1f), Vector3(-2.1f, -26.1f, 6.3f), kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zo::math::angleBetween(c.u, c.v), c.angle, 1e-3f)
            << "(" << c.u[0] << "," << c.u[1] << "," << c.u[2] << ") (" << c.v[0] << "," << c.v[1] << "," << c.v[2] << ")";
}

TEST(MathFunctions, NextPowerOfTwoRoundsUpAndWrapsToZero)
{
    struct Case { uint32_t in, out; };
    const Case cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {9, 16}, {1000, 1024}, {65537, 131072},
        {0x7FFFFFFFu, 0x80000000u}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zo::NextPowerOfTwo(c.in), c.out) << c.in;
}
