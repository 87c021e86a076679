#pragma once
// Vector2: a 2D vector or point (screen corners, curve control points), with the few free
// functions the 2D code needs.

#include <cmath>

namespace Vectormath {
namespace Aos {

class Vector2
{
public:
    Vector2() = default;
    Vector2(float x, float y) : mX(x), mY(y) {}

    float getX() const { return mX; }
    float getY() const { return mY; }
    Vector2& setX(float v) { mX = v; return *this; }
    Vector2& setY(float v) { mY = v; return *this; }
    // idx is 0..1; anything else is the caller's bug.
    float getElem(int idx) const { return (&mX)[idx]; }
    Vector2& setElem(int idx, float v) { (&mX)[idx] = v; return *this; }

    Vector2 operator+(const Vector2& v) const { return Vector2(mX + v.mX, mY + v.mY); }
    Vector2 operator-(const Vector2& v) const { return Vector2(mX - v.mX, mY - v.mY); }
    Vector2 operator*(float s) const { return Vector2(mX * s, mY * s); }
    Vector2 operator/(float s) const { return Vector2(mX / s, mY / s); }
    Vector2 operator-() const { return Vector2(-mX, -mY); }

    friend bool operator==(const Vector2&, const Vector2&) = default;

private:
    float mX = 0.0f, mY = 0.0f;
};

inline Vector2 operator*(float s, const Vector2& v) { return v * s; }
inline float dot(const Vector2& a, const Vector2& b) { return a.getX() * b.getX() + a.getY() * b.getY(); }
inline float lengthSqr(const Vector2& v) { return dot(v, v); }
inline float length(const Vector2& v) { return std::sqrt(lengthSqr(v)); }
// A zero vector has no direction: the result is then NaN.
inline Vector2 normalize(const Vector2& v) { return v * (1.0f / length(v)); }

} // namespace Aos
} // namespace Vectormath
