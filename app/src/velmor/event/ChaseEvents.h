#pragma once
// The events of the chase modes: the race warnings they post to the local driver (one minute
// and thirty seconds left, health down to a half and a quarter) and the takedown that ends a
// chase, sent to the winning car's events component.

#include "zo/Event.h"

namespace velmor {
namespace event {

extern const char16_t _InterceptorTakedownEventName[];
extern const char16_t _QuorvaneTakedownEventName[];

using InterceptorTakedownEvent = zo::BaseEvent<1081, _InterceptorTakedownEventName>;
using QuorvaneTakedownEvent = zo::BaseEvent<1081, _QuorvaneTakedownEventName>;

using OneMinuteLeftEvent = zo::BaseEvent<1132, zo::_BaseEventName>;
using ThirtySecondsLeftEvent = zo::BaseEvent<1133, zo::_BaseEventName>;
using HealthHalfEvent = zo::BaseEvent<1134, zo::_BaseEventName>;
using HealthQuarterEvent = zo::BaseEvent<1135, zo::_BaseEventName>;

} // namespace event
} // namespace velmor
