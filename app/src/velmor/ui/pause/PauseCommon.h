#pragma once
// What the one-device and the two-device pause screens share: freezing the race below them
// with its sound, lining the manual accelerator up again afterwards, and the radial menu's
// button layout.
//
// Main thread.

#include <memory>

namespace zo {
namespace layout {
class Layout;
}
} // namespace zo

namespace velmor {
namespace ui {
namespace pausecommon {

constexpr const char16_t* kInGame = u"sounds/in_game";
constexpr const char16_t* kCinematic = u"sounds/vo_cinematic";
// Entities of "HUD_PAUSE" that fade in and out with either pause screen.
constexpr const char16_t* kPlayEntities[] = {u"BTN_PLAY", u"BTN_PLAY_BG", u"HUD_VIGNETTE"};

// "UI_RADIAL_BUTTON" of the layout data; empty without it.
std::shared_ptr<zo::layout::Layout> RadialButtonLayout();
// Fades a sound category at the fast speed (2 a second).
void FadeCategory(const char16_t* category, float target);
// Pauses or unpauses the race layer (when there is one). Pausing also releases every touch
// held on the driving controls and fades the in-game and cinematic sounds out.
void FreezeRace(bool paused);
// With manual acceleration, the throttle follows the on-screen button again (the pause's
// release of the controls let go of it).
void RealignAccelerator();

} // namespace pausecommon
} // namespace ui
} // namespace velmor
