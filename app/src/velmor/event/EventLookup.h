#pragma once
// What an event mode looks up while it loads: its description components.
// Loader thread.

#include "velmor/event/RaceComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentPtr.h"

namespace velmor {
namespace event {

// A description component of the event: on the event actor (the race description's), else on
// the mode's own actor or the nearest actor above it (a rules prefab that brings its own).
template <class T>
zo::componentsold::component_ptr<T> FindEventDescription(const RaceComponent& race)
{
    using zo::componentsold::component_ptr;
    const auto& description = race.GetRaceDescription();
    if (const auto actor = description ? description->GetActor() : nullptr)
        if (component_ptr<T> found{actor->GetComponent(T::Type())})
            return found;
    const auto own = race.GetActor();
    for (const zo::componentsold::Actor* actor = own.get(); actor; actor = actor->GetParent())
        if (component_ptr<T> found{actor->GetComponent(T::Type())})
            return found;
    return {};
}

} // namespace event
} // namespace velmor
