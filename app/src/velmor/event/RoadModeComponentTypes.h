#pragma once
// Registers the road modes' component types: the road race, the eliminator and free drive,
// their description components, and the animated cutscene and intro pieces.

namespace velmor {
namespace event {

void RegisterRoadModeComponentTypes();

} // namespace event
} // namespace velmor
