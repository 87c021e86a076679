/*
 * Enters the component types that files can name in the ComponentType registry.
 * ParticleSystemComponent is left out, since it is created in code only.
 */
#include "velmor/rendering/RenderingComponentTypes.h"

#include "velmor/rendering/AnimatedMeshComponent.h"
#include "velmor/rendering/ParticleSystemLoader.h"

namespace velmor {
namespace rendering {

void RegisterRenderingComponentTypes()
{
    using zo::componentsold::ComponentType;
    ComponentType::RegisterComponentType(ParticleInstanceComponent::Type());
    ComponentType::RegisterComponentType(AnimatedMeshComponent::Type());
    ComponentType::RegisterComponentType(AnimationComponent::Type());
}

} // namespace rendering
} // namespace velmor
