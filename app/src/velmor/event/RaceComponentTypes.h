#pragma once
// Registers the race framework's component types (states, cinematic pieces, grid, opponents,
// objectives, timer, and the description components) so that event prefabs can hold them.
// Before any event prefab loads; registering twice changes nothing.

namespace velmor {
namespace event {

void RegisterRaceComponentTypes();

} // namespace event
} // namespace velmor
