#pragma once
// The events of the chase modes: the race warnings they post to the local driver (one minute
// and thirty seconds left, health down to a half and a quarter), the takedown that ends a
// chase, sent to the winning car's events component, and a crackdown's takedown of one racer.
// The driver actions score them, so they are the driver actions' library's.

#include "zo/Event.h"

namespace velmor {
namespace event {

extern const char16_t _InterceptorTakedownEventName[];
extern const char16_t _QuorvaneTakedownEventName[];
extern const char16_t _CrackdownTakedownEventName[];

using InterceptorTakedownEvent = zo::BaseEvent<1081, _InterceptorTakedownEventName>;
using QuorvaneTakedownEvent = zo::BaseEvent<1081, _QuorvaneTakedownEventName>;
// A racer was taken down; posted to the cop's events component, where the takedown action
// scores it.
using CrackdownTakedownEvent = zo::BaseEvent<1083, _CrackdownTakedownEventName>;

using OneMinuteLeftEvent = zo::BaseEvent<1132, zo::_BaseEventName>;
using ThirtySecondsLeftEvent = zo::BaseEvent<1133, zo::_BaseEventName>;
using HealthHalfEvent = zo::BaseEvent<1134, zo::_BaseEventName>;
using HealthQuarterEvent = zo::BaseEvent<1135, zo::_BaseEventName>;

} // namespace event
} // namespace velmor
