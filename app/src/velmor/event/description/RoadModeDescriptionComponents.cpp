/*
 * Loads the road race's direction and player health, and defines free drive's type, which reads
 * nothing. For free drive the presence of the component is the whole message.
 */
#include "velmor/event/description/RoadModeDescriptionComponents.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

RoadRaceDescriptionComponent::RoadRaceDescriptionComponent() = default;
RoadRaceDescriptionComponent::~RoadRaceDescriptionComponent() = default;

ZO_COMPONENT_TYPE(RoadRaceDescriptionComponent, Component, {.loads = true});

void RoadRaceDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // Fixed fallbacks make a record without these keys a forward race at 100 health, even if the
    // component was loaded before.
    ReverseTrack = record.Get<bool>(u"ReverseTrack", false);
    PlayerHealth = record.Get<float>(u"PlayerHealth", 100.0f);
}

FreeDriveDescriptionComponent::FreeDriveDescriptionComponent() = default;
FreeDriveDescriptionComponent::~FreeDriveDescriptionComponent() = default;

// No loads flag here: the class overrides no LoadData and has no field to fill.
ZO_COMPONENT_TYPE(FreeDriveDescriptionComponent, Component, {});

} // namespace description
} // namespace event
} // namespace velmor
