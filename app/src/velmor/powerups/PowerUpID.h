#pragma once

#include <cstdint>

namespace velmor {
namespace powerups {

// The seven power-ups. The same order indexes a driver's power-up slots, the HUD's buttons
// and the input events that start power-ups.
enum class PowerUpID : int32_t
{
    Overdrive = 0,
    OilSlick = 1,
    Jammer = 2,
    Nitro = 3,
    Roadblock = 4,
    SpikeStrip = 5,
    EMP = 6,
};

constexpr int32_t kPowerUpCount = 7;

} // namespace powerups
} // namespace velmor
