#pragma once
// The UI events: what screens, dialogs, the swipe detector and the car select announce to the
// other screens, the HUD and the 3D menu backdrop through LayoutLayerFactory::PostEvent, plus
// the screen ids, states and transitions every screen shares. The swipe events are the general
// library's (the race's input below the screens makes them too); the screens name them here.

#include "general/ui/SwipeEvents.h"
#include "zo/Color.h"
#include "zo/Event.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace ui {

// The state of a screen (LayoutLayer).
enum class ScreenState : int32_t
{
    Idle = 0,          // not shown: draws nothing, takes no input
    TransitionIn = 1,  // entrance animations; drawn, no input
    Active = 2,        // shown and taking input
    TransitionOut = 3, // exit animations; drawn, no input
    Closed = 4,        // closed for good; requests are ignored
};

// The transition a screen performs once its exit animations have settled.
enum class ScreenTransition : int32_t
{
    None = 0,
    Screen = 1, // to the target id: another container of the layer, or a new layer
    Dialog = 2, // a dialog above the screen
    Remove = 3, // off the layer stack
};

// Screen ids named outside their screens.
constexpr int32_t kMainMenuScreen = 16;
constexpr int32_t kFirstDialogScreen = 51; // 51 to 55: dialogs
constexpr int32_t kLastDialogScreen = 55;
constexpr int32_t kNotificationDialogScreen = 51;      // tap to continue
constexpr int32_t kUpdateDialogScreen = 52;            // closed by its update callback
constexpr int32_t kConfirmationDialogScreen = 53;      // confirm and decline
constexpr int32_t kNotificationOkDialogScreen = 54;    // OK
constexpr int32_t kNotificationCancelDialogScreen = 55; // decline only
constexpr int32_t kPopupTipScreen = 58;
constexpr int32_t kHighestScreenId = 62;

inline bool IsDialogScreenId(int32_t screenId)
{
    return screenId >= kFirstDialogScreen && screenId <= kLastDialogScreen;
}

// Event ids.
constexpr int kTransitionToMainMenuEventId = 1093;
constexpr int kTransitionToCareerEventId = 1094;
constexpr int kScreenTransitionEventId = 1095;
constexpr int kScreenStateEventId = 1096;
constexpr int kDialogOpenedEventId = 1101;
constexpr int kDialogClosedEventId = 1103;

extern const char16_t _TransitionToMainMenuEvent[];
extern const char16_t _TransitionToCareerEvent[];
extern const char16_t _ScreenTransitionEvent[];
extern const char16_t _ScreenStateEvent[];
extern const char16_t _TransitionToFreelookEventName[];
extern const char16_t _TransitionFromFreelookEventName[];
extern const char16_t _TransitionToCarSelectEventName[];
extern const char16_t _TransitionFromCarSelectEventName[];
extern const char16_t _DialogOpenedEvent[];
extern const char16_t _DialogClosedEvent[];
extern const char16_t _PlayerCopCarChanged[];
extern const char16_t _PlayerRacerCarChanged[];
extern const char16_t _PlayerCopCarLoaded[];
extern const char16_t _PlayerRacerCarLoaded[];
extern const char16_t _RacerCarColourChanged[];

// An event with no payload beyond its id and name.
template <int Id, const char16_t* Name>
class UIEvent : public zo::BaseEvent<Id, Name>
{
};

// A screen asked to go from one id to another.
template <int Id, const char16_t* Name>
class TransitionEvent : public zo::BaseEvent<Id, Name>
{
public:
    TransitionEvent(int32_t fromScreenId, int32_t toScreenId) : mFromScreenId(fromScreenId), mToScreenId(toScreenId) {}

    int32_t mFromScreenId;
    int32_t mToScreenId;
};

// A screen's state after a step of its state machine (changed or not).
template <int Id, const char16_t* Name>
class ScreenStateEvent : public zo::BaseEvent<Id, Name>
{
public:
    ScreenStateEvent(int32_t screenId, int32_t state) : mScreenId(screenId), mState(state) {}

    int32_t mScreenId;
    int32_t mState;
};

// The player's cop or racer car changed: the car's name and a flag byte of the car select.
template <int Id, const char16_t* Name>
class CarChangedEvent : public zo::BaseEvent<Id, Name>
{
public:
    CarChangedEvent(const zo::String& carName, uint8_t flag) : mCarName(carName), mFlag(flag) {}

    zo::String mCarName;
    uint8_t mFlag;
};

// The racer car's colour changed.
template <int Id, const char16_t* Name>
class ColorEvent : public zo::BaseEvent<Id, Name>
{
public:
    explicit ColorEvent(const zo::Color& colour) : mColour(colour) {}

    zo::Color mColour;
};

using TransitionToMainMenuEvent = UIEvent<kTransitionToMainMenuEventId, _TransitionToMainMenuEvent>;
using TransitionToCareerEvent = UIEvent<kTransitionToCareerEventId, _TransitionToCareerEvent>;
using ScreenTransitionEventType = TransitionEvent<kScreenTransitionEventId, _ScreenTransitionEvent>;
using ScreenStateEventType = ScreenStateEvent<kScreenStateEventId, _ScreenStateEvent>;
using TransitionToFreelookEvent = UIEvent<1097, _TransitionToFreelookEventName>;
using TransitionFromFreelookEvent = UIEvent<1098, _TransitionFromFreelookEventName>;
using TransitionToCarSelectEvent = UIEvent<1099, _TransitionToCarSelectEventName>;
using TransitionFromCarSelectEvent = UIEvent<1100, _TransitionFromCarSelectEventName>;
using DialogOpenedEvent = UIEvent<kDialogOpenedEventId, _DialogOpenedEvent>;
using DialogClosedEvent = UIEvent<kDialogClosedEventId, _DialogClosedEvent>;
using PlayerCopCarChangedEvent = CarChangedEvent<1105, _PlayerCopCarChanged>;
using PlayerRacerCarChangedEvent = CarChangedEvent<1106, _PlayerRacerCarChanged>;
using PlayerCopCarLoadedEvent = UIEvent<1107, _PlayerCopCarLoaded>;
using PlayerRacerCarLoadedEvent = UIEvent<1108, _PlayerRacerCarLoaded>;
using RacerCarColourChangedEvent = ColorEvent<1109, _RacerCarColourChanged>;

using general::ui::GetSwipePosition;
using general::ui::SwipeEvent;
using general::ui::kSwipeDownFinishedEventId;
using general::ui::kSwipeDownStartedEventId;
using general::ui::kSwipeLeftFinishedEventId;
using general::ui::kSwipeLeftStartedEventId;
using general::ui::kSwipeRightFinishedEventId;
using general::ui::kSwipeRightStartedEventId;
using general::ui::kSwipeUpFinishedEventId;
using general::ui::kSwipeUpStartedEventId;
using general::ui::SwipeDownFinishedEvent;
using general::ui::SwipeDownStartedEvent;
using general::ui::SwipeLeftFinishedEvent;
using general::ui::SwipeLeftStartedEvent;
using general::ui::SwipeRightFinishedEvent;
using general::ui::SwipeRightStartedEvent;
using general::ui::SwipeUpFinishedEvent;
using general::ui::SwipeUpStartedEvent;

} // namespace ui
} // namespace velmor
