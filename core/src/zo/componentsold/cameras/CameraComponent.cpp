/*
 * Owns an m3g camera with a default perspective and a transform that receives its projection. The
 * constructor creates both, so the accessors have an object to work on from the start.
 */
#include "zo/componentsold/cameras/CameraComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Transform.h"

namespace zo {
namespace componentsold {
namespace cameras {

CameraComponent::CameraComponent() : m_Camera(new ::m3g::Camera()), m_Projection(new ::m3g::Transform())
{
    m_Camera->SetPerspective(60.0f, 1.0f, 0.01f, 100.0f);
}

CameraComponent::~CameraComponent() = default;

ZO_COMPONENT_TYPE(CameraComponent, Component, {.name = u"Camera", .creatable = false});

void CameraComponent::AddRequiredComponents(Actor& actor)
{
    actor.AddRequiredComponent<transforms::TransformComponent>();
}

const Vectormath::Aos::Matrix4& CameraComponent::GetProjectionTransform() const
{
    // The projection is read from the camera on each call and overwrites m_Projection, so a caller
    // that needs an earlier matrix after another call must have copied it.
    m_Camera->GetProjection(m_Projection.get());
    return m_Projection->GetMatrix();
}

} // namespace cameras
} // namespace componentsold
} // namespace zo
