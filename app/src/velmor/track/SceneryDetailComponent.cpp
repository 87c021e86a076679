#include "velmor/track/SceneryDetailComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include <cmath>
#include <limits>

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

SceneryDetailComponent::SceneryDetailComponent() : m_Far(std::numeric_limits<float>::infinity()) {}

SceneryDetailComponent::~SceneryDetailComponent() = default;

ZO_COMPONENT_TYPE(SceneryDetailComponent, Component, {.loads = true});

namespace {

// A negative or unreadable near distance is 0, a far one no limit.
SceneryDetailComponent::Band ReadBand(const Object& record)
{
    const float nearDistance = record.Get<float>(u"NearDistance");
    const float farDistance = record.Get<float>(u"FarDistance");
    return {std::isfinite(nearDistance) && nearDistance > 0.0f ? nearDistance : 0.0f,
            std::isfinite(farDistance) && farDistance > 0.0f ? farDistance : std::numeric_limits<float>::infinity()};
}

} // namespace

void SceneryDetailComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const Band band = ReadBand(record);
    m_Near = band.nearDistance;
    m_Far = band.farDistance;
    m_Parts.clear();
    if (!record.HasField(u"Parts"))
        return;
    const Array parts = record.Get<Array>(u"Parts");
    for (int i = 0; i < parts.Size(); ++i)
        m_Parts.push_back(ReadBand(parts.Get<Object>(i)));
}

} // namespace track
} // namespace velmor
