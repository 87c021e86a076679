/*
 * Places a cutscene camera at one rig node and turns it toward another, keeping it level against
 * world up.
 */
#include "velmor/cameras/Anim3dCameraController.h"

#include <cmath>

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace velmor {
namespace cameras {

void Anim3dCameraController::SetTransform(const Matrix4& lookFrom, const Matrix4& lookAt, const Matrix4& placement)
{
    const Vector3 eye = (placement * lookFrom).getTranslation();
    const Vector3 target = (placement * lookAt).getTranslation();
    // Stored before the length check, so the camera still moves when the facing is kept.
    m_Position = eye;
    const Vector3 toward = target - eye;
    const float length = Vectormath::Aos::length(toward);
    if (length <= 0.0f)
        return; // the rig's nodes coincide: keep the last facing
    const Vector3 back = -toward / length;
    // World up crossed with back is horizontal, which keeps roll out; back (0, 0, 1) gives right
    // (1, 0, 0).
    Vector3 right = Vectormath::Aos::cross(Vector3(0.0f, 1.0f, 0.0f), back);
    if (Vectormath::Aos::length(right) < 1e-6f)
        right = Vector3(1.0f, 0.0f, 0.0f); // looking straight up or down
    right = Vectormath::Aos::normalize(right);
    const Vector3 up = Vectormath::Aos::cross(back, right);
    m_Rotation = Vectormath::Aos::normalize(Quat(Matrix3(right, up, back)));
}

} // namespace cameras
} // namespace velmor
