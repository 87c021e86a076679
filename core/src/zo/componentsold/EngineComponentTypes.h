#pragma once
// Registers the engine's loadable component types, in the order the start-up expects:
// resettable, transform, group, mesh, node, animator. Called once on the start-up thread
// before any scene loads; the game's types follow.

namespace zo {
namespace componentsold {

void RegisterEngineComponentTypes();

} // namespace componentsold
} // namespace zo
