/*
 * Enters the engine's component types in the registry that finds a type by its name.
 */
#include "zo/componentsold/EngineComponentTypes.h"

#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace zo {
namespace componentsold {

void RegisterEngineComponentTypes()
{
    // Type() builds the description on first use and returns the same object afterwards, so the
    // address the registry keeps stays good. Repeating these calls changes nothing, as the first
    // entry of a name is kept.
    ComponentType::RegisterComponentType(ResettableComponent::Type());
    ComponentType::RegisterComponentType(transforms::TransformComponent::Type());
    ComponentType::RegisterComponentType(m3g::GroupComponent::Type());
    ComponentType::RegisterComponentType(m3g::MeshComponent::Type());
    ComponentType::RegisterComponentType(m3g::NodeComponent::Type());
    ComponentType::RegisterComponentType(m3g::M3GAnimatorComponent::Type());
}

} // namespace componentsold
} // namespace zo
