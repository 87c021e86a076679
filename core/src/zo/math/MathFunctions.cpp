#include "zo/math/MathFunctions.h"

#include <Vectormath/Aos.h>

#include <algorithm>
#include <cmath>

using namespace Vectormath::Aos;

namespace zo {
namespace math {

namespace {

// Single-precision pi and 2 pi as the angle code uses them.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// The first half-turn test of the angle interpolation is made against pi in double.
constexpr double kPiDouble = 3.14159265358979323846;
// Taking off one turn at a time is slow for large angles and never ends once the float step
// of the angle exceeds 4 pi (from about 1.3e8): beyond this many radians the whole turns are
// removed in one step first.
constexpr float kWholeTurnsAtOnce = 1024.0f;

// Into [-pi, pi] by whole turns. A non-finite angle has no place on the circle and is
// returned as it is.
float wrapToHalfTurn(float a)
{
    if (!std::isfinite(a))
        return a;
    if (std::fabs(a) > kWholeTurnsAtOnce)
        a = std::fmod(a, kTwoPi);
    while (a > kPi)
        a -= kTwoPi;
    while (a < -kPi)
        a += kTwoPi;
    return a;
}

} // namespace

Matrix4 lookAt(const Point3& eye, const Point3& target, const Vector3& up)
{
    Vector3 z = normalize(eye - target);
    Vector3 x = normalize(cross(normalize(up), z));
    Vector3 y = cross(z, x);
    return Matrix4(Vector4(x, 0.0f), Vector4(y, 0.0f), Vector4(z, 0.0f), Vector4(eye));
}

Quat eulerRotation(float first, float second, float third)
{
    return Quat::rotationY(-first) * Quat::rotationX(second) * Quat::rotationZ(third);
}

void copyMatrix4ToFloatArray(const Matrix4& matrix, float* out)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out[4 * row + col] = matrix.getElem(col, row);
}

void matrix4PostRotate(Matrix4& matrix, float degrees, const Vector3& axis)
{
    float radians = degrees / 180.0f * kPi;
    float s = std::sin(radians), c = std::cos(radians);
    Matrix3 r = Matrix3::identity() * c + outer(axis, axis) * (1.0f - c) + crossMatrix(axis) * s;
    matrix = matrix * Matrix4(r, Vector3(0.0f));
}

float normaliseAngleDegrees(float degrees)
{
    // The integer part is taken with trunc, not an int cast, so that angles beyond the int
    // range still come back as a float instead of an undefined conversion.
    if (degrees > 180.0f)
        return degrees - 360.0f * std::trunc((degrees + 180.0f) / 360.0f);
    if (degrees < -180.0f)
        return degrees + 360.0f * std::trunc((180.0f - degrees) / 360.0f);
    return degrees;
}

float calculateAngleInterpolationRadians(float from, float to, float t)
{
    if (static_cast<double>(std::fabs(from - to)) > kPiDouble) {
        from = wrapToHalfTurn(from);
        to = wrapToHalfTurn(to);
        if (std::fabs(from - to) > kPi) {
            if (from < to)
                from += kTwoPi;
            else
                to += kTwoPi;
        }
    }
    return from + (to - from) * t;
}

Vector3 worldToScreen(const Point3& point, float width, float height, const Matrix4& viewProjection)
{
    Vector4 clip = viewProjection * point;
    float halfWidth = width / 2.0f, halfHeight = height / 2.0f;
    float x = halfWidth + clip.getX() / clip.getW() * halfWidth;
    float y = halfHeight - clip.getY() / clip.getW() * halfHeight;
    return Vector3(x, y, clip.getZ());
}

float angleBetween(const Vector3& u, const Vector3& v)
{
    float d = std::sqrt(lengthSqr(u) * lengthSqr(v));
    if (d == 0.0f)
        d = 1.0f;
    // Rounding can put the cosine of (anti)parallel vectors a step outside [-1, 1], where
    // acos has no value; those are angles 0 and pi.
    return std::acos(std::clamp(dot(u, v) / d, -1.0f, 1.0f));
}

} // namespace math

uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t m = n - 1;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return m + 1;
}

} // namespace zo
