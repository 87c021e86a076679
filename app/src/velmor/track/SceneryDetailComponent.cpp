#include "velmor/track/SceneryDetailComponent.h"

#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

#include <cmath>
#include <limits>

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

SceneryDetailComponent::SceneryDetailComponent() : m_Far(std::numeric_limits<float>::infinity()) {}

SceneryDetailComponent::~SceneryDetailComponent() = default;

const zo::componentsold::ComponentType& SceneryDetailComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"SceneryDetailComponent", &Component::Type(),
                                                       &SceneryDetailComponent::Create,
                                                       &zo::componentsold::DeserializeWithLoadData<SceneryDetailComponent>,
                                                       false);
    return type;
}

component_ptr<Component> SceneryDetailComponent::Create()
{
    return component_ptr<Component>(new SceneryDetailComponent());
}

const zo::componentsold::ComponentType& SceneryDetailComponent::GetType() const
{
    return Type();
}

void SceneryDetailComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const float nearDistance = record.Get<float>(u"NearDistance");
    const float farDistance = record.Get<float>(u"FarDistance");
    m_Near = std::isfinite(nearDistance) && nearDistance > 0.0f ? nearDistance : 0.0f;
    m_Far = std::isfinite(farDistance) && farDistance > 0.0f ? farDistance : std::numeric_limits<float>::infinity();
}

} // namespace track
} // namespace velmor
