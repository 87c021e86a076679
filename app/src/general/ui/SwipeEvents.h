#pragma once
// The swipe events: a finger's stroke across the screen seen as a swipe left, right, up or
// down, when it starts and when it ends. The driving input's swipe layer and the screens' swipe
// detector announce them; the HUD, the player's car controller and the screens hear them.

#include "zo/Event.h"

#include <cstdint>

namespace general {
namespace ui {

constexpr int kSwipeLeftStartedEventId = 1115;
constexpr int kSwipeRightStartedEventId = 1116;
constexpr int kSwipeUpStartedEventId = 1117;
constexpr int kSwipeDownStartedEventId = 1118;
constexpr int kSwipeLeftFinishedEventId = 1119;
constexpr int kSwipeRightFinishedEventId = 1120;
constexpr int kSwipeUpFinishedEventId = 1121;
constexpr int kSwipeDownFinishedEventId = 1122;

extern const char16_t _SwipeLeftStartedEvent[];
extern const char16_t _SwipeRightStartedEvent[];
extern const char16_t _SwipeUpStartedEvent[];
extern const char16_t _SwipeDownStartedEvent[];
extern const char16_t _SwipeLeftFinishedEvent[];
extern const char16_t _SwipeRightFinishedEvent[];
extern const char16_t _SwipeUpFinishedEvent[];
extern const char16_t _SwipeDownFinishedEvent[];

// A swipe started or finished: the pointer and where it was when the swipe was seen. Handled
// while it is produced: it cannot be copied for later delivery (Clone stays empty).
template <int Id, const char16_t* Name>
class SwipeEvent : public zo::BaseEvent<Id, Name>
{
public:
    SwipeEvent(int32_t pointerId, float x, float y) : mPointerId(pointerId), mX(x), mY(y) {}

    int32_t mPointerId;
    float mX; // screen pixels
    float mY;
};

using SwipeLeftStartedEvent = SwipeEvent<kSwipeLeftStartedEventId, _SwipeLeftStartedEvent>;
using SwipeRightStartedEvent = SwipeEvent<kSwipeRightStartedEventId, _SwipeRightStartedEvent>;
using SwipeUpStartedEvent = SwipeEvent<kSwipeUpStartedEventId, _SwipeUpStartedEvent>;
using SwipeDownStartedEvent = SwipeEvent<kSwipeDownStartedEventId, _SwipeDownStartedEvent>;
using SwipeLeftFinishedEvent = SwipeEvent<kSwipeLeftFinishedEventId, _SwipeLeftFinishedEvent>;
using SwipeRightFinishedEvent = SwipeEvent<kSwipeRightFinishedEventId, _SwipeRightFinishedEvent>;
using SwipeUpFinishedEvent = SwipeEvent<kSwipeUpFinishedEventId, _SwipeUpFinishedEvent>;
using SwipeDownFinishedEvent = SwipeEvent<kSwipeDownFinishedEventId, _SwipeDownFinishedEvent>;

// The position of a swipe event of any of the eight ids; false for other events.
bool GetSwipePosition(const zo::Event& event, float& x, float& y);

} // namespace ui
} // namespace general
