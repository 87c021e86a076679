#pragma once
// The events a power-up's life and its effects on cars send: one class template over the id
// and the name, carrying the power-up and one flag whose meaning depends on the event (see
// each alias). The jammer's report of a stopped EMP carries nothing.

#include "velmor/powerups/PowerUpID.h"
#include "zo/Event.h"

#include <memory>

namespace velmor {
namespace powerups {

template <int Id, const char16_t* Name>
class PowerUpEvent : public zo::BaseEvent<Id, Name>
{
public:
    PowerUpEvent(PowerUpID id, bool flag) : powerUpId(id), playerFlag(flag) {}

    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<PowerUpEvent>(*this); }

    PowerUpID powerUpId;
    bool playerFlag;
};

extern const char16_t _ActivatedPowerUpEvent[];
extern const char16_t _DeactivatedPowerUpEvent[];
extern const char16_t _BecamePowerupTargetEvent[];
extern const char16_t _EvadedPowerupEvent[];
extern const char16_t _HitByPowerupEvent[];
extern const char16_t _PowerupSuccessEvent[];
extern const char16_t _PowerupFailureEvent[];
extern const char16_t _StoppedBeingPowerUpTargetEvent[];
extern const char16_t _PowerUpDisablePowerUpsEvent[];
extern const char16_t _PowerUpDisableMiniMapEvent[];

// Flag: the owner is the race's local driver.
using ActivatedPowerUpEvent = PowerUpEvent<1123, _ActivatedPowerUpEvent>;
// Sent only for the local driver's power-ups; the flag is always set.
using DeactivatedPowerUpEvent = PowerUpEvent<1124, _DeactivatedPowerUpEvent>;
// Flag, for these three: the driver concerned is not the local driver.
using BecamePowerupTargetEvent = PowerUpEvent<1125, _BecamePowerupTargetEvent>;
using EvadedPowerupEvent = PowerUpEvent<1126, _EvadedPowerupEvent>;
using HitByPowerupEvent = PowerUpEvent<1127, _HitByPowerupEvent>;
// A power-up of the driver hit somebody, or ended without effect; flag: the driver is the
// local driver.
using PowerupSuccessEvent = PowerUpEvent<1128, _PowerupSuccessEvent>;
using PowerupFailureEvent = PowerUpEvent<1129, _PowerupFailureEvent>;
// A jammer or EMP effect on the driver ended; flag: the driver is the player.
using StoppedBeingPowerUpTargetEvent = PowerUpEvent<1130, _StoppedBeingPowerUpTargetEvent>;
// Two classes share the id 1131; a receiver tells them apart by their class.
// The player's police car was jammed: its power-ups shut down now.
using PowerUpDisablePowerUpsEvent = PowerUpEvent<1131, _PowerUpDisablePowerUpsEvent>;
// A jammer went off near the player: the minimap is jammed. Flag: the jammer's user is a
// player-driven car.
using PowerUpDisableMiniMapEvent = PowerUpEvent<1131, _PowerUpDisableMiniMapEvent>;

// The roadblock, to the local player whose overdrive broke through it.
using BrokeThroughRoadblockEvent = zo::BaseEvent<1073, zo::_BaseEventName>;
// The jammer, to its user: an active EMP aimed at the user was within its range.
using JammerStoppedEMPEvent = zo::BaseEvent<1074, zo::_BaseEventName>;

} // namespace powerups
} // namespace velmor
