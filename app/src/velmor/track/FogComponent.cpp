/*
 * Owns one scene-graph fog, created in the constructor, and writes colour and distances into it
 * from a record or from another component. The object itself is not exchanged, so a pointer from
 * GetFog sees later changes.
 */
#include "velmor/track/FogComponent.h"

#include "velmor/track/ColourRecord.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Fog.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

FogComponent::FogComponent() : m_Fog(new ::m3g::Fog()) {}

FogComponent::~FogComponent() = default;

ZO_COMPONENT_TYPE(FogComponent, Component, {.loads = true});

void FogComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const zo::Color colour = ReadColourRecord(record.HasField(u"Red") ? record : record.Get<Object>(u"Colour"));
    m_Fog->SetLinear(record.Get<float>(u"Near"), record.Get<float>(u"Far"));
    m_Fog->SetColor(static_cast<int>(colour.GetARGB()));
}

void FogComponent::CopyFrom(const component_ptr<FogComponent>& other)
{
    if (!other)
        return;
    // Values are copied rather than the pointer, so the two components keep separate fogs.
    m_Fog->SetColor(other->m_Fog->GetColor());
    m_Fog->SetLinear(other->m_Fog->GetNearDistance(), other->m_Fog->GetFarDistance());
}

} // namespace track
} // namespace velmor
