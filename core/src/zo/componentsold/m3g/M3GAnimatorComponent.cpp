/*
 * Plays keyframe animation on one object linked to the actor. Link chooses that object, at load or
 * when called directly, and records whether the actor's transform should follow it. Each Animate
 * call adds the step to the clock, poses the object at the summed time and, for a group, copies
 * the pose to the transform.
 */
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"

namespace zo {
namespace componentsold {
namespace m3g {

M3GAnimatorComponent::M3GAnimatorComponent() = default;
M3GAnimatorComponent::~M3GAnimatorComponent() = default;

ZO_COMPONENT_TYPE(M3GAnimatorComponent, Component, {.loads = true});

void M3GAnimatorComponent::LoadData(ISceneLookup&, const serialization::Object&)
{
    Link();
}

int32_t M3GAnimatorComponent::GetDeserializePriority() const
{
    return 100;
}

void M3GAnimatorComponent::Link()
{
    Actor* actor = GetOwner();
    // Without an owner an earlier link stays as it was.
    if (!actor)
        return;
    // A group component that found no group in its file leaves the mesh to be animated.
    GroupComponent* group = actor->GetGroupComponent();
    if (group && group->GetGroup())
    {
        m_DriveTransform = true;
        m_AnimatedObject = group->GetGroup();
        return;
    }
    // Both fields are reset before the mesh is tried, so linking again after a group is gone
    // cannot leave the old group animated or the transform driven.
    m_DriveTransform = false;
    m_AnimatedObject = nullptr;
    if (MeshComponent* mesh = actor->GetMeshComponent())
        m_AnimatedObject = mesh->GetMesh();
}

void M3GAnimatorComponent::Animate(int32_t stepMilliseconds)
{
    Actor* actor = GetOwner();
    // Returning before the clock moves is what pauses it: steps of 20, 20 while disabled, then 20
    // give a time of 40.
    if (!actor || !actor->IsEffectivelyEnabled())
        return;
    // Time also runs with nothing linked, so an object linked later joins at the current time.
    m_Time += stepMilliseconds;
    if (!m_AnimatedObject)
        return;
    m_AnimatedObject->Animate(m_Time);
    if (!m_DriveTransform)
        return;
    // The animated object is held as an Object3D, which has no pose; the getters belong to
    // Transformable.
    auto* group = dynamic_cast<::m3g::Transformable*>(m_AnimatedObject.get());
    transforms::TransformComponent* transform = actor->GetTransformComponent();
    if (!group || !transform)
        return;
    float rotation[4], translation[3], scale[3];
    group->GetOrientationQuat(rotation);
    group->GetTranslation(translation);
    group->GetScale(scale);
    transform->SetLocalRotation(Vectormath::Aos::Quat(rotation[0], rotation[1], rotation[2], rotation[3]));
    transform->SetLocalPosition(Vectormath::Aos::Vector3(translation[0], translation[1], translation[2]));
    transform->SetLocalScale(Vectormath::Aos::Vector3(scale[0], scale[1], scale[2]));
}

} // namespace m3g
} // namespace componentsold
} // namespace zo
