#include "velmor/event/description/RoadModeDescriptionComponents.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

RoadRaceDescriptionComponent::RoadRaceDescriptionComponent() = default;
RoadRaceDescriptionComponent::~RoadRaceDescriptionComponent() = default;

const ComponentType& RoadRaceDescriptionComponent::Type()
{
    static const ComponentType type(u"RoadRaceDescriptionComponent", &Component::Type(),
                                    &RoadRaceDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<RoadRaceDescriptionComponent>, false);
    return type;
}

component_ptr<Component> RoadRaceDescriptionComponent::Create()
{
    return component_ptr<Component>(new RoadRaceDescriptionComponent());
}

const ComponentType& RoadRaceDescriptionComponent::GetType() const
{
    return Type();
}

void RoadRaceDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    ReverseTrack = record.Get<bool>(u"ReverseTrack", false);
    PlayerHealth = record.Get<float>(u"PlayerHealth", 100.0f);
}

FreeDriveDescriptionComponent::FreeDriveDescriptionComponent() = default;
FreeDriveDescriptionComponent::~FreeDriveDescriptionComponent() = default;

const ComponentType& FreeDriveDescriptionComponent::Type()
{
    static const ComponentType type(u"FreeDriveDescriptionComponent", &Component::Type(),
                                    &FreeDriveDescriptionComponent::Create, nullptr, false);
    return type;
}

component_ptr<Component> FreeDriveDescriptionComponent::Create()
{
    return component_ptr<Component>(new FreeDriveDescriptionComponent());
}

const ComponentType& FreeDriveDescriptionComponent::GetType() const
{
    return Type();
}

} // namespace description
} // namespace event
} // namespace velmor
