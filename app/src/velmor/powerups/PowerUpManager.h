#pragma once
// A driver's seven power-up slots, so far only as far as the physics needs them: whether a
// power-up is running (an overdrive car rams what it hits). The slots with their charge
// states, the usage rules and the power-ups themselves come with the power-ups.

#include "velmor/powerups/PowerUpID.h"

#include <array>

namespace velmor {
namespace powerups {

class PowerUpManager
{
public:
    bool IsPowerUpActive(PowerUpID id) const { return m_Active[static_cast<size_t>(id)]; }
    // Stands for a slot's power-up starting and ending until the slots exist.
    void SetPowerUpActive(PowerUpID id, bool active) { m_Active[static_cast<size_t>(id)] = active; }

private:
    std::array<bool, kPowerUpCount> m_Active{};
};

} // namespace powerups
} // namespace velmor
