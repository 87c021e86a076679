#pragma once
// The events the race framework and the event modes post to the local player's driver when a
// race ends or the tutorial completes, and the takedown the pursuit modes report. A mode's win
// event carries the race's rating; two modes (interceptor and Quorvane) share the id 1085 and
// are told apart by their class.

#include "velmor/event/Rating.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Event.h"

#include <memory>

namespace velmor {
namespace event {

template <int Id, const char16_t* Name>
class RaceCompletionEvent : public zo::BaseEvent<Id, Name>
{
public:
    explicit RaceCompletionEvent(Rating rating) : m_Rating(rating) {}

    Rating GetRating() const { return m_Rating; }

    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<RaceCompletionEvent>(*this); }

private:
    Rating m_Rating;
};

class RaceStateComponent;

// A race's state machine moved on; sent straight to the race layer, which passes it to the
// driver actions and the race. Either state may be empty; a restart sends the state current at
// the restart as both.
template <int Id, const char16_t* Name>
class StateChangedEvent : public zo::BaseEvent<Id, Name>
{
public:
    using State = zo::componentsold::component_ptr<RaceStateComponent>;
    StateChangedEvent(const State& previous, const State& next) : m_Previous(previous), m_Next(next) {}
    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<StateChangedEvent>(*this); }

    State m_Previous;
    State m_Next;
};

extern const char16_t _RaceStateChanged[];
extern const char16_t _WinEventName[];
using RaceStateChangedEvent = StateChangedEvent<1080, _RaceStateChanged>;
// The local player won; sent to the events component of the player's car.
using WinEvent = zo::BaseEvent<1084, _WinEventName>;

extern const char16_t _WinInterceptorEventName[];
extern const char16_t _WinQuorvaneEventName[];
extern const char16_t _WinRoadRaceEventName[];
extern const char16_t _WinEliminatorEventName[];
extern const char16_t _WinCrackdownEventName[];
extern const char16_t _WinCheckpointEventName[];
extern const char16_t _QuorvaneCopTakedownEventName[];

using WinInterceptorEvent = RaceCompletionEvent<1085, _WinInterceptorEventName>;
using WinQuorvaneEvent = RaceCompletionEvent<1085, _WinQuorvaneEventName>;
using WinRoadRaceEvent = RaceCompletionEvent<1086, _WinRoadRaceEventName>;
using WinEliminatorEvent = RaceCompletionEvent<1087, _WinEliminatorEventName>;
using WinCrackdownEvent = RaceCompletionEvent<1088, _WinCrackdownEventName>;
// Both checkpoint modes: speed trap and time attack.
using WinCheckpointEvent = RaceCompletionEvent<1089, _WinCheckpointEventName>;

// The Quorvane mode's cop-crash cinematic has completed; sent to the racer car's events
// component, where the cop-takedown action answers it.
using QuorvaneCopTakedownEvent = zo::BaseEvent<1082, _QuorvaneCopTakedownEventName>;
// The tutorial race was completed; the only race event that counts outside the in-race state.
using TutorialCompletedEvent = zo::BaseEvent<1090, zo::_BaseEventName>;
// A two-device race ended, and the local player won it.
using MultiplayerRaceEndedEvent = zo::BaseEvent<1091, zo::_BaseEventName>;
using MultiplayerRaceWonEvent = zo::BaseEvent<1092, zo::_BaseEventName>;

} // namespace event
} // namespace velmor
