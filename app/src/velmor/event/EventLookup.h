#pragma once
// What an event mode looks up while it loads: its description components and its lines.
// Loader thread.

#include "velmor/event/RaceComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "zo/String.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace layers {
class VLMScene;
}
namespace track {
class TrackFixedPositionComponent;
}
namespace event {

// The track position of an event's named line (start, finish): the fixed position of the race
// scene's root actor of that name. Empty when no root actor has the name (actor names are
// stored in lower case) or it has no fixed position.
zo::componentsold::component_ptr<track::TrackFixedPositionComponent>
LinePosition(const zo::String& name, const std::shared_ptr<layers::VLMScene>& scene);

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
