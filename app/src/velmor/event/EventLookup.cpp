/*
 * Finds a root actor of the scene by name and returns its fixed-position component; actors below
 * the roots are not searched.
 */
#include "velmor/event/EventLookup.h"

#include "velmor/layers/VLMScene.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"

namespace velmor {
namespace event {

zo::componentsold::component_ptr<track::TrackFixedPositionComponent>
LinePosition(const zo::String& name, const std::shared_ptr<layers::VLMScene>& scene)
{
    if (name.empty() || !scene || !scene->GetScene())
        return {};
    for (const auto& actor : scene->GetScene()->GetRootActors())
    {
        // The first actor with the name ends the search, so a later one sharing that name is not
        // tried.
        if (actor && actor->GetName() == name)
            return zo::componentsold::component_ptr<track::TrackFixedPositionComponent>(
                actor->GetComponent(track::TrackFixedPositionComponent::Type()));
    }
    return {};
}

} // namespace event
} // namespace velmor
