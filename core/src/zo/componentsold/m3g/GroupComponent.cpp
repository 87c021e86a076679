/*
 * Holds a group and seeds it with the actor's local pose on scene entry. The animator component
 * later animates that group and copies its pose back to the actor, so whatever the animation
 * leaves alone keeps the value set here.
 */
#include "zo/componentsold/m3g/GroupComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Group.h"

namespace zo {
namespace componentsold {
namespace m3g {

GroupComponent::GroupComponent() = default;
GroupComponent::~GroupComponent() = default;

ZO_COMPONENT_TYPE(GroupComponent, NodeComponent, {.loads = true});

// Swaps the reference and nothing else: a group set after scene entry gets no pose until the next
// entry.
void GroupComponent::SetGroup(const midp::ReferenceCountedPointer<::m3g::Group>& group)
{
    m_Group = group;
}

void GroupComponent::OnActorAddedToScene(Scene&)
{
    Actor* actor = GetOwner();
    transforms::TransformComponent* transform = actor ? actor->GetTransformComponent() : nullptr;
    if (!m_Group || !transform)
        return;
    const Vectormath::Aos::Vector3 position = transform->GetLocalPosition();
    const Vectormath::Aos::Quat& rotation = transform->GetLocalRotation();
    const Vectormath::Aos::Vector3 scale = transform->GetLocalScale();
    // Local values, since the animator writes the group's pose back through the transform's local
    // setters.
    m_Group->SetTranslation(position.getX(), position.getY(), position.getZ());
    m_Group->SetOrientationQuat(rotation.getX(), rotation.getY(), rotation.getZ(), rotation.getW());
    m_Group->SetScale(scale.getX(), scale.getY(), scale.getZ());
}

} // namespace m3g
} // namespace componentsold
} // namespace zo
