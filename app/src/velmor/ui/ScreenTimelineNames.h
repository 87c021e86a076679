#pragma once

#include "zo/Forward.h"
// The screens' answers to the host timeline's named steps: "wait screen N" is met while the
// top screen is N and takes input (active, no running fade over it); "tap NAME" goes to the
// centre of that entity of the top screen's current layout, in layout pixels, once that screen
// takes input. On a screen with a turning wheel, "tap RADIAL_FRONT", "RADIAL_NEXT" and
// "RADIAL_PREVIOUS" go to its slots once it stands still. The host only calls these; what a
// name means stays here.

#include <plat/Timeline.h>

namespace velmor {
namespace ui {

class LayoutLayer;

inline constexpr const char* kRadialFront = "RADIAL_FRONT";
inline constexpr const char* kRadialNext = "RADIAL_NEXT";
inline constexpr const char* kRadialPrevious = "RADIAL_PREVIOUS";

// The topmost screen of the stack (other layers above it are passed over), or null.
LayoutLayer* TopScreen(const zo::LayerStack& stack);

// The top screen when a tap would reach it: null while a running fade above it takes every
// event (a screen leaving for a load stays active under its fade, and a tap on it then is
// lost). "wait screen" and "tap" answer through this.
LayoutLayer* ScreenTakingInput(const zo::LayerStack& stack);

// Answers for the screens of the stack, which must outlive the host's run.
plat::TimelineNames MakeScreenTimelineNames(const zo::LayerStack& stack);

// The names with their taps, located in the stack's layout pixels, taken to the device's
// pixels, where the host's touches and clicks land (the same below the smallest laid-out size).
plat::TimelineNames TapsInDevicePixels(plat::TimelineNames names, const zo::LayerStack& stack);

} // namespace ui
} // namespace velmor
