#pragma once
// The scored-points announcement (1063), and what the driver actions report to the listeners
// of the player's driver when they score (the achievements and the tutorial count them
// there). Only 1063 carries anything; all use the engine's empty event name.

#include "zo/Event.h"

#include <cstdint>
#include <memory>

namespace velmor {
namespace driveractions {

// Points were scored: the points after the combo multiplier.
class DriverActionPointsRewardedEvent : public zo::BaseEvent<1063, zo::_BaseEventName>
{
public:
    explicit DriverActionPointsRewardedEvent(int32_t scored) : points(scored) {}
    std::shared_ptr<zo::Event> Clone() const override
    {
        return std::make_shared<DriverActionPointsRewardedEvent>(*this);
    }
    int32_t points;
};

// The car model's report, every physics step, of whether some wheel touched the ground.
using DriverInAirEvent = zo::BaseEvent<1064, zo::_BaseEventName>;
using DriverOnGroundEvent = zo::BaseEvent<1065, zo::_BaseEventName>;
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
