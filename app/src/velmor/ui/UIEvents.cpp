#include "velmor/ui/UIEvents.h"

namespace velmor {
namespace ui {

const char16_t _TransitionToMainMenuEvent[] = u"_TransitionToMainMenuEvent";
const char16_t _TransitionToCareerEvent[] = u"_TransitionToCareerEvent";
const char16_t _ScreenTransitionEvent[] = u"_ScreenTransitionEvent";
const char16_t _ScreenStateEvent[] = u"_ScreenStateEvent";
const char16_t _TransitionToFreelookEventName[] = u"_TransitionToFreelookEventName";
const char16_t _TransitionFromFreelookEventName[] = u"_TransitionFromFreelookEventName";
const char16_t _TransitionToCarSelectEventName[] = u"_TransitionToCarSelectEventName";
const char16_t _TransitionFromCarSelectEventName[] = u"_TransitionFromCarSelectEventName";
const char16_t _DialogOpenedEvent[] = u"_DialogOpenedEvent";
const char16_t _DialogClosedEvent[] = u"_DialogClosedEvent";
const char16_t _PlayerCopCarChanged[] = u"_PlayerCopCarChanged";
const char16_t _PlayerRacerCarChanged[] = u"_PlayerRacerCarChanged";
const char16_t _PlayerCopCarLoaded[] = u"_PlayerCopCarLoaded";
const char16_t _PlayerRacerCarLoaded[] = u"_PlayerRacerCarLoaded";
const char16_t _RacerCarColourChanged[] = u"_RacerCarColourChanged";
const char16_t _SwipeLeftStartedEvent[] = u"_SwipeLeftStartedEvent";
const char16_t _SwipeRightStartedEvent[] = u"_SwipeRightStartedEvent";
const char16_t _SwipeUpStartedEvent[] = u"_SwipeUpStartedEvent";
const char16_t _SwipeDownStartedEvent[] = u"_SwipeDownStartedEvent";
const char16_t _SwipeLeftFinishedEvent[] = u"_SwipeLeftFinishedEvent";
const char16_t _SwipeRightFinishedEvent[] = u"_SwipeRightFinishedEvent";
const char16_t _SwipeUpFinishedEvent[] = u"_SwipeUpFinishedEvent";
const char16_t _SwipeDownFinishedEvent[] = u"_SwipeDownFinishedEvent";

namespace {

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
} // namespace velmor
