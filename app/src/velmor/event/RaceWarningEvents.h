#pragma once
// The race's warnings to the local driver: plain events without payload that the HUD turns
// into its intensity messages. Which mode posts which, and when, is the mode's business.

#include "zo/Event.h"

namespace velmor {
namespace event {

using OneMinuteLeftEvent = zo::BaseEvent<1132, zo::_BaseEventName>;
using ThirtySecondsLeftEvent = zo::BaseEvent<1133, zo::_BaseEventName>;
using HalfHealthEvent = zo::BaseEvent<1134, zo::_BaseEventName>;
using QuarterHealthEvent = zo::BaseEvent<1135, zo::_BaseEventName>;
using ThreeCheckpointsLeftEvent = zo::BaseEvent<1136, zo::_BaseEventName>;
using OneCheckpointLeftEvent = zo::BaseEvent<1137, zo::_BaseEventName>;
using OneOpponentLeftEvent = zo::BaseEvent<1138, zo::_BaseEventName>;
using DistanceToGoEvent = zo::BaseEvent<1139, zo::_BaseEventName>;
using FinalLapEvent = zo::BaseEvent<1140, zo::_BaseEventName>;

} // namespace event
} // namespace velmor
