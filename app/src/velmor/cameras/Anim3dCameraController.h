#pragma once
// The camera of an animated cutscene: it stands at a rig's look-from node and looks at its
// look-at node, both placed in the world by the cutscene's placement. Its field of view is
// driven by the cutscene's "fov" windows. So far it has what the cutscene player gives it; the
// camera work fills the rest. Main thread.

#include "velmor/cameras/CameraController.h"

namespace velmor {
namespace cameras {

class Anim3dCameraController : public CameraController
{
public:
    // lookFrom and lookAt: the nodes' transforms within the cutscene's scene; placement: the
    // scene in the world. The camera faces along its -Z at the look-at point, +Y up.
    void SetTransform(const Vectormath::Aos::Matrix4& lookFrom, const Vectormath::Aos::Matrix4& lookAt,
                      const Vectormath::Aos::Matrix4& placement);
};

} // namespace cameras
} // namespace velmor
