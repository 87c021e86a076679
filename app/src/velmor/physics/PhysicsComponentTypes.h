#pragma once
// Registers the vehicle physics' component types that scene and prefab files create:
// "RigidBodyComponent", "BoxColliderComponent", "MeshColliderComponent",
// "GroundColliderComponent", "MeshShapeComponent" and "GroundMaterialsComponent". Called once on
// the start-up thread, after the engine's types and before any scene loads.

namespace velmor {
namespace physics {

void RegisterPhysicsComponentTypes();

} // namespace physics
} // namespace velmor
