/*
 * Builds and combines 4x4 matrices for placing objects, viewing and projecting. The affine
 * builders reuse Matrix3 and add a translation column, while the projections fill the columns
 * directly. Inversion comes at three costs: a general one through shared 2x2 minors, and two
 * cheaper ones that drop to Transform3 and widen the result again. The view matrix uses the
 * cheapest, as it inverts a rotation plus translation. In a full chain the projection stands on
 * the left, then the view, then the object's transform, since the rightmost factor acts first.
 */
#pragma once
// 4x4 matrix held as four column vectors: element (col, row), m * v transforms a column
// vector, a * b applies b first. The projections follow the OpenGL conventions: eye space
// looks down -z, clip-space depth runs from -w at the near plane to +w at the far plane.

#include <Vectormath/Transform3.h>

namespace Vectormath {
namespace Aos {

class Matrix4
{
public:
    Matrix4() = default;
    Matrix4(const Vector4& col0, const Vector4& col1, const Vector4& col2, const Vector4& col3)
        : mCol{col0, col1, col2, col3} {}
    // The w values 0, 0, 0, 1 make the last row (0, 0, 0, 1). That lets a point's w stay 1 and a
    // vector's stay 0, and it is what affineInverse and orthoInverse rely on.
    Matrix4(const Matrix3& upper3x3, const Vector3& translation)
        : mCol{Vector4(upper3x3.getCol0(), 0.0f), Vector4(upper3x3.getCol1(), 0.0f),
               Vector4(upper3x3.getCol2(), 0.0f), Vector4(translation, 1.0f)} {}
    Matrix4(const Quat& unitQuat, const Vector3& translation) : Matrix4(Matrix3(unitQuat), translation) {}
    explicit Matrix4(const Transform3& t) : Matrix4(t.getUpper3x3(), t.getTranslation()) {}
    // The same value goes to every column, so this is not a scaled identity.
    explicit Matrix4(float scalar) : mCol{Vector4(scalar), Vector4(scalar), Vector4(scalar), Vector4(scalar)} {}

    static Matrix4 identity() { return Matrix4(Matrix3::identity(), Vector3(0.0f)); }
    static Matrix4 rotationX(float radians) { return Matrix4(Matrix3::rotationX(radians), Vector3(0.0f)); }
    static Matrix4 rotationY(float radians) { return Matrix4(Matrix3::rotationY(radians), Vector3(0.0f)); }
    static Matrix4 rotationZ(float radians) { return Matrix4(Matrix3::rotationZ(radians), Vector3(0.0f)); }
    static Matrix4 rotationZYX(const Vector3& radiansXYZ) { return Matrix4(Matrix3::rotationZYX(radiansXYZ), Vector3(0.0f)); }
    static Matrix4 rotation(float radians, const Vector3& unitAxis) { return Matrix4(Matrix3::rotation(radians, unitAxis), Vector3(0.0f)); }
    static Matrix4 rotation(const Quat& unitQuat) { return Matrix4(Matrix3(unitQuat), Vector3(0.0f)); }
    static Matrix4 scale(const Vector3& s) { return Matrix4(Matrix3::scale(s), Vector3(0.0f)); }
    static Matrix4 translation(const Vector3& t) { return Matrix4(Matrix3::identity(), t); }
    // The view matrix of a camera at eye looking at target: the inverse of the camera's own
    // transform, whose -z axis points at target and whose y axis leans towards up.
    static inline Matrix4 lookAt(const Point3& eye, const Point3& target, const Vector3& up);
    // fovy is the full vertical field of view in radians; aspect is width / height.
    static Matrix4 perspective(float fovyRadians, float aspect, float zNear, float zFar)
    {
        // The cotangent of half the angle: at 90 degrees f is 1, so a point at 45 degrees above
        // the view axis lands on the top edge of clip space. The angle must lie between 0 and pi,
        // and aspect must not be 0.
        float f = 1.0f / std::tan(fovyRadians * 0.5f);
        // Negative when zNear < zFar. Both are positive distances in front of the eye although the
        // points there have negative z; equal values would divide by zero.
        float recipRange = 1.0f / (zNear - zFar);
        // The -1 in column 2 copies -z into w, so the later divide by w shrinks distant things.
        // With near 1 and far 3 the depth terms are -2 and -3: z = -1 gives depth 2 - 3 = -1 with
        // w = 1, and z = -3 gives 6 - 3 = 3 with w = 3, the two ends of the clip range.
        return Matrix4(Vector4(f / aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, f, 0.0f, 0.0f),
                       Vector4(0.0f, 0.0f, (zNear + zFar) * recipRange, -1.0f),
                       Vector4(0.0f, 0.0f, 2.0f * zNear * zFar * recipRange, 0.0f));
    }
    // The bounds are on the near plane, in eye space.
    static Matrix4 frustum(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        // Each extent is used as a divisor, so opposite bounds must differ, and so must the two
        // planes.
        float w = right - left, h = top - bottom, d = zFar - zNear;
        // The sums in column 2 shift an off-centre view and vanish when the bounds are symmetric.
        // With left -1, right 3 and near 1, both x terms are 0.5: the near-plane point x = 3 gives
        // 1.5 - 0.5 = 1 and x = -1 gives -0.5 - 0.5 = -1, with w = 1 in both cases.
        return Matrix4(Vector4(2.0f * zNear / w, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f * zNear / h, 0.0f, 0.0f),
                       Vector4((right + left) / w, (top + bottom) / h, -(zFar + zNear) / d, -1.0f),
                       Vector4(0.0f, 0.0f, -2.0f * zFar * zNear / d, 0.0f));
    }
    static Matrix4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        float w = right - left, h = top - bottom, d = zFar - zNear;
        // The last row is (0, 0, 0, 1), so w stays 1 and distance does not change size; the
        // centring offsets therefore sit in column 3 rather than column 2. With near 1 and far 3
        // the depth is -z - 2, which takes z = -1 to -1 and z = -3 to 1.
        return Matrix4(Vector4(2.0f / w, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f / h, 0.0f, 0.0f),
                       Vector4(0.0f, 0.0f, -2.0f / d, 0.0f),
                       Vector4(-(right + left) / w, -(top + bottom) / h, -(zFar + zNear) / d, 1.0f));
    }

    Matrix3 getUpper3x3() const { return Matrix3(mCol[0].getXYZ(), mCol[1].getXYZ(), mCol[2].getXYZ()); }
    Matrix4& setUpper3x3(const Matrix3& m)
    {
        // Stops before column 3, so the translation survives.
        for (int c = 0; c < 3; ++c)
            mCol[c].setXYZ(m.getCol(c));
        return *this;
    }
    // Takes x, y, z as they stand, with no divide by w; it is a position only when the matrix is
    // affine.
    Vector3 getTranslation() const { return mCol[3].getXYZ(); }
    Matrix4& setTranslation(const Vector3& t) { mCol[3].setXYZ(t); return *this; }

    const Vector4& getCol0() const { return mCol[0]; }
    const Vector4& getCol1() const { return mCol[1]; }
    const Vector4& getCol2() const { return mCol[2]; }
    const Vector4& getCol3() const { return mCol[3]; }
    const Vector4& getCol(int col) const { return mCol[col]; }
    Matrix4& setCol0(const Vector4& v) { mCol[0] = v; return *this; }
    Matrix4& setCol1(const Vector4& v) { mCol[1] = v; return *this; }
    Matrix4& setCol2(const Vector4& v) { mCol[2] = v; return *this; }
    Matrix4& setCol3(const Vector4& v) { mCol[3] = v; return *this; }
    Matrix4& setCol(int col, const Vector4& v) { mCol[col] = v; return *this; }
    Vector4 getRow(int row) const { return Vector4(mCol[0][row], mCol[1][row], mCol[2][row], mCol[3][row]); }
    Matrix4& setRow(int row, const Vector4& v)
    {
        for (int c = 0; c < 4; ++c)
            mCol[c][row] = v[c];
        return *this;
    }
    float getElem(int col, int row) const { return mCol[col][row]; }
    Matrix4& setElem(int col, int row, float v) { mCol[col][row] = v; return *this; }
    Vector4& operator[](int col) { return mCol[col]; }
    const Vector4& operator[](int col) const { return mCol[col]; }

    Matrix4 operator+(const Matrix4& m) const { return Matrix4(mCol[0] + m.mCol[0], mCol[1] + m.mCol[1], mCol[2] + m.mCol[2], mCol[3] + m.mCol[3]); }
    Matrix4 operator-(const Matrix4& m) const { return Matrix4(mCol[0] - m.mCol[0], mCol[1] - m.mCol[1], mCol[2] - m.mCol[2], mCol[3] - m.mCol[3]); }
    Matrix4 operator-() const { return Matrix4(-mCol[0], -mCol[1], -mCol[2], -mCol[3]); }
    Matrix4 operator*(float s) const { return Matrix4(mCol[0] * s, mCol[1] * s, mCol[2] * s, mCol[3] * s); }
    Vector4 operator*(const Vector4& v) const
    {
        return mCol[0] * v.getX() + mCol[1] * v.getY() + mCol[2] * v.getZ() + mCol[3] * v.getW();
    }
    // A vector has w = 0 (no translation), a point w = 1.
    Vector4 operator*(const Vector3& v) const { return *this * Vector4(v, 0.0f); }
    // The result keeps its w and is not divided by it, so a point sent through a perspective
    // matrix is still in clip space.
    Vector4 operator*(const Point3& p) const { return *this * Vector4(p); }
    Matrix4 operator*(const Matrix4& m) const
    {
        return Matrix4(*this * m.mCol[0], *this * m.mCol[1], *this * m.mCol[2], *this * m.mCol[3]);
    }
    // Transform3 converts to Matrix4 only explicitly, so this overload is what lets the two be
    // multiplied directly.
    Matrix4 operator*(const Transform3& t) const { return *this * Matrix4(t); }
    Matrix4& operator+=(const Matrix4& m) { return *this = *this + m; }
    Matrix4& operator-=(const Matrix4& m) { return *this = *this - m; }
    Matrix4& operator*=(float s) { return *this = *this * s; }
    // m ends up on the right and so acts before the transform already held.
    Matrix4& operator*=(const Matrix4& m) { return *this = *this * m; }
    Matrix4& operator*=(const Transform3& t) { return *this = *this * t; }

private:
    Vector4 mCol[4];
};

inline Matrix4 operator*(float s, const Matrix4& m) { return m * s; }

// For an affine matrix this moves the translation into the last row, so the result no longer fits
// affineInverse or orthoInverse.
inline Matrix4 transpose(const Matrix4& m) { return Matrix4(m.getRow(0), m.getRow(1), m.getRow(2), m.getRow(3)); }

namespace detail {
// The six 2x2 minors of the first two and of the last two columns, shared by the
// determinant and the cofactor inverse (Laplace expansion along those column pairs).
struct Minors4
{
    // s comes from columns 0 and 1, c from columns 2 and 3. In both arrays indices 0 to 5 stand
    // for the row pairs 01, 02, 03, 12, 13, 23, so entries i and 5 - i use complementary rows.
    float s[6], c[6], det;
    explicit Minors4(const Matrix4& m)
    {
        auto a = [&](int col, int row) { return m.getElem(col, row); };
        s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
        s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
        s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
        s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
        s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
        s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
        c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
        c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
        c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
        c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
        c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
        c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
        // Each product joins a row pair with the two rows it leaves out, and the signs follow from
        // how the rows are reordered. For a diagonal of 2, 3, 4, 5 only s[0] = 6 and c[5] = 20 are
        // non-zero, giving 120.
        det = s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};
} // namespace detail

inline float determinant(const Matrix4& m) { return detail::Minors4(m).det; }

// Cofactor inverse; a singular matrix gives infinities or NaNs, so callers that may pass one
// test determinant() first. Prefer affineInverse or orthoInverse when the matrix is known
// to be one of those.
inline Matrix4 inverse(const Matrix4& m)
{
    // Built once, so the sixteen cofactors below share twelve minors and one determinant.
    detail::Minors4 k(m);
    const float* s = k.s;
    const float* c = k.c;
    auto a = [&](int col, int row) { return m.getElem(col, row); };
    float r = 1.0f / k.det;
    // In each result column the first two elements use the c minors and the last two the s minors,
    // because a cofactor must avoid the input column it belongs to. Signs alternate like a
    // chequerboard. For a diagonal of 2, 3, 4, 5 the first element is 3 * 20 / 120 = 0.5.
    return Matrix4(
        Vector4(a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3], -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3],
                a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3], -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * r,
        Vector4(-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1], a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1],
                -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1], a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * r,
        Vector4(a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0], -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0],
                a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0], -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * r,
        Vector4(-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0], a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0],
                -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0], a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * r);
}
// For a matrix whose last row is (0, 0, 0, 1).
inline Matrix4 affineInverse(const Matrix4& m) { return Matrix4(inverse(Transform3(m.getUpper3x3(), m.getTranslation()))); }
// For a rotation plus translation: the transpose undoes the rotation.
inline Matrix4 orthoInverse(const Matrix4& m) { return Matrix4(orthoInverse(Transform3(m.getUpper3x3(), m.getTranslation()))); }
inline Matrix4 absPerElem(const Matrix4& m)
{
    return Matrix4(absPerElem(m.getCol0()), absPerElem(m.getCol1()), absPerElem(m.getCol2()), absPerElem(m.getCol3()));
}
inline Matrix4 mulPerElem(const Matrix4& a, const Matrix4& b)
{
    // Element by element, unlike operator*.
    return Matrix4(mulPerElem(a.getCol0(), b.getCol0()), mulPerElem(a.getCol1(), b.getCol1()),
                   mulPerElem(a.getCol2(), b.getCol2()), mulPerElem(a.getCol3(), b.getCol3()));
}
// m * scale(s).
inline Matrix4 appendScale(const Matrix4& m, const Vector3& s)
{
    // Column 3 passes through unchanged because the scale acts before the translation: an x offset
    // of 5 stays 5 when s.x is 2.
    return Matrix4(m.getCol0() * s.getX(), m.getCol1() * s.getY(), m.getCol2() * s.getZ(), m.getCol3());
}
// scale(s) * m.
inline Matrix4 prependScale(const Vector3& s, const Matrix4& m)
{
    // The w of 1 keeps the last row as it was. Column 3 is multiplied as well, so here an x offset
    // of 5 becomes 10 when s.x is 2.
    Vector4 s4(s, 1.0f);
    return Matrix4(mulPerElem(m.getCol0(), s4), mulPerElem(m.getCol1(), s4), mulPerElem(m.getCol2(), s4), mulPerElem(m.getCol3(), s4));
}
// a * bT.
inline Matrix4 outer(const Vector4& a, const Vector4& b)
{
    return Matrix4(a * b.getX(), a * b.getY(), a * b.getZ(), a * b.getW());
}
inline Matrix4 select(const Matrix4& a, const Matrix4& b, bool pickB) { return pickB ? b : a; }

inline Matrix4 Matrix4::lookAt(const Point3& eye, const Point3& target, const Vector3& up)
{
    // Points from the target back to the eye, since the camera looks down its own -z. The two
    // points must differ, or there is no direction to normalize.
    Vector3 z = normalize(eye - target);
    // up need not be unit length or perpendicular to the view direction, as the cross product
    // keeps only the sideways axis. It must not be parallel to z, which would leave a zero vector
    // here.
    Vector3 x = normalize(cross(normalize(up), z));
    // Already unit length, because z and x are unit and perpendicular.
    Vector3 y = cross(z, x);
    // The three axes are orthonormal, which orthoInverse requires. From eye (0, 0, 5) towards the
    // origin with up along y, the axes are the world axes and the view translation is (0, 0, -5),
    // so the origin lands five units in front of the camera.
    return orthoInverse(Matrix4(Matrix3(x, y, z), Vector3(eye)));
}

} // namespace Aos
} // namespace Vectormath
