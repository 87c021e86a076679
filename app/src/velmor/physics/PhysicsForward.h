#pragma once
// The vehicle physics' names that a header only points at or passes by reference, declared once
// here so that a header needs no block of its own.

namespace velmor {
namespace physics {
class CollisionInfo;
class GroundColliderComponent;
class MeshShapeComponent;
class PhysicsWorld;
class RaycastResult;
class RigidBodyComponent;
} // namespace physics
} // namespace velmor
