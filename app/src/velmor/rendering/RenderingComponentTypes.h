#pragma once
// Registers the component types of `velmor::rendering` that scene and prefab files name:
// "ParticleInstanceComponent", "AnimatedMeshComponent", "AnimationComponent".

namespace velmor {
namespace rendering {

void RegisterRenderingComponentTypes();

} // namespace rendering
} // namespace velmor
