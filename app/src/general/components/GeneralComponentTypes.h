#pragma once
// Registers the game utility library's component types that scene and prefab files create:
// "UpdateComponent" and "TextureSwapComponent". "Events" has no factory, so files cannot
// create one and it is not registered. Called once on the start-up thread, after the
// engine's types and before any scene loads.

namespace general {
namespace components {

void RegisterGeneralComponentTypes();

} // namespace components
} // namespace general
