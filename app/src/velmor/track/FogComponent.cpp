#include "velmor/track/FogComponent.h"

#include "velmor/track/ColourRecord.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Fog.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

FogComponent::FogComponent() : m_Fog(new ::m3g::Fog()) {}

FogComponent::~FogComponent() = default;

const zo::componentsold::ComponentType& FogComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"FogComponent", &Component::Type(), &FogComponent::Create,
                                                       &zo::componentsold::DeserializeWithLoadData<FogComponent>, false);
    return type;
}

component_ptr<Component> FogComponent::Create()
{
    return component_ptr<Component>(new FogComponent());
}

const zo::componentsold::ComponentType& FogComponent::GetType() const
{
    return Type();
}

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
    m_Fog->SetColor(other->m_Fog->GetColor());
    m_Fog->SetLinear(other->m_Fog->GetNearDistance(), other->m_Fog->GetFarDistance());
}

} // namespace track
} // namespace velmor
