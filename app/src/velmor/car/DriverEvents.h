#pragma once
// Events a driver posts about its own car to its listeners (the power-up events are
// velmor::powerups::PowerUpEvent).

#include "zo/Event.h"

namespace velmor {
namespace car {

// The local player's car knocked over a track-side prop (a cone, a sign).
using TrackCollidableHitEvent = zo::BaseEvent<1072, zo::_BaseEventName>;

} // namespace car
} // namespace velmor
