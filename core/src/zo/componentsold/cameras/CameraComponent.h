#pragma once
// A camera for the camera controllers, placed by the actor's transform component. Never
// loaded from files, so its type has no factory and is not registered.

#include "zo/componentsold/Component.h"

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Aos.h>

namespace m3g {
class Camera;
class Transform;
} // namespace m3g

namespace zo {
namespace componentsold {
namespace cameras {

class CameraComponent : public Component
{
public:
    // Perspective: 60 degrees, aspect 1, near 0.01, far 100.
    CameraComponent();
    ~CameraComponent() override;

    ZO_COMPONENT(CameraComponent);

    // A transform component.
    void AddRequiredComponents(Actor& actor) override;

    ::m3g::Camera* GetCamera() const { return m_Camera.get(); }
    // The camera's current projection.
    const Vectormath::Aos::Matrix4& GetProjectionTransform() const;

private:
    midp::ReferenceCountedPointer<::m3g::Camera> m_Camera;
    midp::ReferenceCountedPointer<::m3g::Transform> m_Projection;
};

} // namespace cameras
} // namespace componentsold
} // namespace zo
