/*
 * Fills the component's list with one opponent description per array element, in array order.
 */
#include "velmor/event/OpponentsComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::serialization::Object;

OpponentsComponent::OpponentsComponent() = default;
OpponentsComponent::~OpponentsComponent() = default;

ZO_COMPONENT_TYPE(OpponentsComponent, Component, {.loads = true});

void OpponentsComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const zo::serialization::Array list = record.Get<zo::serialization::Array>(u"OpponentArray");
    // An event without the array leaves the list as it is, and an empty array adds nothing.
    // Existing entries are not cleared first.
    if (!list.IsValid())
        return;
    for (int i = 0; i < list.Size(); ++i)
    {
        OpponentDescription opponent;
        opponent.Deserialize(list.Get<Object>(i));
        Opponents.push_back(opponent);
    }
}

} // namespace event
} // namespace velmor
