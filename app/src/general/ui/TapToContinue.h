#pragma once

#include "zo/Forward.h"
// A pulsing tap-to-continue prompt that records a pointer release anywhere on the screen, or
// Enter or the space bar on a keyboard; the owner polls mTapped. Main thread, driven by its
// owner.

#include <memory>

#include <cstdint>

namespace zo {
namespace layout {
class AbstractColoredEntity;
}
} // namespace zo

namespace general {
namespace ui {

class TapToContinue
{
public:
    TapToContinue(const std::shared_ptr<zo::layout::AbstractColoredEntity>& entity, bool visible);
    // The entity's alpha goes back to 255.
    ~TapToContinue();

    void SetVisible(bool visible);
    // A full pulse about every 1.05 s: alpha = (sin(6 t) + 1) x 127.5.
    void Update(const zo::Timestep& step);
    // A pointer release (any pointer, anywhere), Enter or space is a tap.
    bool OnEvent(const zo::Event& event);
    // Whether the event is such a tap.
    static bool IsContinue(const zo::Event& event);

    std::shared_ptr<zo::layout::AbstractColoredEntity> mEntity;
    float mTime = 0.0f; // seconds
    uint8_t mAlpha = 255;
    bool mTapped = false;
};

} // namespace ui
} // namespace general
