/*
 * Answers ground heights for one track piece from a height-map resource. LoadData stores the
 * names, OnActorAddedToScene captures the transform and Load fetches the resource; get answers
 * false until Load has found one. Before the actor joins the scene the inverse matrix is the
 * identity, so positions would be taken as already local.
 */
#include "velmor/track/HeightMapComponent.h"

#include "velmor/track/HeightMapLoader.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::transforms::TransformComponent;

HeightMapComponent::HeightMapComponent() = default;

HeightMapComponent::~HeightMapComponent() = default;

ZO_COMPONENT_TYPE(HeightMapComponent, Component, {.loads = true});

void HeightMapComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_Asset = record.Get<zo::String>(u"Asset");
    m_SectionPath = record.Get<zo::String>(u"SectionPath");
}

void HeightMapComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    zo::componentsold::Actor* actor = GetOwner();
    if (!actor)
        return;
    m_Transform = component_ptr<TransformComponent>(actor->GetComponent(TransformComponent::Type()));
    if (m_Transform)
        m_InverseWorld = Vectormath::Aos::inverse(m_Transform->GetWorldTransform());
}

void HeightMapComponent::Load(HeightMapLoader& loader)
{
    m_Resource = loader.Load(m_Asset, m_SectionPath);
}

bool HeightMapComponent::get(const Vectormath::Aos::Vector3& worldPosition, float& height) const
{
    if (!m_Resource)
        return false;
    // Converting as a point, not a vector, makes the matrix's translation apply too.
    const Vectormath::Aos::Vector3 local = (m_InverseWorld * Vectormath::Aos::Point3(worldPosition)).getXYZ();
    // A separate variable keeps the caller's height unchanged on failure.
    float localHeight = 0.0f;
    if (!m_Resource->get(local, localHeight))
        return false;
    const float base = m_Transform ? m_Transform->GetWorldTransform().getTranslation().getY() : 0.0f;
    // A local height of 2 on a piece whose current Y translation is 5 gives 7.
    height = localHeight + base;
    return true;
}

} // namespace track
} // namespace velmor
