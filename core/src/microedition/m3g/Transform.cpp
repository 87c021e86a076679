/*
 * Moves matrices between row-major float arrays and the column-major store, and edits the stored
 * matrix in place. Each Post method multiplies on the right, so the step posted last is the first
 * to act on a vector, and a caller posts steps in the reverse of their effect. The vector methods
 * only read the matrix and write the result over their input. The matrix starts as a valid value
 * in every constructor, so no call has to come first.
 */
#include "microedition/m3g/Transform.h"

#include <cmath>
#include <numbers>

namespace m3g {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector4;

namespace {

// angle / 180 in single precision, times pi in double, rounded to float.
float DegreesToRadians(float angle)
{
    return static_cast<float>(static_cast<double>(angle / 180.0f) * std::numbers::pi);
}

} // namespace

Transform::Transform() : m_Matrix(Matrix4::identity()) {}

Transform::Transform(const Transform* other) : m_Matrix(other ? other->m_Matrix : Matrix4::identity()) {}

Transform::Transform(const Matrix4& matrix) : m_Matrix(matrix) {}

Transform::Transform(const Transform& other) : midp::Object(other), m_Matrix(other.m_Matrix) {}

Transform& Transform::operator=(const Transform& other)
{
    // Only the matrix is assigned; the midp::Object part of the target stays as it was.
    m_Matrix = other.m_Matrix;
    return *this;
}

Transform::~Transform() = default;

void Transform::Set(const float* rowMajor)
{
    // Vectormath addresses an element by column first, hence the swapped indices: rowMajor[3] (row
    // 0, column 3) lands in the x of the translation column.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m_Matrix.setElem(col, row, rowMajor[4 * row + col]);
}

void Transform::Get(float* rowMajor) const
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            rowMajor[4 * row + col] = m_Matrix.getElem(col, row);
}

void Transform::Set(const Transform* other)
{
    m_Matrix = other ? other->m_Matrix : Matrix4::identity();
}

void Transform::SetIdentity()
{
    m_Matrix = Matrix4::identity();
}

void Transform::GetTranslate(float* x, float* y, float* z) const
{
    const Vector4& t = m_Matrix.getCol3();
    *x = t.getX();
    *y = t.getY();
    *z = t.getZ();
}

void Transform::PostTranslate(float x, float y, float z)
{
    // Columns 0 to 2 are read but not written, so the update needs no temporary. With a scale of 2
    // and an x translation of 5, posting x = 3 gives 5 + 2 * 3 = 11: the offset passes through the
    // existing matrix.
    for (int row = 0; row < 3; ++row)
    {
        float moved = m_Matrix.getElem(3, row) + m_Matrix.getElem(0, row) * x + m_Matrix.getElem(1, row) * y +
                      m_Matrix.getElem(2, row) * z;
        m_Matrix.setElem(3, row, moved);
    }
}

void Transform::PostScale(float sx, float sy, float sz)
{
    // Whole columns are scaled, bottom row included; the fourth column stays, so the translation
    // is not scaled.
    m_Matrix.setCol0(m_Matrix.getCol0() * sx);
    m_Matrix.setCol1(m_Matrix.getCol1() * sy);
    m_Matrix.setCol2(m_Matrix.getCol2() * sz);
}

void Transform::PostRotate(float angle, float ax, float ay, float az)
{
    // 90 degrees about (0, 0, 1) gives c = 0, s = 1, t = 1 up to rounding; the first column
    // becomes (0, 1, 0), so +x turns to +y.
    float theta = DegreesToRadians(angle);
    float c = std::cos(theta);
    float s = std::sin(theta);
    float t = 1.0f - c;
    // Rows of the upper 3x3, given here by columns.
    Matrix4 r(Vector4(c + ax * ax * t, ax * ay * t + s * az, ax * az * t - s * ay, 0.0f),
              Vector4(ax * ay * t - s * az, c + ay * ay * t, ay * az * t + s * ax, 0.0f),
              Vector4(ax * az * t + s * ay, ay * az * t - s * ax, c + az * az * t, 0.0f),
              Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    m_Matrix = m_Matrix * r;
}

void Transform::PostRotateQuat(const Vectormath::Aos::Quat& q)
{
    float x = q.getX(), y = q.getY(), z = q.getZ(), w = q.getW();
    Matrix4 r(Vector4(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y, 0.0f),
              Vector4(2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x, 0.0f),
              Vector4(2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f),
              Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    m_Matrix = m_Matrix * r;
}

void Transform::PostMultiply(const Transform* t)
{
    // Null counts as the identity and leaves the matrix alone.
    if (t)
        m_Matrix = m_Matrix * t->m_Matrix;
}

void Transform::Invert()
{
    m_Matrix = Vectormath::Aos::inverse(m_Matrix);
}

void Transform::TransformNormal(float* v) const
{
    // The inputs are saved first because v is overwritten row by row while later rows still need
    // all three.
    float x = v[0], y = v[1], z = v[2];
    for (int row = 0; row < 3; ++row)
        v[row] = m_Matrix.getElem(0, row) * x + m_Matrix.getElem(1, row) * y + m_Matrix.getElem(2, row) * z;
}

void Transform::TransformVector(float* v) const
{
    Vector4 r = m_Matrix * Vector4(v[0], v[1], v[2], v[3]);
    for (int i = 0; i < 4; ++i)
        v[i] = r[i];
}

void Transform::TransformVector(float* v, int n) const
{
    if (n == 4)
    {
        TransformVector(v);
    }
    else if (n == 3)
    {
        // The resulting w is dropped without a division, so a projective matrix needs the
        // four-component form.
        Vector4 r = m_Matrix * Vector4(v[0], v[1], v[2], 1.0f);
        for (int i = 0; i < 3; ++i)
            v[i] = r[i];
    }
}

void Transform::AngleAxisToQuat(float angle, float x, float y, float z, float* q)
{
    // A quaternion carries half the angle: 90 degrees about (0, 0, 1) gives about (0, 0, 0.707,
    // 0.707).
    float h = DegreesToRadians(angle) * 0.5f;
    float s = std::sin(h);
    q[0] = s * x;
    q[1] = s * y;
    q[2] = s * z;
    q[3] = std::cos(h);
}

} // namespace m3g
