#pragma once
// The component framework's names that a header only points at or passes by reference (actors,
// components and their types, scenes and their loading, the camera, mesh and transform
// components), declared once here so that a header needs no block of its own.

namespace zo {
namespace componentsold {
class Actor;
class Component;
class ComponentType;
class ISceneLookup;
class Scene;
class SceneDeserializer;
namespace cameras {
class CameraComponent;
}
namespace m3g {
class M3GAnimatorComponent;
class MeshComponent;
} // namespace m3g
namespace transforms {
class TransformComponent;
}
} // namespace componentsold
} // namespace zo
