#pragma once
// A driver's seven power-up slots, indexed by PowerUpID. The slots are filled when an event
// loads its power-ups; until power-ups exist every slot is empty, so none is active.
//
// Main thread, inside the physics step (the driver's controller updates it); the event loader
// makes it on its own thread before the race runs.

#include "velmor/powerups/PowerUpID.h"

namespace velmor {
namespace powerups {

class PowerUpManager
{
public:
    PowerUpManager() = default;
    virtual ~PowerUpManager() = default;

    PowerUpManager(const PowerUpManager&) = delete;
    PowerUpManager& operator=(const PowerUpManager&) = delete;

    // True while the slot of that power-up holds a power-up whose state is active.
    virtual bool IsPowerUpActive(PowerUpID id) const;
};

} // namespace powerups
} // namespace velmor
