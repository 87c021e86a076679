/*
 * Provides three small float tuples and the arithmetic that keeps positions, directions and
 * homogeneous values apart at compile time. Conversions between the three are explicit, so
 * treating a position as a direction has to be spelled out at the call. Compound operators go
 * through the binary ones, and the free functions read components through the getters. Most Point3
 * functions convert to Vector3, reuse the vector function and convert back, so a change to a
 * Vector3 function reaches points as well. Everything works on plain values, and no state is
 * shared between calls.
 */
#pragma once
// Vector3 (a direction), Point3 (a position) and Vector4 (homogeneous), with the element-wise
// and geometric free functions. A point minus a point is a vector; a point plus a vector is a
// point; Vector4(Point3) carries w = 1 and Vector4(Vector3) w = 0 so that a 4x4 matrix
// translates points and not directions.

#include <algorithm>
#include <cmath>

namespace Vectormath {
namespace Aos {

// Vector3 and Point3 mention each other. This declaration is enough for references and return
// types, but bodies that touch a Point3 have to wait until that class is complete.
class Point3;

// ---- Vector3 -------------------------------------------------------------------------------

class Vector3
{
public:
    Vector3() = default;
    Vector3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
    // Explicit, so a bare float is not silently spread over three components: v + 1.0f does not
    // compile.
    explicit Vector3(float scalar) : mX(scalar), mY(scalar), mZ(scalar) {}
    explicit inline Vector3(const Point3& p);

    static Vector3 xAxis() { return Vector3(1.0f, 0.0f, 0.0f); }
    static Vector3 yAxis() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 zAxis() { return Vector3(0.0f, 0.0f, 1.0f); }

    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    Vector3& setX(float v) { mX = v; return *this; }
    Vector3& setY(float v) { mY = v; return *this; }
    Vector3& setZ(float v) { mZ = v; return *this; }
    // idx is 0..2; anything else is the caller's bug.
    float getElem(int idx) const { return (&mX)[idx]; }
    Vector3& setElem(int idx, float v) { (&mX)[idx] = v; return *this; }
    // Returns a reference, so v[1] = 5.0f writes mY. The const overload below hands back a copy.
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    Vector3 operator+(const Vector3& v) const { return Vector3(mX + v.mX, mY + v.mY, mZ + v.mZ); }
    Vector3 operator-(const Vector3& v) const { return Vector3(mX - v.mX, mY - v.mY, mZ - v.mZ); }
    // Vector on the left, point on the right still yields a point. The body follows Point3, whose
    // addition it uses.
    inline Point3 operator+(const Point3& p) const;
    Vector3 operator*(float s) const { return Vector3(mX * s, mY * s, mZ * s); }
    // There is no check for s == 0: the components then become infinite or NaN.
    Vector3 operator/(float s) const { return Vector3(mX / s, mY / s, mZ / s); }
    Vector3 operator-() const { return Vector3(-mX, -mY, -mZ); }
    // The right-hand side is computed into a temporary before the assignment, so v -= v is well
    // defined and gives zero for finite components.
    Vector3& operator+=(const Vector3& v) { return *this = *this + v; }
    Vector3& operator-=(const Vector3& v) { return *this = *this - v; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }

private:
    // The initializers make a default-constructed vector zero. Indexed access counts from mX, so
    // the three floats must stay adjacent and in this order.
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
};

// Lets the scalar stand on the left; the member operator covers only v * s.
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Component by component, neither dot nor cross: (1, 2, 3) and (4, 5, 6) give (4, 10, 18).
inline Vector3 mulPerElem(const Vector3& a, const Vector3& b) { return Vector3(a.getX() * b.getX(), a.getY() * b.getY(), a.getZ() * b.getZ()); }
// A zero in b spoils only its own component, with infinity or NaN.
inline Vector3 divPerElem(const Vector3& a, const Vector3& b) { return Vector3(a.getX() / b.getX(), a.getY() / b.getY(), a.getZ() / b.getZ()); }
inline Vector3 recipPerElem(const Vector3& v) { return Vector3(1.0f / v.getX(), 1.0f / v.getY(), 1.0f / v.getZ()); }
// A negative component gives NaN in that position only.
inline Vector3 sqrtPerElem(const Vector3& v) { return Vector3(std::sqrt(v.getX()), std::sqrt(v.getY()), std::sqrt(v.getZ())); }
inline Vector3 absPerElem(const Vector3& v) { return Vector3(std::fabs(v.getX()), std::fabs(v.getY()), std::fabs(v.getZ())); }
// Takes magnitudes from a and signs from b: (1, -2, 3) with (-5, 6, -7) gives (-1, 2, -3). A
// negative zero in b also counts as negative.
inline Vector3 copySignPerElem(const Vector3& a, const Vector3& b) { return Vector3(std::copysign(a.getX(), b.getX()), std::copysign(a.getY(), b.getY()), std::copysign(a.getZ(), b.getZ())); }
// Each axis is chosen separately, so the result may equal neither input: (1, 5, 2) and (3, 4, 2)
// give (1, 4, 2). If one side is NaN, std::min keeps the component of a.
inline Vector3 minPerElem(const Vector3& a, const Vector3& b) { return Vector3(std::min(a.getX(), b.getX()), std::min(a.getY(), b.getY()), std::min(a.getZ(), b.getZ())); }
inline Vector3 maxPerElem(const Vector3& a, const Vector3& b) { return Vector3(std::max(a.getX(), b.getX()), std::max(a.getY(), b.getY()), std::max(a.getZ(), b.getZ())); }
// Compares signed values, not magnitudes: (-3, 1, 2) gives -3.
inline float minElem(const Vector3& v) { return std::min({v.getX(), v.getY(), v.getZ()}); }
inline float maxElem(const Vector3& v) { return std::max({v.getX(), v.getY(), v.getZ()}); }
inline float sum(const Vector3& v) { return v.getX() + v.getY() + v.getZ(); }
inline float dot(const Vector3& a, const Vector3& b) { return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ(); }
// Avoids the square root, which is enough for comparing lengths, since squaring keeps the order of
// non-negative values.
inline float lengthSqr(const Vector3& v) { return dot(v, v); }
inline float length(const Vector3& v) { return std::sqrt(lengthSqr(v)); }
// A zero vector has no direction: the result is then NaN, as with any division by zero.
inline Vector3 normalize(const Vector3& v) { return v * (1.0f / length(v)); }
// Right-handed: x cross y is z, and swapping the arguments flips the sign. Parallel inputs give
// zero, so normalizing the result needs inputs that are not parallel.
inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.getY() * b.getZ() - a.getZ() * b.getY(),
                   a.getZ() * b.getX() - a.getX() * b.getZ(),
                   a.getX() * b.getY() - a.getY() * b.getX());
}
// t is not clamped: 0 gives a, 1 gives b up to rounding, and values outside that range extrapolate
// along the line.
inline Vector3 lerp(float t, const Vector3& a, const Vector3& b) { return a + (b - a) * t; }
// Spherical interpolation of unit vectors; falls back to lerp when they are nearly parallel.
inline Vector3 slerp(float t, const Vector3& unitA, const Vector3& unitB)
{
    // The dot product equals the cosine only because both inputs have length one.
    float cosAngle = dot(unitA, unitB);
    // Near zero angle the sine in the divisor vanishes. The threshold is about 2.6 degrees. The
    // blend is not renormalized, but even halfway at that angle its length is still about 0.99975.
    if (cosAngle > 0.999f)
        return lerp(t, unitA, unitB);
    // Rounding can push the dot product of opposite unit vectors just below -1, where acos returns
    // NaN. The upper end needs no clamp because values above 0.999 have already returned.
    float angle = std::acos(std::max(-1.0f, cosAngle));
    float recipSin = 1.0f / std::sin(angle);
    // The two weights keep the result on the unit arc. For x and y axes at t = 0.5 the angle is 90
    // degrees, both weights are sin(45) / 1 = 0.7071, and the result is (0.7071, 0.7071, 0).
    return unitA * (std::sin((1.0f - t) * angle) * recipSin) + unitB * (std::sin(t * angle) * recipSin);
}
inline Vector3 select(const Vector3& a, const Vector3& b, bool pickB) { return pickB ? b : a; }

// ---- Point3 --------------------------------------------------------------------------------

class Point3
{
public:
    Point3() = default;
    Point3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
    explicit Point3(float scalar) : mX(scalar), mY(scalar), mZ(scalar) {}
    // Reads the vector as an offset from the origin; the components are copied unchanged.
    explicit Point3(const Vector3& v) : mX(v.getX()), mY(v.getY()), mZ(v.getZ()) {}

    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    Point3& setX(float v) { mX = v; return *this; }
    Point3& setY(float v) { mY = v; return *this; }
    Point3& setZ(float v) { mZ = v; return *this; }
    float getElem(int idx) const { return (&mX)[idx]; }
    Point3& setElem(int idx, float v) { (&mX)[idx] = v; return *this; }
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    // The result leads from p to this point: (5, 6, 7) - (1, 2, 3) is (4, 4, 4).
    Vector3 operator-(const Point3& p) const { return Vector3(mX - p.mX, mY - p.mY, mZ - p.mZ); }
    Point3 operator+(const Vector3& v) const { return Point3(mX + v.getX(), mY + v.getY(), mZ + v.getZ()); }
    Point3 operator-(const Vector3& v) const { return Point3(mX - v.getX(), mY - v.getY(), mZ - v.getZ()); }
    // Only a vector can be added in place. There is no overload for adding two points.
    Point3& operator+=(const Vector3& v) { return *this = *this + v; }
    Point3& operator-=(const Vector3& v) { return *this = *this - v; }

private:
    // Default is the origin. As in Vector3, indexing depends on this order.
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
};

// These two bodies call Point3 members, so they can only stand after that class.
inline Vector3::Vector3(const Point3& p) : mX(p.getX()), mY(p.getY()), mZ(p.getZ()) {}
// Forwards to the point's own addition, so both operand orders give the same result.
inline Point3 Vector3::operator+(const Point3& p) const { return p + *this; }

// The nested casts pick the Vector3 overload; without them the call would resolve to this function
// again.
inline Point3 mulPerElem(const Point3& a, const Point3& b) { return Point3(mulPerElem(Vector3(a), Vector3(b))); }
inline Point3 divPerElem(const Point3& a, const Point3& b) { return Point3(divPerElem(Vector3(a), Vector3(b))); }
inline Point3 absPerElem(const Point3& p) { return Point3(absPerElem(Vector3(p))); }
inline Point3 minPerElem(const Point3& a, const Point3& b) { return Point3(minPerElem(Vector3(a), Vector3(b))); }
inline Point3 maxPerElem(const Point3& a, const Point3& b) { return Point3(maxPerElem(Vector3(a), Vector3(b))); }
inline float minElem(const Point3& p) { return minElem(Vector3(p)); }
inline float maxElem(const Point3& p) { return maxElem(Vector3(p)); }
inline float sum(const Point3& p) { return sum(Vector3(p)); }
// Scales about the origin, so the point's distance from it changes by the factor |s|. Point3 has
// no operator*, hence a named function.
inline Point3 scale(const Point3& p, float s) { return Point3(Vector3(p) * s); }
// Separate factor per axis, also about the origin.
inline Point3 scale(const Point3& p, const Vector3& s) { return Point3(mulPerElem(Vector3(p), s)); }
// Signed distance of the point from the origin along unitVec.
inline float projection(const Point3& p, const Vector3& unitVec) { return dot(Vector3(p), unitVec); }
inline float distSqrFromOrigin(const Point3& p) { return lengthSqr(Vector3(p)); }
inline float distFromOrigin(const Point3& p) { return length(Vector3(p)); }
// The order b - a does not matter here, because the difference is squared.
inline float distSqr(const Point3& a, const Point3& b) { return lengthSqr(b - a); }
inline float dist(const Point3& a, const Point3& b) { return length(b - a); }
inline Point3 lerp(float t, const Point3& a, const Point3& b) { return a + (b - a) * t; }
inline Point3 select(const Point3& a, const Point3& b, bool pickB) { return pickB ? b : a; }

// ---- Vector4 -------------------------------------------------------------------------------

class Vector4
{
public:
    Vector4() = default;
    Vector4(float x, float y, float z, float w) : mX(x), mY(y), mZ(z), mW(w) {}
    Vector4(const Vector3& xyz, float w) : mX(xyz.getX()), mY(xyz.getY()), mZ(xyz.getZ()), mW(w) {}
    explicit Vector4(const Vector3& v) : Vector4(v, 0.0f) {}
    explicit Vector4(const Point3& p) : Vector4(Vector3(p), 1.0f) {}
    // Fills w as well, so Vector4(0.0f) has w = 0 and is not the homogeneous origin.
    explicit Vector4(float scalar) : mX(scalar), mY(scalar), mZ(scalar), mW(scalar) {}

    static Vector4 xAxis() { return Vector4(1.0f, 0.0f, 0.0f, 0.0f); }
    static Vector4 yAxis() { return Vector4(0.0f, 1.0f, 0.0f, 0.0f); }
    static Vector4 zAxis() { return Vector4(0.0f, 0.0f, 1.0f, 0.0f); }
    static Vector4 wAxis() { return Vector4(0.0f, 0.0f, 0.0f, 1.0f); }

    // Drops w without dividing by it. After a projection the caller has to divide by getW() to get
    // the position.
    Vector3 getXYZ() const { return Vector3(mX, mY, mZ); }
    // Leaves w as it was.
    Vector4& setXYZ(const Vector3& v) { mX = v.getX(); mY = v.getY(); mZ = v.getZ(); return *this; }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    float getW() const { return mW; }
    Vector4& setX(float v) { mX = v; return *this; }
    Vector4& setY(float v) { mY = v; return *this; }
    Vector4& setZ(float v) { mZ = v; return *this; }
    Vector4& setW(float v) { mW = v; return *this; }
    float getElem(int idx) const { return (&mX)[idx]; }
    Vector4& setElem(int idx, float v) { (&mX)[idx] = v; return *this; }
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    // w takes part like the other components: two values with w = 1 add up to w = 2, while their
    // difference has w = 0.
    Vector4 operator+(const Vector4& v) const { return Vector4(mX + v.mX, mY + v.mY, mZ + v.mZ, mW + v.mW); }
    Vector4 operator-(const Vector4& v) const { return Vector4(mX - v.mX, mY - v.mY, mZ - v.mZ, mW - v.mW); }
    // Scales w too, so (1, 2, 3, 1) * 2 = (2, 4, 6, 2) still stands for the position (1, 2, 3)
    // after division by w.
    Vector4 operator*(float s) const { return Vector4(mX * s, mY * s, mZ * s, mW * s); }
    Vector4 operator/(float s) const { return Vector4(mX / s, mY / s, mZ / s, mW / s); }
    Vector4 operator-() const { return Vector4(-mX, -mY, -mZ, -mW); }
    Vector4& operator+=(const Vector4& v) { return *this = *this + v; }
    Vector4& operator-=(const Vector4& v) { return *this = *this - v; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    Vector4& operator/=(float s) { return *this = *this / s; }

private:
    // The default is all zero, w included. Indices 0 to 3 follow this order.
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f, mW = 0.0f;
};

inline Vector4 operator*(float s, const Vector4& v) { return v * s; }

inline Vector4 mulPerElem(const Vector4& a, const Vector4& b) { return Vector4(a.getX() * b.getX(), a.getY() * b.getY(), a.getZ() * b.getZ(), a.getW() * b.getW()); }
inline Vector4 divPerElem(const Vector4& a, const Vector4& b) { return Vector4(a.getX() / b.getX(), a.getY() / b.getY(), a.getZ() / b.getZ(), a.getW() / b.getW()); }
// Vector4(1.0f) supplies a one for all four components; a zero in v gives infinity.
inline Vector4 recipPerElem(const Vector4& v) { return divPerElem(Vector4(1.0f), v); }
inline Vector4 absPerElem(const Vector4& v) { return Vector4(std::fabs(v.getX()), std::fabs(v.getY()), std::fabs(v.getZ()), std::fabs(v.getW())); }
inline Vector4 minPerElem(const Vector4& a, const Vector4& b) { return Vector4(std::min(a.getX(), b.getX()), std::min(a.getY(), b.getY()), std::min(a.getZ(), b.getZ()), std::min(a.getW(), b.getW())); }
inline Vector4 maxPerElem(const Vector4& a, const Vector4& b) { return Vector4(std::max(a.getX(), b.getX()), std::max(a.getY(), b.getY()), std::max(a.getZ(), b.getZ()), std::max(a.getW(), b.getW())); }
// Includes w, so for a value made from a point the 1 in w can be the smallest element.
inline float minElem(const Vector4& v) { return std::min({v.getX(), v.getY(), v.getZ(), v.getW()}); }
inline float maxElem(const Vector4& v) { return std::max({v.getX(), v.getY(), v.getZ(), v.getW()}); }
inline float sum(const Vector4& v) { return v.getX() + v.getY() + v.getZ() + v.getW(); }
// Includes w: two values built from points contribute an extra 1 compared with the dot product of
// their xyz parts.
inline float dot(const Vector4& a, const Vector4& b) { return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ() + a.getW() * b.getW(); }
inline float lengthSqr(const Vector4& v) { return dot(v, v); }
inline float length(const Vector4& v) { return std::sqrt(lengthSqr(v)); }
// Divides by the four-dimensional length, not by w: (0, 0, 3, 4) becomes (0, 0, 0.6, 0.8). A zero
// input gives NaN.
inline Vector4 normalize(const Vector4& v) { return v * (1.0f / length(v)); }
inline Vector4 lerp(float t, const Vector4& a, const Vector4& b) { return a + (b - a) * t; }
// Same method as for Vector3, on the unit sphere in four dimensions. The sign of the dot product
// is not adjusted, so unitB and -unitB are reached along different arcs.
inline Vector4 slerp(float t, const Vector4& unitA, const Vector4& unitB)
{
    float cosAngle = dot(unitA, unitB);
    if (cosAngle > 0.999f)
        return lerp(t, unitA, unitB);
    // Clamped below for the same rounding reason as the three-component version.
    float angle = std::acos(std::max(-1.0f, cosAngle));
    float recipSin = 1.0f / std::sin(angle);
    // At t = 0 the weights are sin(angle) / sin(angle) = 1 and 0, and at t = 1 they swap.
    return unitA * (std::sin((1.0f - t) * angle) * recipSin) + unitB * (std::sin(t * angle) * recipSin);
}
inline Vector4 select(const Vector4& a, const Vector4& b, bool pickB) { return pickB ? b : a; }

} // namespace Aos
} // namespace Vectormath
