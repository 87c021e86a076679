#pragma once
// A window's pixels as the X server holds them (the way a screenshot reads them), through a
// connection of the test's own. Xlib's headers (SDL's window-system header among them) stay out of the tests: their macros (None,
// Bool, Window) collide with the test framework's and the platform's names.

#include <cstdint>
#include <string>
#include <vector>

namespace plat::test {

// The SDL window's top left width x height pixels: RGBA rows top-down, alpha 255; empty when
// the display or the window cannot be read.
std::vector<uint8_t> serverPixels(const std::string& display, void* sdlWindow, int width, int height);

} // namespace plat::test
