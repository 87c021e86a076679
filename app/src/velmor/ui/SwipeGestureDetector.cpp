/*
 * Recognises swipes for several pointers at once, with one slot for each pointer id. A press arms
 * the slot, a move beyond the threshold posts a started event, and the release posts the matching
 * finished event. OnUpdate keeps moving the start point up to the pointer, so distance has to be
 * covered quickly to count. The slot's state runs from 0 (up) to 1 (pressed), 2 (swiping) and 3
 * (turned back), and a release returns it to 0.
 */
#include "velmor/ui/SwipeGestureDetector.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/ui/UIEvents.h"
#include "zo/Event.h"
#include "zo/Timer.h"

namespace velmor {
namespace ui {

SwipeGestureDetector::SwipeGestureDetector(float reBaseTime) : mReBaseTime(reBaseTime) {}

// Reports where the pointer is now, not where the swipe began. With no receiver set nothing is
// posted, but the slot's state advances all the same.
void SwipeGestureDetector::Produce(int eventId, int pointerId, const PointerSlot& slot) const
{
    if (!mPostEvent)
        return;
    const float x = float(slot.currentX);
    const float y = float(slot.currentY);
    switch (eventId)
    {
    case kSwipeLeftStartedEventId: mPostEvent(SwipeLeftStartedEvent(pointerId, x, y)); break;
    case kSwipeRightStartedEventId: mPostEvent(SwipeRightStartedEvent(pointerId, x, y)); break;
    case kSwipeUpStartedEventId: mPostEvent(SwipeUpStartedEvent(pointerId, x, y)); break;
    case kSwipeDownStartedEventId: mPostEvent(SwipeDownStartedEvent(pointerId, x, y)); break;
    case kSwipeLeftFinishedEventId: mPostEvent(SwipeLeftFinishedEvent(pointerId, x, y)); break;
    case kSwipeRightFinishedEventId: mPostEvent(SwipeRightFinishedEvent(pointerId, x, y)); break;
    case kSwipeUpFinishedEventId: mPostEvent(SwipeUpFinishedEvent(pointerId, x, y)); break;
    case kSwipeDownFinishedEventId: mPostEvent(SwipeDownFinishedEvent(pointerId, x, y)); break;
    default: break;
    }
}

void SwipeGestureDetector::OnEvent(const zo::Event& event)
{
    int x = 0;
    int y = 0;
    int pointer = 0;
    if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
        x = press->GetX(), y = press->GetY(), pointer = press->GetPointer();
    else if (const auto* move = dynamic_cast<const zo::PointerMoveEvent*>(&event))
        x = move->GetX(), y = move->GetY(), pointer = move->GetPointer();
    else if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
        x = release->GetX(), y = release->GetY(), pointer = release->GetPointer();
    else
        return;
    // The id indexes the slots, so one outside the range is dropped before it is used.
    if (pointer < 0 || pointer > kMaxPointerId)
        return;
    PointerSlot& slot = mSlots[size_t(pointer)];

    if (event.GetId() == zo::PointerPressEvent::kId)
    {
        // Overwrites whatever an earlier gesture left, with start and current position both at the
        // press.
        slot = PointerSlot{x, y, x, y, 1, 0.0f, kNone};
        return;
    }
    slot.currentX = x;
    slot.currentY = y;
    if (event.GetId() == zo::PointerReleaseEvent::kId)
    {
        if (slot.state == 2)
        {
            // Indexed by the slot's direction, so the order of the entries must match the values
            // of the direction constants.
            static constexpr int kFinished[] = {0, kSwipeLeftFinishedEventId, kSwipeRightFinishedEventId,
                                                kSwipeUpFinishedEventId, kSwipeDownFinishedEventId};
            if (slot.direction >= kLeft && slot.direction <= kDown)
                Produce(kFinished[slot.direction], pointer, slot);
            slot.direction = kNone;
        }
        slot.state = 0;
        return;
    }

    // Thresholds are read at each test: the tuning menu may change them.
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    const float tx = tweaks->SwipeSwipeThresholdX;
    const float ty = tweaks->SwipeSwipeThresholdY;
    const float dx = float(slot.currentX - slot.startX);
    const float dy = float(slot.currentY - slot.startY);
    if (slot.state == 1)
    {
        // The horizontal test comes first and wins on a diagonal: with both thresholds at 50, a
        // move of 60 right and 90 down is a right swipe. The distance must exceed the threshold;
        // exactly 50 is not enough. Y grows downwards.
        int eventId = 0;
        if (dx > tx)
            eventId = kSwipeRightStartedEventId, slot.direction = kRight;
        else if (dx < -tx)
            eventId = kSwipeLeftStartedEventId, slot.direction = kLeft;
        else if (dy > ty)
            eventId = kSwipeDownStartedEventId, slot.direction = kDown;
        else if (dy < -ty)
            eventId = kSwipeUpStartedEventId, slot.direction = kUp;
        if (eventId == 0)
            return;
        Produce(eventId, pointer, slot);
        // From here distance is measured afresh, so turning back takes a full threshold from this
        // point, not from the press.
        slot.startX = slot.currentX;
        slot.startY = slot.currentY;
        slot.state = 2;
        slot.time = 0.0f;
    }
    else if (slot.state == 2)
    {
        // Looks just for a move against the swipe's own direction; going further the same way or
        // sideways posts nothing.
        int eventId = 0;
        if (slot.direction == kLeft && dx > tx)
            eventId = kSwipeRightStartedEventId;
        else if (slot.direction == kRight && dx < -tx)
            eventId = kSwipeLeftStartedEventId;
        else if (slot.direction == kUp && dy > ty)
            eventId = kSwipeDownStartedEventId;
        else if (slot.direction == kDown && dy < -ty)
            eventId = kSwipeUpStartedEventId;
        if (eventId == 0)
            return;
        Produce(eventId, pointer, slot);
        // Ends the gesture: later moves and the release post nothing until the next press.
        slot.state = 3;
    }
}

void SwipeGestureDetector::OnUpdate(const zo::Timestep& step)
{
    for (PointerSlot& slot : mSlots)
    {
        // Slots that are up or have turned back measure no distance.
        if (slot.state != 1 && slot.state != 2)
            continue;
        slot.time += float(step.m_Milliseconds) / 1000.0f;
        // Forgets slow movement. With a threshold of 50 and a period of 0.5 s, 30 pixels in one
        // period and 30 in the next start no swipe, while 60 within one period do.
        if (slot.time > mReBaseTime)
        {
            slot.startX = slot.currentX;
            slot.startY = slot.currentY;
            slot.time = 0.0f;
        }
    }
}

} // namespace ui
} // namespace velmor
