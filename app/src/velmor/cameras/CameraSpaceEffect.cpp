/*
 * Hides the model or moves it to its manager's camera, as that stands when Update runs; without a
 * model or manager, the model stays as it was.
 */
#include "velmor/cameras/CameraSpaceEffect.h"

#include "general/rendering/Model.h"
#include "microedition/m3g/Group.h"
#include "velmor/cameras/CameraControllerManager.h"

namespace velmor {
namespace cameras {

void CameraSpaceEffect::Update(const zo::Timestep&)
{
    if (!m_Model || !m_Manager)
        return;
    const bool shown = m_Enabled && m_Manager->GetInGameCameraType() != CameraType::Chase;
    m_Model->SetHidden(!shown);
    if (shown)
        m_Model->GetRoot()->SetTransformTo(m_Manager->GetCameraWorldTransform());
}

} // namespace cameras
} // namespace velmor
