#pragma once
// The disc behind the race countdown: a cop variant with stars ("DISC_COP" holding
// "DISC_STARS_HUD") and a racer variant with numbers ("DISC_RACER"). The HUD turns it and
// slides it with the countdown; the logo stays upright. Embedded by value in its owner.
// Main thread only.

#include <memory>

namespace zo {
namespace layout {
class Layout;
}
} // namespace zo

namespace general {
namespace ui {

class DiscBacking
{
public:
    DiscBacking() = default;

    // Neither disc sub-layout: the disc does nothing.
    void SetLayout(const std::shared_ptr<zo::layout::Layout>& layout);
    void SetCountdownRotation(float radians);
    void SetLayoutOffset(float x, float y);

    bool IsCop() const { return mStarsLayout != nullptr; }

private:
    std::shared_ptr<zo::layout::Layout> mDiscLayout;
    std::shared_ptr<zo::layout::Layout> mStarsLayout; // set only for the cop disc
};

} // namespace ui
} // namespace general
