#include "velmor/track/SceneryDetailComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include <cmath>
#include <limits>

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::serialization::Object;

SceneryDetailComponent::SceneryDetailComponent() : m_Far(std::numeric_limits<float>::infinity()) {}

SceneryDetailComponent::~SceneryDetailComponent() = default;

ZO_COMPONENT_TYPE(SceneryDetailComponent, Component, {.loads = true});

void SceneryDetailComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const float nearDistance = record.Get<float>(u"NearDistance");
    const float farDistance = record.Get<float>(u"FarDistance");
    m_Near = std::isfinite(nearDistance) && nearDistance > 0.0f ? nearDistance : 0.0f;
    m_Far = std::isfinite(farDistance) && farDistance > 0.0f ? farDistance : std::numeric_limits<float>::infinity();
}

} // namespace track
} // namespace velmor
