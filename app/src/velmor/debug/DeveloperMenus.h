#pragma once

namespace velmor {
namespace debug {

// The game's developer menus, built once by the game's initialisation (on the start-up
// thread, after the engine's Init): "Cheats", then "Debug Options", then "Tweaks". Each root
// is loaded and added to the autosave list before its items register, so the list reads
// "Core", "Cheats", "Debug Options", "Tweaks".
void AddDeveloperMenus();

} // namespace debug
} // namespace velmor
