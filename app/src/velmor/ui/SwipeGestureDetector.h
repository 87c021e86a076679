#pragma once

#include "zo/Forward.h"
// Turns pointer strokes into swipe events: a started event when a stroke moves beyond the
// horizontal (Tweaks "Swipe/Swipe threshold x", strictly more than it) or vertical ("Swipe/Swipe
// threshold y") threshold, counting only movement of the last re-base time, the opposite
// started event on a reversal, and a finished event when a swipe ends with its pointer's
// release. Events go out through the post-event callback (the factory's PostEvent).
//
// Main thread (the factory's update and event path).

#include <array>
#include <cstdint>
#include <functional>

namespace velmor {
namespace ui {

class SwipeGestureDetector
{
public:
    using PostEventCallback = std::function<void(const zo::Event&)>;
    static constexpr int kMaxPointerId = 10;

    explicit SwipeGestureDetector(float reBaseTime);

    void SetPostEventCallback(PostEventCallback callback) { mPostEvent = std::move(callback); }
    // Pointer press, move and release; pointer ids above 10 and cancels are ignored.
    void OnEvent(const zo::Event& event);
    void OnUpdate(const zo::Timestep& step);

private:
    enum Direction : int32_t
    {
        kNone = 0,
        kLeft = 1,
        kRight = 2,
        kUp = 3,
        kDown = 4,
    };
    struct PointerSlot
    {
        int32_t startX = 0;
        int32_t startY = 0;
        int32_t currentX = 0;
        int32_t currentY = 0;
        int32_t state = 0; // 0 idle, 1 down, 2 swiping, 3 reversed (gesture over)
        float time = 0.0f; // seconds since the start was last set
        int32_t direction = kNone;
    };

    void Produce(int eventId, int pointerId, const PointerSlot& slot) const;

    std::array<PointerSlot, kMaxPointerId + 1> mSlots{};
    float mReBaseTime;
    PostEventCallback mPostEvent;
};

} // namespace ui
} // namespace velmor
