#pragma once
// The track position of an event's named line (start, finish): the fixed position of the race
// scene's root actor of that name. Empty when no root actor has the name (actor names are
// stored in lower case) or it has no fixed position. Loader thread.

#include "zo/String.h"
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

zo::componentsold::component_ptr<track::TrackFixedPositionComponent>
LinePosition(const zo::String& name, const std::shared_ptr<layers::VLMScene>& scene);

} // namespace event
} // namespace velmor
