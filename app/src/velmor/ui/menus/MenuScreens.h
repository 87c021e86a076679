#pragma once
// Registers the makers of the front-end screens with the screen factory: terms (62), main menu
// (16), career hub (17, 18), event selection (7-15, preloaded) and the pop-up tips (58).
// Registering again changes nothing. Main thread, before the first screen is asked for.

namespace velmor {
namespace ui {

void RegisterMenuScreens();

} // namespace ui
} // namespace velmor
