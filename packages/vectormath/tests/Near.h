/*
 * Supplies comparisons that return a gtest AssertionResult, so a failed EXPECT_TRUE tells which
 * element differs. The overloads reduce their types to float arrays or Vector4 columns and end in
 * one loop with an absolute tolerance. The math types and the shared constants come in with this
 * header.
 */
#pragma once
// Tolerant comparisons for the math tests: single precision, so 1e-5 on unit-sized values.

#include <Vectormath/Aos.h>
#include <gtest/gtest.h>

namespace vmtest {

using namespace Vectormath::Aos;

constexpr float kTol = 1e-5f;

// Stops at the first element out of tolerance and reports its index and both values.
inline ::testing::AssertionResult near(const float* a, const float* b, int n, float tol)
{
    // The test is written as a negated <=, because a comparison with NaN is false: a NaN on either
    // side therefore fails instead of passing.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tol)) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
        }
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = kTol)
{
    float x[] = {a[0], a[1], a[2]}, y[] = {b[0], b[1], b[2]};
    return near(x, y, 3, tol);
}
inline ::testing::AssertionResult Near(const Point3& a, const Point3& b, float tol = kTol)
{
    return Near(Vector3(a), Vector3(b), tol);
}
inline ::testing::AssertionResult Near(const Vector4& a, const Vector4& b, float tol = kTol)
{
    float x[] = {a[0], a[1], a[2], a[3]}, y[] = {b[0], b[1], b[2], b[3]};
    return near(x, y, 4, tol);
}
inline ::testing::AssertionResult Near(const Quat& a, const Quat& b, float tol = kTol)
{
    // Compares components, so q and -q count as different here.
    return Near(Vector4(a.getX(), a.getY(), a.getZ(), a.getW()), Vector4(b.getX(), b.getY(), b.getZ(), b.getW()), tol);
}
// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tol = kTol)
{
    // A negative dot product means the two have opposite signs overall, so a is flipped first: (0,
    // 0, 0, 1) against (0, 0, 0, -1) then matches.
    return dot(a, b) < 0.0f ? Near(-a, b, tol) : Near(a, b, tol);
}
inline ::testing::AssertionResult Near(const Matrix3& a, const Matrix3& b, float tol = kTol)
{
    // Goes column by column and appends the column number to the element message.
    for (int c = 0; c < 3; ++c)
        if (auto r = Near(a[c], b[c], tol); !r)
            return r << " in column " << c;
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult Near(const Matrix4& a, const Matrix4& b, float tol = kTol)
{
    for (int c = 0; c < 4; ++c)
        if (auto r = Near(a[c], b[c], tol); !r)
            return r << " in column " << c;
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult Near(const Transform3& a, const Transform3& b, float tol = kTol)
{
    // Through Matrix4, so one loop checks the upper matrix and the translation together.
    return Near(Matrix4(a), Matrix4(b), tol);
}

constexpr float kPi = 3.14159265358979f;

} // namespace vmtest
