/*
 * Passes the Type() objects of two component types to the engine's registration call, which has to
 * happen before files naming those types are loaded.
 */
#include "general/components/GeneralComponentTypes.h"

#include "general/components/UpdateComponent.h"
#include "general/rendering/TextureSwapComponent.h"

namespace general {
namespace components {

void RegisterGeneralComponentTypes()
{
    using zo::componentsold::ComponentType;
    ComponentType::RegisterComponentType(UpdateComponent::Type());
    ComponentType::RegisterComponentType(rendering::TextureSwapComponent::Type());
}

} // namespace components
} // namespace general
