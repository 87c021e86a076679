/*
 * Places, chains and inverts affine transforms without storing or computing a constant last row.
 * The linear part is lifted out as a Matrix3 whenever a product or inverse is needed, and the
 * translation is then handled separately. Whether the translation takes part is decided by the
 * operand's type, Vector3 or Point3, so callers choose the meaning by the type they pass. Matrix4
 * builds on this for its affine and orthonormal inverses.
 */
#pragma once
// Affine transform held as four column vectors: the upper 3x3 (columns 0 to 2) and the
// translation (column 3). It is a 4x4 matrix whose last row is always (0, 0, 0, 1), so it
// moves points but only rotates and scales vectors.

#include <Vectormath/Matrix3.h>

namespace Vectormath {
namespace Aos {

class Transform3
{
public:
    Transform3() = default;
    Transform3(const Vector3& col0, const Vector3& col1, const Vector3& col2, const Vector3& col3)
        : mCol{col0, col1, col2, col3} {}
    Transform3(const Matrix3& upper3x3, const Vector3& translation)
        : mCol{upper3x3.getCol0(), upper3x3.getCol1(), upper3x3.getCol2(), translation} {}
    Transform3(const Quat& unitQuat, const Vector3& translation) : Transform3(Matrix3(unitQuat), translation) {}
    // Fills the translation column with the value too.
    explicit Transform3(float scalar) : mCol{Vector3(scalar), Vector3(scalar), Vector3(scalar), Vector3(scalar)} {}

    static Transform3 identity() { return Transform3(Matrix3::identity(), Vector3(0.0f)); }
    static Transform3 rotationX(float radians) { return Transform3(Matrix3::rotationX(radians), Vector3(0.0f)); }
    static Transform3 rotationY(float radians) { return Transform3(Matrix3::rotationY(radians), Vector3(0.0f)); }
    static Transform3 rotationZ(float radians) { return Transform3(Matrix3::rotationZ(radians), Vector3(0.0f)); }
    static Transform3 rotationZYX(const Vector3& radiansXYZ) { return Transform3(Matrix3::rotationZYX(radiansXYZ), Vector3(0.0f)); }
    static Transform3 rotation(float radians, const Vector3& unitAxis) { return Transform3(Matrix3::rotation(radians, unitAxis), Vector3(0.0f)); }
    static Transform3 rotation(const Quat& unitQuat) { return Transform3(Matrix3(unitQuat), Vector3(0.0f)); }
    static Transform3 scale(const Vector3& s) { return Transform3(Matrix3::scale(s), Vector3(0.0f)); }
    static Transform3 translation(const Vector3& t) { return Transform3(Matrix3::identity(), t); }

    // Returns a new matrix, so changing it leaves the transform alone; write it back with
    // setUpper3x3. getTranslation, by contrast, returns a reference into this object.
    Matrix3 getUpper3x3() const { return Matrix3(mCol[0], mCol[1], mCol[2]); }
    Transform3& setUpper3x3(const Matrix3& m) { mCol[0] = m.getCol0(); mCol[1] = m.getCol1(); mCol[2] = m.getCol2(); return *this; }
    const Vector3& getTranslation() const { return mCol[3]; }
    Transform3& setTranslation(const Vector3& t) { mCol[3] = t; return *this; }

    const Vector3& getCol0() const { return mCol[0]; }
    const Vector3& getCol1() const { return mCol[1]; }
    const Vector3& getCol2() const { return mCol[2]; }
    const Vector3& getCol3() const { return mCol[3]; }
    const Vector3& getCol(int col) const { return mCol[col]; }
    Transform3& setCol0(const Vector3& v) { mCol[0] = v; return *this; }
    Transform3& setCol1(const Vector3& v) { mCol[1] = v; return *this; }
    Transform3& setCol2(const Vector3& v) { mCol[2] = v; return *this; }
    Transform3& setCol3(const Vector3& v) { mCol[3] = v; return *this; }
    Transform3& setCol(int col, const Vector3& v) { mCol[col] = v; return *this; }
    // Row 0..2 of the 3x4 storage.
    Vector4 getRow(int row) const { return Vector4(mCol[0][row], mCol[1][row], mCol[2][row], mCol[3][row]); }
    // The w of v goes into the translation column. row must be 0 to 2, as the fourth row is
    // implied and has no storage.
    Transform3& setRow(int row, const Vector4& v)
    {
        for (int c = 0; c < 4; ++c)
            mCol[c][row] = v[c];
        return *this;
    }
    float getElem(int col, int row) const { return mCol[col][row]; }
    Transform3& setElem(int col, int row, float v) { mCol[col][row] = v; return *this; }
    Vector3& operator[](int col) { return mCol[col]; }
    const Vector3& operator[](int col) const { return mCol[col]; }

    // Directions and offsets take this overload and ignore the translation. A surface normal is
    // not carried correctly by it under uneven scaling.
    Vector3 operator*(const Vector3& v) const { return getUpper3x3() * v; }
    Point3 operator*(const Point3& p) const { return Point3(getUpper3x3() * Vector3(p) + mCol[3]); }
    Transform3 operator*(const Transform3& t) const
    {
        Matrix3 upper = getUpper3x3();
        // Applying t and then this transform gives A * (B * p + b) + a, so the linear parts
        // multiply and t's translation is turned by A before a is added. With A a 90 degree turn
        // about z, a = (1, 0, 0) and b = (2, 0, 0), the new translation is (0, 2, 0) + (1, 0, 0) =
        // (1, 2, 0).
        return Transform3(upper * t.getUpper3x3(), upper * t.mCol[3] + mCol[3]);
    }
    // t is applied before the transform already held.
    Transform3& operator*=(const Transform3& t) { return *this = *this * t; }

private:
    Vector3 mCol[4];
};

// General affine inverse; a singular upper 3x3 gives infinities or NaNs.
inline Transform3 inverse(const Transform3& t)
{
    Matrix3 inv = inverse(t.getUpper3x3());
    // Undoing p' = A * p + a gives p = inv * p' - inv * a, so the translation has to be negated
    // and also passed through the inverse. With scale 2 and offset 6 the result is scale 0.5 and
    // offset -3: 1 goes to 8 and back to 4 - 3 = 1.
    return Transform3(inv, -(inv * t.getTranslation()));
}
// Inverse of a rotation plus translation (orthonormal upper 3x3): the transpose undoes it.
inline Transform3 orthoInverse(const Transform3& t)
{
    // Needs no division, but holds only without scale or shear: a uniform scale of 2 would stay 2
    // instead of becoming 0.5.
    Matrix3 inv = transpose(t.getUpper3x3());
    return Transform3(inv, -(inv * t.getTranslation()));
}
inline Transform3 absPerElem(const Transform3& t)
{
    // The translation column is made absolute along with the rest.
    return Transform3(absPerElem(t.getCol0()), absPerElem(t.getCol1()), absPerElem(t.getCol2()), absPerElem(t.getCol3()));
}
inline Transform3 mulPerElem(const Transform3& a, const Transform3& b)
{
    // Multiplies matching elements, translations included; chaining transforms is the job of
    // operator*.
    return Transform3(mulPerElem(a.getCol0(), b.getCol0()), mulPerElem(a.getCol1(), b.getCol1()),
                      mulPerElem(a.getCol2(), b.getCol2()), mulPerElem(a.getCol3(), b.getCol3()));
}
// t * scale(s): the translation is untouched.
inline Transform3 appendScale(const Transform3& t, const Vector3& s)
{
    // The scale acts first, in the transform's local space, so it resizes an object without moving
    // its origin.
    return Transform3(appendScale(t.getUpper3x3(), s), t.getTranslation());
}
// scale(s) * t: the translation is scaled too.
inline Transform3 prependScale(const Vector3& s, const Transform3& t)
{
    // The scale acts last, in the outer space, so the origin's distance from zero changes as well:
    // an offset of 5 becomes 10 at scale 2.
    return Transform3(prependScale(s, t.getUpper3x3()), mulPerElem(s, t.getTranslation()));
}
inline Transform3 select(const Transform3& a, const Transform3& b, bool pickB) { return pickB ? b : a; }

} // namespace Aos
} // namespace Vectormath
