#pragma once
// Registers the sound's component types that scene and prefab files create:
// "PositionalSoundComponent" and "RepeatingSoundComponent". Called once on the start-up thread,
// after the engine's types and before any scene loads.

namespace velmor {
namespace sound {

void RegisterSoundComponentTypes();

} // namespace sound
} // namespace velmor
