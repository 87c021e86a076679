#include "velmor/event/objectives/EventObjectivesComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace objectives {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

const ComponentType& EventObjectivesComponent::Type()
{
    static const ComponentType type(u"EventObjectivesComponent", &Component::Type(), &EventObjectivesComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<EventObjectivesComponent>, false);
    return type;
}

component_ptr<Component> EventObjectivesComponent::Create()
{
    return component_ptr<Component>(new EventObjectivesComponent());
}

const ComponentType& EventObjectivesComponent::GetType() const
{
    return Type();
}

const ComponentType& ValueBasedObjectivesComponent::Type()
{
    static const ComponentType type(u"ValueBasedObjectivesComponent", &EventObjectivesComponent::Type(),
                                    &ValueBasedObjectivesComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<ValueBasedObjectivesComponent>, false);
    return type;
}

component_ptr<Component> ValueBasedObjectivesComponent::Create()
{
    return component_ptr<Component>(new ValueBasedObjectivesComponent());
}

const ComponentType& ValueBasedObjectivesComponent::GetType() const
{
    return Type();
}

void ValueBasedObjectivesComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    EventObjectivesComponent::LoadData(lookup, record);
    const zo::serialization::Array list = record.Get<zo::serialization::Array>(u"ValueBasedObjectives");
    if (!list.IsValid())
        return;
    for (int i = 0; i < list.Size(); ++i)
    {
        const Object element = list.Get<Object>(i);
        Entries.push_back({element.Get<int32_t>(u"Rating", 0), element.Get<float>(u"ValueRequired", 0.0f),
                           element.Get<int32_t>(u"Reward", 0)});
    }
}

int32_t ValueBasedObjectivesComponent::GetReward(Rating rating)
{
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
