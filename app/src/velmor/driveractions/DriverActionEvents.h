#pragma once
// What the driver actions report to the listeners of the player's driver when they score
// (the achievements and the tutorial count them there). None carries anything; all use the
// engine's empty event name.

#include "zo/Event.h"

namespace velmor {
namespace driveractions {

using DriftBeganEvent = zo::BaseEvent<1066, zo::_BaseEventName>;
// Sent once the drift's grace time after the car straightened has run out.
using DriftEndedEvent = zo::BaseEvent<1067, zo::_BaseEventName>;
using NearMissEvent = zo::BaseEvent<1068, zo::_BaseEventName>;
// A contact with another car has ended.
using NudgeEvent = zo::BaseEvent<1069, zo::_BaseEventName>;
// Driving fast without a collision for the clean-run time.
using CleanRunEvent = zo::BaseEvent<1070, zo::_BaseEventName>;
using HandbrakeTurnEvent = zo::BaseEvent<1071, zo::_BaseEventName>;
// The cop-takedown action's own report; the event mode's takedown that it answers is
// velmor::event::QuorvaneCopTakedownEvent.
using CopTakedownEvent = zo::BaseEvent<1082, zo::_BaseEventName>;

} // namespace driveractions
} // namespace velmor
