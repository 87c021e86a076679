#pragma once
// The race framework's way to an actor's component.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace event {

// The actor's component of class T; null when there is no actor or it has none.
template <class T>
zo::componentsold::component_ptr<T> Find(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    return actor ? zo::componentsold::component_ptr<T>(actor->GetComponent(T::Type()))
                 : zo::componentsold::component_ptr<T>();
}

// The component of class T on the actor of another component (such as the race description,
// whose actor is the event's); null without that component, its actor or a T there.
template <class T, class Owner>
zo::componentsold::component_ptr<T> FindOnActorOf(const zo::componentsold::component_ptr<Owner>& owner)
{
    return owner ? Find<T>(owner->GetActor()) : zo::componentsold::component_ptr<T>();
}

} // namespace event
} // namespace velmor
