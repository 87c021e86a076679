#pragma once
// Gives a car its power-ups when it joins a race: a racer overdrive, oil slick, jammer and
// nitro, a cop nitro, roadblock, spike strip and EMP, a nitro-only car the nitro alone; each
// only when the event offers it (nitro always), with the discharge and charge times of the
// tuning record (the two-device column in a two-device race). A computer-driven car's charge
// times may then be replaced by its opponent description's. The race framework calls these
// while the event loads.

#include "velmor/car/CarForward.h"
#include "velmor/powerups/PowerUpID.h"

#include <array>
#include <functional>
#include <memory>

namespace velmor {
namespace powerups {

struct PowerUpLoadOptions
{
    bool nitroOnly = false;
    bool multiplayer = false; // a two-device race
    bool local = true;        // the car is this device's; a peer's car follows the peer's records
    // Whether the event offers a power-up; empty offers every one (the nitro always is).
    std::function<bool(PowerUpID)> offered;
};

class PowerUp;

// A new power-up of that id; the nitro takes the car's engine and sound when a car is given.
std::shared_ptr<PowerUp> CreatePowerUp(PowerUpID id, const car::RaycastDriver* driver);

// Nothing for an empty driver or one without a power-up manager.
void LoadPowerUps(const std::shared_ptr<car::RaycastDriver>& driver, const PowerUpLoadOptions& options);

// Minimum and maximum charge times per power-up id (nitro's are ignored).
using AiChargeTimes = std::array<std::array<float, 2>, kPowerUpCount>;
// Replaces the charge times of the power-ups the driver has, nitro excepted.
void SetAiPowerupChargeTimes(const std::shared_ptr<car::RaycastDriver>& driver, const AiChargeTimes& times);

} // namespace powerups
} // namespace velmor
