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

} // namespace event
} // namespace velmor
