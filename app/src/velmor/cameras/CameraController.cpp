/*
 * Copies a transform's pose into the controller, leaving m_FieldOfView alone; the upper 3x3 must
 * be an unscaled rotation.
 */
#include "velmor/cameras/CameraController.h"

namespace velmor {
namespace cameras {

void CameraController::SetTransform(const Vectormath::Aos::Matrix4& transform)
{
    m_Position = transform.getTranslation();
    m_Rotation = Vectormath::Aos::Quat(transform.getUpper3x3());
}

} // namespace cameras
} // namespace velmor
