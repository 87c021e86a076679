/*
 * Defines the names that the swipe event types carry and reads a position out of a generic event.
 * GetSwipePosition picks the concrete type by event id and ReadSwipe does the checked cast.
 */
#include "general/ui/SwipeEvents.h"

namespace general {
namespace ui {

// The event types take these arrays as template arguments, so they need the external linkage that
// the header's extern declarations give; a const array alone would be local to this file.
const char16_t _SwipeLeftStartedEvent[] = u"_SwipeLeftStartedEvent";
const char16_t _SwipeRightStartedEvent[] = u"_SwipeRightStartedEvent";
const char16_t _SwipeUpStartedEvent[] = u"_SwipeUpStartedEvent";
const char16_t _SwipeDownStartedEvent[] = u"_SwipeDownStartedEvent";
const char16_t _SwipeLeftFinishedEvent[] = u"_SwipeLeftFinishedEvent";
const char16_t _SwipeRightFinishedEvent[] = u"_SwipeRightFinishedEvent";
const char16_t _SwipeUpFinishedEvent[] = u"_SwipeUpFinishedEvent";
const char16_t _SwipeDownFinishedEvent[] = u"_SwipeDownFinishedEvent";

namespace {

// Each id makes SwipeEvent a separate class, so the cast has to name the exact one. If it fails, x
// and y keep the caller's values.
template <class T>
bool ReadSwipe(const zo::Event& event, float& x, float& y)
{
    const T* swipe = dynamic_cast<const T*>(&event);
    if (!swipe)
        return false;
    x = swipe->mX;
    y = swipe->mY;
    return true;
}

} // namespace

bool GetSwipePosition(const zo::Event& event, float& x, float& y)
{
    switch (event.GetId())
    {
    case kSwipeLeftStartedEventId: return ReadSwipe<SwipeLeftStartedEvent>(event, x, y);
    case kSwipeRightStartedEventId: return ReadSwipe<SwipeRightStartedEvent>(event, x, y);
    case kSwipeUpStartedEventId: return ReadSwipe<SwipeUpStartedEvent>(event, x, y);
    case kSwipeDownStartedEventId: return ReadSwipe<SwipeDownStartedEvent>(event, x, y);
    case kSwipeLeftFinishedEventId: return ReadSwipe<SwipeLeftFinishedEvent>(event, x, y);
    case kSwipeRightFinishedEventId: return ReadSwipe<SwipeRightFinishedEvent>(event, x, y);
    case kSwipeUpFinishedEventId: return ReadSwipe<SwipeUpFinishedEvent>(event, x, y);
    case kSwipeDownFinishedEventId: return ReadSwipe<SwipeDownFinishedEvent>(event, x, y);
    default: return false;
    }
}

} // namespace ui
} // namespace general
