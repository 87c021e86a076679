#pragma once
// The scene graph's 4x4 matrix object. Matrices cross the scene-graph interfaces as 16
// floats in row-major order (the first four values are the first row); inside, the matrix
// is column-major (Vectormath), the translation in the fourth column.

#include "microedition/midp/Object.h"

#include <Vectormath/Matrix4.h>

namespace m3g {

class Transform : public midp::Object
{
public:
    // The identity.
    Transform();
    // A copy of other; the identity for null.
    explicit Transform(const Transform* other);
    explicit Transform(const Vectormath::Aos::Matrix4& matrix);
    Transform(const Transform& other);
    Transform& operator=(const Transform& other);
    ~Transform() override;

    // From / to 16 row-major floats.
    void Set(const float* rowMajor);
    void Get(float* rowMajor) const;
    void Set(const Transform* other);
    void SetIdentity();

    const Vectormath::Aos::Matrix4& GetMatrix() const { return m_Matrix; }
    void SetMatrix(const Vectormath::Aos::Matrix4& matrix) { m_Matrix = matrix; }

    // The x, y, z of the fourth column.
    void GetTranslate(float* x, float* y, float* z) const;

    // M = M * T(x, y, z). Only the upper three values of the fourth column change.
    void PostTranslate(float x, float y, float z);
    // M = M * diag(sx, sy, sz, 1).
    void PostScale(float sx, float sy, float sz);
    // M = M * R, R the rotation by angle degrees about (ax, ay, az), which is used as given
    // (a non-unit axis scales as well).
    void PostRotate(float angle, float ax, float ay, float az);
    // M = M * R(q), the rotation matrix of (x, y, z, w) without normalising q.
    void PostRotateQuat(const Vectormath::Aos::Quat& q);
    // M = M * t.
    void PostMultiply(const Transform* t);
    // M = inverse of M; a singular matrix is not reported (its inverse holds infinities or
    // NaNs).
    void Invert();

    // v (three floats) = upper-left 3x3 of M * v, in place: neither the inverse transpose
    // nor a normalisation is applied.
    void TransformNormal(float* v) const;
    // v (x, y, z, w) = M * v in place: a point with w = 1, a direction with w = 0.
    void TransformVector(float* v) const;
    // The same for n components: 4 maps (x, y, z, w); 3 maps (x, y, z) as a point (w = 1);
    // other counts leave v untouched.
    void TransformVector(float* v, int n) const;

    // q = (sin h * x, sin h * y, sin h * z, cos h), h = angle / 180 * pi / 2, the axis not
    // normalised.
    static void AngleAxisToQuat(float angle, float x, float y, float z, float* q);

private:
    Vectormath::Aos::Matrix4 m_Matrix;
};

} // namespace m3g
