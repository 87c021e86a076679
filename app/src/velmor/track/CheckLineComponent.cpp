#include "velmor/track/CheckLineComponent.h"

#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

CheckLineComponent::CheckLineComponent() = default;

CheckLineComponent::~CheckLineComponent() = default;

const zo::componentsold::ComponentType& CheckLineComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"CheckLineComponent", &Component::Type(), &CheckLineComponent::Create,
                                                       &zo::componentsold::DeserializeWithLoadData<CheckLineComponent>,
                                                       false);
    return type;
}

component_ptr<Component> CheckLineComponent::Create()
{
    return component_ptr<Component>(new CheckLineComponent());
}

const zo::componentsold::ComponentType& CheckLineComponent::GetType() const
{
    return Type();
}

void CheckLineComponent::AddRequiredComponents(zo::componentsold::Actor& actor)
{
    Component::AddRequiredComponents(actor);
    m_FixedPosition = actor.AddRequiredComponent<TrackFixedPositionComponent>();
}

void CheckLineComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    SpeedRequirement = record.Get<float>(u"SpeedRequirement", kDefaultSpeedRequirement);
}

CheckLineListComponent::CheckLineListComponent() = default;

CheckLineListComponent::~CheckLineListComponent() = default;

const zo::componentsold::ComponentType& CheckLineListComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"CheckLineListComponent", &Component::Type(),
                                                       &CheckLineListComponent::Create,
                                                       &zo::componentsold::DeserializeWithLoadData<CheckLineListComponent>,
                                                       false);
    return type;
}

component_ptr<Component> CheckLineListComponent::Create()
{
    return component_ptr<Component>(new CheckLineListComponent());
}

const zo::componentsold::ComponentType& CheckLineListComponent::GetType() const
{
    return Type();
}

void CheckLineListComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_CheckLines.clear();
    const Array lines = record.Get<Array>(u"CheckLines");
    for (int i = 0; i < lines.Size(); ++i)
        if (auto line = lookup.FindComponent<CheckLineComponent>(lines.Get<Object>(i)))
            m_CheckLines.push_back(line);
}

} // namespace track
} // namespace velmor
