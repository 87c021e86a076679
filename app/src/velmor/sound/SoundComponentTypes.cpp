/*
 * Adds the type objects of the two placeable sound components to the engine's component registry,
 * one call per type.
 */
#include "velmor/sound/SoundComponentTypes.h"

#include "velmor/sound/PositionalSoundComponent.h"
#include "velmor/sound/RepeatingSoundComponent.h"

namespace velmor {
namespace sound {

void RegisterSoundComponentTypes()
{
    using zo::componentsold::ComponentType;
    ComponentType::RegisterComponentType(PositionalSoundComponent::Type());
    ComponentType::RegisterComponentType(RepeatingSoundComponent::Type());
}

} // namespace sound
} // namespace velmor
