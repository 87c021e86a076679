/*
 * Shows or hides an effect model for the current view and moves its root only when shown, so a
 * hidden model keeps its last transform; without a model or root it does nothing.
 */
#include "velmor/car/CameraSpaceEffect.h"

#include "general/rendering/Model.h"

#include "microedition/m3g/Group.h"

namespace velmor {
namespace car {

CameraSpaceEffect::CameraSpaceEffect(std::shared_ptr<Model> model) : m_Model(std::move(model)) {}

void CameraSpaceEffect::Place(const Vectormath::Aos::Matrix4& cameraWorldTransform, bool chaseCamera)
{
    m3g::Group* root = m_Model ? m_Model->GetRoot().get() : nullptr;
    if (!root)
        return;
    const bool show = m_Enabled && !chaseCamera;
    root->SetRenderingEnable(show);
    if (show)
        root->SetTransformTo(cameraWorldTransform);
}

} // namespace car
} // namespace velmor
