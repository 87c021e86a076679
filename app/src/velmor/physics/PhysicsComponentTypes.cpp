/*
 * Passes the Type() descriptor of each listed component class to the engine's registry. A new
 * physics component that scene files should be able to create needs its own line here.
 */
#include "velmor/physics/PhysicsComponentTypes.h"

#include "velmor/physics/BoxColliderComponent.h"
#include "velmor/physics/GroundColliderComponent.h"
#include "velmor/physics/GroundMaterialsComponent.h"
#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/RigidBodyComponent.h"

namespace velmor {
namespace physics {

void RegisterPhysicsComponentTypes()
{
    using zo::componentsold::ComponentType;
    ComponentType::RegisterComponentType(RigidBodyComponent::Type());
    ComponentType::RegisterComponentType(BoxColliderComponent::Type());
    // MeshColliderComponent is known here through GroundColliderComponent.h, which includes it as
    // the base class.
    ComponentType::RegisterComponentType(MeshColliderComponent::Type());
    ComponentType::RegisterComponentType(GroundColliderComponent::Type());
    ComponentType::RegisterComponentType(MeshShapeComponent::Type());
    ComponentType::RegisterComponentType(GroundMaterialsComponent::Type());
}

} // namespace physics
} // namespace velmor
