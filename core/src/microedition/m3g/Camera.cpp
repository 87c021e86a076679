/*
 * Keeps the projection parameters and builds the matrix from them only when it is asked for. The
 * parameter setters just clear m_ProjectionValid, while SetGeneric stores a finished matrix and
 * marks it valid. GetProjection triggers the rebuild, so this const call can still write to the
 * mutable cache.
 */
#include "microedition/m3g/Camera.h"

#include <cmath>

namespace m3g {

Camera::Camera() = default;

Camera::~Camera() = default;

Object3D* Camera::NewInstance() const
{
    return new Camera();
}

int Camera::GetM3GUniqueClassID() const
{
    return classid::CAMERA;
}

void Camera::SetPerspective(float fovy, float aspect, float nearClip, float farClip)
{
    m_Fovy = fovy;
    m_AspectRatio = aspect;
    m_NearClip = nearClip;
    m_FarClip = farClip;
    m_ProjectionType = projection::PERSPECTIVE;
    m_ProjectionValid = false;
}

void Camera::SetParallel(float height, float aspect, float nearClip, float farClip)
{
    // The field is shared with the perspective angle, so GetFovy returns the view height after
    // this call.
    m_Fovy = height;
    m_AspectRatio = aspect;
    m_NearClip = nearClip;
    m_FarClip = farClip;
    m_ProjectionType = projection::PARALLEL;
    m_ProjectionValid = false;
}

void Camera::SetGeneric(const Transform* transform)
{
    m_ProjectionType = projection::GENERIC;
    m_Projection.Set(transform);
    m_ProjectionValid = true;
}

void Camera::SetGeneric(const Vectormath::Aos::Matrix4& matrix)
{
    m_ProjectionType = projection::GENERIC;
    m_Projection.SetMatrix(matrix);
    m_ProjectionValid = true;
}

void Camera::SetFovy(float fovy)
{
    m_Fovy = fovy;
    m_ProjectionValid = false;
}

void Camera::SetAspectRatio(float aspect)
{
    m_AspectRatio = aspect;
    m_ProjectionValid = false;
}

void Camera::SetNearClip(float nearClip)
{
    m_NearClip = nearClip;
    m_ProjectionValid = false;
}

void Camera::SetFarClip(float farClip)
{
    m_FarClip = farClip;
    m_ProjectionValid = false;
}

int Camera::GetProjection(Transform* out) const
{
    // A caller that passes null learns the type without paying for a rebuild.
    if (out)
    {
        UpdateCachedProjectionTransform();
        out->Set(&m_Projection);
    }
    return m_ProjectionType;
}

void Camera::UpdateCachedProjectionTransform() const
{
    if (m_ProjectionValid)
        return;
    const float n = m_NearClip;
    const float f = m_FarClip;
    const float a = m_AspectRatio;
    if (m_ProjectionType == projection::PERSPECTIVE)
    {
        // pi / 360 in single precision: h is the tangent of half the field of view.
        float h = std::tan(m_Fovy * 0.008726646f);
        // Row by row, for an eye looking down negative z. With 90 degrees, aspect 2, near 1 and
        // far 3, h is 1, x scales by 0.5 and the third row ends in -2, -3: z = -1 gives -1 / 1 =
        // -1 and z = -3 gives 3 / 3 = 1. The divisors require far to differ from near and h * a to
        // be non-zero.
        const float rows[16] = {1.0f / (h * a), 0.0f, 0.0f, 0.0f,
                                0.0f, 1.0f / h, 0.0f, 0.0f,
                                0.0f, 0.0f, -(f + n) / (f - n), -(2.0f * n * f) / (f - n),
                                0.0f, 0.0f, -1.0f, 0.0f};
        m_Projection.Set(rows);
    }
    else if (m_ProjectionType == projection::PARALLEL)
    {
        const float height = m_Fovy;
        // The last row keeps w at 1, so size does not change with distance. Height 10 and aspect 2
        // scale x by 0.1 and y by 0.2; near 1 and far 3 again map to -1 and 1.
        const float rows[16] = {2.0f / (height * a), 0.0f, 0.0f, 0.0f,
                                0.0f, 2.0f / height, 0.0f, 0.0f,
                                0.0f, 0.0f, -2.0f / (f - n), -(f + n) / (f - n),
                                0.0f, 0.0f, 0.0f, 1.0f};
        m_Projection.Set(rows);
    }
    // GENERIC keeps the matrix SetGeneric stored.
    m_ProjectionValid = true;
}

} // namespace m3g
