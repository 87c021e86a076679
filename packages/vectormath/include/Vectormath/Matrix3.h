/*
 * Builds, combines and inverts 3x3 matrices, and turns rotation matrices back into quaternions.
 * The named builders hand finished columns to the constructor; a matrix times a vector blends
 * those columns, and a matrix product applies the same blend to each column of the right operand.
 * The free functions go through the public getters and return new values, leaving their inputs
 * alone. The quaternion constructor that Quat.h only declares is defined here because it reads
 * matrix elements and so needs the complete Matrix3; code that calls it has to include this
 * header.
 */
#pragma once
// 3x3 matrix held as three column vectors: element (col, row), m * v transforms a column
// vector, and a * b applies b first. Rotations are right-handed.

#include <Vectormath/Quat.h>

namespace Vectormath {
namespace Aos {

class Matrix3
{
public:
    Matrix3() = default;
    Matrix3(const Vector3& col0, const Vector3& col1, const Vector3& col2) : mCol{col0, col1, col2} {}
    // Gives all three columns the same value. This is not scalar times the identity, so
    // Matrix3(1.0f) cannot stand in for identity().
    explicit Matrix3(float scalar) : mCol{Vector3(scalar), Vector3(scalar), Vector3(scalar)} {}
    // The rotation of a unit quaternion.
    explicit Matrix3(const Quat& q)
    {
        // Each term is a product of two components, so q and -q give the same matrix. The length
        // is not divided out: a non-unit q gives a matrix that is no longer a pure rotation, while
        // an all-zero q gives the identity. For 90 degrees about z, z = w = 0.7071, so column 0 is
        // (1 - 2 * 0.5, 2 * 0.5, 0) = (0, 1, 0): x turns onto y.
        float x = q.getX(), y = q.getY(), z = q.getZ(), w = q.getW();
        mCol[0] = Vector3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y));
        mCol[1] = Vector3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x));
        mCol[2] = Vector3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
    }

    static Matrix3 identity() { return Matrix3(Vector3::xAxis(), Vector3::yAxis(), Vector3::zAxis()); }
    static Matrix3 rotationX(float radians)
    {
        float s = std::sin(radians), c = std::cos(radians);
        return Matrix3(Vector3::xAxis(), Vector3(0.0f, c, s), Vector3(0.0f, -s, c));
    }
    static Matrix3 rotationY(float radians)
    {
        float s = std::sin(radians), c = std::cos(radians);
        // The minus sign sits in column 0 here, unlike in the X and Z rotations, because a
        // right-handed turn about y carries z towards x: at 90 degrees z goes to (1, 0, 0) and x
        // to (0, 0, -1).
        return Matrix3(Vector3(c, 0.0f, -s), Vector3::yAxis(), Vector3(s, 0.0f, c));
    }
    static Matrix3 rotationZ(float radians)
    {
        float s = std::sin(radians), c = std::cos(radians);
        return Matrix3(Vector3(c, s, 0.0f), Vector3(-s, c, 0.0f), Vector3::zAxis());
    }
    // Rotates about X first, then Y, then Z: rotationZ(z) * rotationY(y) * rotationX(x).
    static Matrix3 rotationZYX(const Vector3& radiansXYZ)
    {
        return rotationZ(radiansXYZ.getZ()) * rotationY(radiansXYZ.getY()) * rotationX(radiansXYZ.getX());
    }
    // c*I + (1 - c)*a*aT + s*[a]x for a unit axis a.
    static Matrix3 rotation(float radians, const Vector3& unitAxis)
    {
        float s = std::sin(radians), c = std::cos(radians), t = 1.0f - c;
        float x = unitAxis.getX(), y = unitAxis.getY(), z = unitAxis.getZ();
        // With the axis (0, 0, 1) the columns reduce to (c, s, 0), (-s, c, 0) and (0, 0, t + c) =
        // (0, 0, 1), the same as rotationZ. The axis is not normalized here, so another length
        // distorts the result.
        return Matrix3(Vector3(x * x * t + c, x * y * t + z * s, x * z * t - y * s),
                       Vector3(x * y * t - z * s, y * y * t + c, y * z * t + x * s),
                       Vector3(x * z * t + y * s, y * z * t - x * s, z * z * t + c));
    }
    static Matrix3 rotation(const Quat& unitQuat) { return Matrix3(unitQuat); }
    static Matrix3 scale(const Vector3& s)
    {
        return Matrix3(Vector3(s.getX(), 0.0f, 0.0f), Vector3(0.0f, s.getY(), 0.0f), Vector3(0.0f, 0.0f, s.getZ()));
    }

    const Vector3& getCol0() const { return mCol[0]; }
    const Vector3& getCol1() const { return mCol[1]; }
    const Vector3& getCol2() const { return mCol[2]; }
    const Vector3& getCol(int col) const { return mCol[col]; }
    Matrix3& setCol0(const Vector3& v) { mCol[0] = v; return *this; }
    Matrix3& setCol1(const Vector3& v) { mCol[1] = v; return *this; }
    Matrix3& setCol2(const Vector3& v) { mCol[2] = v; return *this; }
    Matrix3& setCol(int col, const Vector3& v) { mCol[col] = v; return *this; }
    Vector3 getRow(int row) const { return Vector3(mCol[0][row], mCol[1][row], mCol[2][row]); }
    Matrix3& setRow(int row, const Vector3& v)
    {
        for (int c = 0; c < 3; ++c)
            mCol[c][row] = v[c];
        return *this;
    }
    float getElem(int col, int row) const { return mCol[col][row]; }
    Matrix3& setElem(int col, int row, float v) { mCol[col][row] = v; return *this; }
    // Indexing picks a column first, so m[2][0] is column 2, row 0, the reverse of the usual
    // row-then-column notation. The index is not range checked.
    Vector3& operator[](int col) { return mCol[col]; }
    const Vector3& operator[](int col) const { return mCol[col]; }

    Matrix3 operator+(const Matrix3& m) const { return Matrix3(mCol[0] + m.mCol[0], mCol[1] + m.mCol[1], mCol[2] + m.mCol[2]); }
    Matrix3 operator-(const Matrix3& m) const { return Matrix3(mCol[0] - m.mCol[0], mCol[1] - m.mCol[1], mCol[2] - m.mCol[2]); }
    Matrix3 operator-() const { return Matrix3(-mCol[0], -mCol[1], -mCol[2]); }
    Matrix3 operator*(float s) const { return Matrix3(mCol[0] * s, mCol[1] * s, mCol[2] * s); }
    Vector3 operator*(const Vector3& v) const { return mCol[0] * v.getX() + mCol[1] * v.getY() + mCol[2] * v.getZ(); }
    Matrix3 operator*(const Matrix3& m) const { return Matrix3(*this * m.mCol[0], *this * m.mCol[1], *this * m.mCol[2]); }
    Matrix3& operator+=(const Matrix3& m) { return *this = *this + m; }
    Matrix3& operator-=(const Matrix3& m) { return *this = *this - m; }
    Matrix3& operator*=(float s) { return *this = *this * s; }
    // Multiplies on the right, so m acts before the transform already held. The product is
    // complete before it is assigned, which keeps m *= m correct.
    Matrix3& operator*=(const Matrix3& m) { return *this = *this * m; }

private:
    Vector3 mCol[3];
};

inline Matrix3 operator*(float s, const Matrix3& m) { return m * s; }

// Rows go in where the constructor expects columns, and that alone swaps the two.
inline Matrix3 transpose(const Matrix3& m) { return Matrix3(m.getRow(0), m.getRow(1), m.getRow(2)); }
// The signed volume spanned by the columns: for a diagonal of 2, 3, 4 the cross product is (0, 0,
// 6) and the dot product with (0, 0, 4) gives 24. A negative result means the matrix mirrors.
inline float determinant(const Matrix3& m) { return dot(m.getCol2(), cross(m.getCol0(), m.getCol1())); }
// The rows of the inverse are the cross products of column pairs over the determinant.
// A singular matrix gives infinities or NaNs; callers that may pass one test determinant().
inline Matrix3 inverse(const Matrix3& m)
{
    // r0 is perpendicular to columns 1 and 2, and its dot product with column 0 is the
    // determinant; r1 and r2 behave likewise for their own columns. Divided by the determinant,
    // they give 1 against their own column and 0 against the others. The cyclic order of the
    // operands fixes the signs.
    Vector3 r0 = cross(m.getCol1(), m.getCol2());
    Vector3 r1 = cross(m.getCol2(), m.getCol0());
    Vector3 r2 = cross(m.getCol0(), m.getCol1());
    float recipDet = 1.0f / dot(m.getCol2(), r2);
    // The scaled vectors are rows of the inverse but were passed as columns, so the transpose is
    // needed to put them in place.
    return transpose(Matrix3(r0 * recipDet, r1 * recipDet, r2 * recipDet));
}
inline Matrix3 absPerElem(const Matrix3& m) { return Matrix3(absPerElem(m.getCol0()), absPerElem(m.getCol1()), absPerElem(m.getCol2())); }
inline Matrix3 mulPerElem(const Matrix3& a, const Matrix3& b)
{
    // Element by element, not the matrix product that operator* gives.
    return Matrix3(mulPerElem(a.getCol0(), b.getCol0()), mulPerElem(a.getCol1(), b.getCol1()), mulPerElem(a.getCol2(), b.getCol2()));
}
// m * scale(s): scales the input axes.
inline Matrix3 appendScale(const Matrix3& m, const Vector3& s)
{
    return Matrix3(m.getCol0() * s.getX(), m.getCol1() * s.getY(), m.getCol2() * s.getZ());
}
// scale(s) * m: scales the output axes.
inline Matrix3 prependScale(const Vector3& s, const Matrix3& m)
{
    return Matrix3(mulPerElem(m.getCol0(), s), mulPerElem(m.getCol1(), s), mulPerElem(m.getCol2(), s));
}
// a * bT.
inline Matrix3 outer(const Vector3& a, const Vector3& b) { return Matrix3(a * b.getX(), a * b.getY(), a * b.getZ()); }
// The matrix M with M * w == cross(v, w).
inline Matrix3 crossMatrix(const Vector3& v)
{
    // Each column is the cross product of v with one axis; column 0 is cross(v, x) = (0, v.z,
    // -v.y). Swapping rows and columns would flip every sign and give cross(w, v).
    return Matrix3(Vector3(0.0f, v.getZ(), -v.getY()), Vector3(-v.getZ(), 0.0f, v.getX()), Vector3(v.getY(), -v.getX(), 0.0f));
}
inline Matrix3 select(const Matrix3& a, const Matrix3& b, bool pickB) { return pickB ? b : a; }

// Largest-diagonal branch keeps the square root away from zero for every rotation.
inline Quat::Quat(const Matrix3& m)
{
    // For a unit quaternion the trace is 4w² - 1, and each branch takes s as four times the size
    // of one component, then divides the others out of element sums or differences. If the trace
    // is not positive, w² is at most 1/4, so the largest of x², y², z² is at least 1/4 and s is at
    // least 2.
    float xx = m.getElem(0, 0), yy = m.getElem(1, 1), zz = m.getElem(2, 2);
    float trace = xx + yy + zz;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        mW = 0.25f * s;
        // The difference of mirrored elements cancels the symmetric part and leaves 4wx, so
        // dividing by s = 4w gives x. For 90 degrees about z the trace is 1, s is 2.828, and mW
        // and mZ both come out as 0.7071.
        mX = (m.getElem(1, 2) - m.getElem(2, 1)) / s;
        mY = (m.getElem(2, 0) - m.getElem(0, 2)) / s;
        mZ = (m.getElem(0, 1) - m.getElem(1, 0)) / s;
    } else if (xx >= yy && xx >= zz) {
        // A half turn about x has the diagonal (1, -1, -1) and trace -1, so it lands here: s = 4,
        // mX = 1 and the rest are 0. In this and the later branches the chosen component comes out
        // positive and mW may be negative, which is still the same rotation.
        float s = std::sqrt(1.0f + xx - yy - zz) * 2.0f;
        mW = (m.getElem(1, 2) - m.getElem(2, 1)) / s;
        mX = 0.25f * s;
        mY = (m.getElem(1, 0) + m.getElem(0, 1)) / s;
        mZ = (m.getElem(2, 0) + m.getElem(0, 2)) / s;
    } else if (yy >= zz) {
        float s = std::sqrt(1.0f + yy - xx - zz) * 2.0f;
        mW = (m.getElem(2, 0) - m.getElem(0, 2)) / s;
        mX = (m.getElem(1, 0) + m.getElem(0, 1)) / s;
        mY = 0.25f * s;
        mZ = (m.getElem(2, 1) + m.getElem(1, 2)) / s;
    } else {
        float s = std::sqrt(1.0f + zz - xx - yy) * 2.0f;
        mW = (m.getElem(0, 1) - m.getElem(1, 0)) / s;
        mX = (m.getElem(2, 0) + m.getElem(0, 2)) / s;
        mY = (m.getElem(2, 1) + m.getElem(1, 2)) / s;
        mZ = 0.25f * s;
    }
}

} // namespace Aos
} // namespace Vectormath
