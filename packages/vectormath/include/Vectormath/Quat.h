#pragma once
// Rotation quaternion (x, y, z, w) with w the scalar part. Products compose like matrices:
// rotate(a * b, v) == rotate(a, rotate(b, v)), so b acts first.

#include <Vectormath/Vector.h>

namespace Vectormath {
namespace Aos {

class Matrix3;

class Quat
{
public:
    Quat() = default;
    Quat(float x, float y, float z, float w) : mX(x), mY(y), mZ(z), mW(w) {}
    Quat(const Vector3& xyz, float w) : mX(xyz.getX()), mY(xyz.getY()), mZ(xyz.getZ()), mW(w) {}
    explicit Quat(const Vector4& v) : mX(v.getX()), mY(v.getY()), mZ(v.getZ()), mW(v.getW()) {}
    explicit Quat(float scalar) : mX(scalar), mY(scalar), mZ(scalar), mW(scalar) {}
    // From a pure rotation matrix; defined with Matrix3.
    explicit inline Quat(const Matrix3& rotation);

    static Quat identity() { return Quat(0.0f, 0.0f, 0.0f, 1.0f); }
    // Right-handed rotation by radians about a unit axis.
    static Quat rotation(float radians, const Vector3& unitAxis)
    {
        return Quat(unitAxis * std::sin(radians * 0.5f), std::cos(radians * 0.5f));
    }
    static Quat rotationX(float radians) { return rotation(radians, Vector3::xAxis()); }
    static Quat rotationY(float radians) { return rotation(radians, Vector3::yAxis()); }
    static Quat rotationZ(float radians) { return rotation(radians, Vector3::zAxis()); }
    // The shortest rotation taking unitFrom onto unitTo; opposite vectors have no unique
    // answer and are not handled.
    static Quat rotation(const Vector3& unitFrom, const Vector3& unitTo)
    {
        float cosHalfX2 = std::sqrt(2.0f * (1.0f + dot(unitFrom, unitTo)));
        return Quat(cross(unitFrom, unitTo) / cosHalfX2, cosHalfX2 * 0.5f);
    }

    Vector3 getXYZ() const { return Vector3(mX, mY, mZ); }
    Quat& setXYZ(const Vector3& v) { mX = v.getX(); mY = v.getY(); mZ = v.getZ(); return *this; }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    float getW() const { return mW; }
    Quat& setX(float v) { mX = v; return *this; }
    Quat& setY(float v) { mY = v; return *this; }
    Quat& setZ(float v) { mZ = v; return *this; }
    Quat& setW(float v) { mW = v; return *this; }
    float getElem(int idx) const { return (&mX)[idx]; }
    Quat& setElem(int idx, float v) { (&mX)[idx] = v; return *this; }
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    Quat operator+(const Quat& q) const { return Quat(mX + q.mX, mY + q.mY, mZ + q.mZ, mW + q.mW); }
    Quat operator-(const Quat& q) const { return Quat(mX - q.mX, mY - q.mY, mZ - q.mZ, mW - q.mW); }
    Quat operator*(float s) const { return Quat(mX * s, mY * s, mZ * s, mW * s); }
    Quat operator/(float s) const { return Quat(mX / s, mY / s, mZ / s, mW / s); }
    Quat operator-() const { return Quat(-mX, -mY, -mZ, -mW); }
    // Hamilton product.
    Quat operator*(const Quat& q) const
    {
        Vector3 a = getXYZ(), b = q.getXYZ();
        return Quat(b * mW + a * q.mW + cross(a, b), mW * q.mW - dot(a, b));
    }
    Quat& operator+=(const Quat& q) { return *this = *this + q; }
    Quat& operator-=(const Quat& q) { return *this = *this - q; }
    Quat& operator*=(const Quat& q) { return *this = *this * q; }
    Quat& operator*=(float s) { return *this = *this * s; }
    Quat& operator/=(float s) { return *this = *this / s; }

private:
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f, mW = 0.0f;
};

inline Quat operator*(float s, const Quat& q) { return q * s; }

inline float dot(const Quat& a, const Quat& b) { return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ() + a.getW() * b.getW(); }
// The squared length, as quaternion texts call it.
inline float norm(const Quat& q) { return dot(q, q); }
inline float length(const Quat& q) { return std::sqrt(norm(q)); }
inline Quat normalize(const Quat& q) { return q * (1.0f / length(q)); }
inline Quat conj(const Quat& q) { return Quat(-q.getXYZ(), q.getW()); }
// Rotates v by the unit quaternion q (q v q*, expanded so that no quaternion is built).
inline Vector3 rotate(const Quat& q, const Vector3& v)
{
    Vector3 u = q.getXYZ();
    Vector3 t = cross(u, v) * 2.0f;
    return v + t * q.getW() + cross(u, t);
}
inline Quat lerp(float t, const Quat& a, const Quat& b) { return a + (b - a) * t; }
// Spherical interpolation along the shorter arc: q and -q are the same rotation, so the end
// is flipped when the two lie in opposite hemispheres (t = 0 still gives unitA exactly).
// Nearly equal inputs fall back to lerp.
inline Quat slerp(float t, const Quat& unitA, const Quat& unitB)
{
    float cosAngle = dot(unitA, unitB);
    Quat end = unitB;
    if (cosAngle < 0.0f) {
        cosAngle = -cosAngle;
        end = -unitB;
    }
    if (cosAngle > 0.999f)
        return lerp(t, unitA, end);
    float angle = std::acos(std::min(1.0f, cosAngle));
    float recipSin = 1.0f / std::sin(angle);
    return unitA * (std::sin((1.0f - t) * angle) * recipSin) + end * (std::sin(t * angle) * recipSin);
}
inline Quat select(const Quat& a, const Quat& b, bool pickB) { return pickB ? b : a; }

} // namespace Aos
} // namespace Vectormath
