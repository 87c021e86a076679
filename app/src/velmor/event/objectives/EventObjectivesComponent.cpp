/*
 * Reads an event's list of rating, required value and reward, and answers what a rating pays.
 * LoadData keeps file order and GetReward scans from the front, so that order decides between
 * duplicates.
 */
#include "velmor/event/objectives/EventObjectivesComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace objectives {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::serialization::Object;

ZO_COMPONENT_TYPE(EventObjectivesComponent, Component, {.loads = true});

ZO_COMPONENT_TYPE(ValueBasedObjectivesComponent, EventObjectivesComponent, {.loads = true});

void ValueBasedObjectivesComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    EventObjectivesComponent::LoadData(lookup, record);
    const zo::serialization::Array list = record.Get<zo::serialization::Array>(u"ValueBasedObjectives");
    if (!list.IsValid())
        return;
    // Elements are added behind those already held, and a missing number becomes 0 instead of
    // dropping the entry.
    for (int i = 0; i < list.Size(); ++i)
    {
        const Object element = list.Get<Object>(i);
        Entries.push_back({element.Get<int32_t>(u"Rating", 0), element.Get<float>(u"ValueRequired", 0.0f),
                           element.Get<int32_t>(u"Reward", 0)});
    }
}

int32_t ValueBasedObjectivesComponent::GetReward(Rating rating)
{
    // With entries {3, 60, 500} and {3, 50, 800}, rating 3 pays 500; a rating without an entry
    // pays 0.
    for (const Entry& entry : Entries)
    {
        if (entry.rating == static_cast<int32_t>(rating))
            return entry.reward;
    }
    return 0;
}

} // namespace objectives
} // namespace event
} // namespace velmor
