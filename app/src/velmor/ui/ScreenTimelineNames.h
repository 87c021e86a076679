#pragma once
// The screens' answers to the host timeline's named steps: "wait screen N" is met while the
// top screen is N and takes input; "tap NAME" goes to the centre of that entity of the top
// screen's current layout, in screen pixels. The host only calls these; what a name means
// stays here.

#include <plat/Timeline.h>

namespace zo {
class LayerStack;
}

namespace velmor {
namespace ui {

class LayoutLayer;

// The topmost screen of the stack (other layers above it are passed over), or null.
LayoutLayer* TopScreen(const zo::LayerStack& stack);

// Answers for the screens of the stack, which must outlive the host's run.
plat::TimelineNames MakeScreenTimelineNames(const zo::LayerStack& stack);

} // namespace ui
} // namespace velmor
