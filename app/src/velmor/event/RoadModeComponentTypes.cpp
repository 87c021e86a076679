/*
 * Registers the component types of the road modes, their descriptions and their cutscenes in one
 * pass over a list.
 */
#include "velmor/event/RoadModeComponentTypes.h"

#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/FreeDriveComponent.h"
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/event/description/RoadModeDescriptionComponents.h"
#include "velmor/event/state/AnimatedCutsceneComponent.h"
#include "zo/componentsold/ComponentType.h"

namespace velmor {
namespace event {

void RegisterRoadModeComponentTypes()
{
    using zo::componentsold::ComponentType;
    // A braced list cannot hold references, so the types go in as pointers. A further road mode
    // type has to be added here to be registered by this call.
    for (const ComponentType* type :
         {&RoadRaceComponent::Type(), &EliminatorComponent::Type(), &FreeDriveComponent::Type(),
          &description::RoadRaceDescriptionComponent::Type(), &description::FreeDriveDescriptionComponent::Type(),
          &state::AnimatedCutsceneComponent::Type(), &state::AnimatedIntroComponent::Type()})
        ComponentType::RegisterComponentType(*type);
}

} // namespace event
} // namespace velmor
