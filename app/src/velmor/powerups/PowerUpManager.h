#pragma once
// A driver's seven power-up slots, indexed by PowerUpID. The slots are filled when an event
// loads its power-ups; until power-ups exist every slot is empty, so none is active.
//
// Main thread, inside the physics step (the driver's controller updates it); the event loader
// makes it on its own thread before the race runs.

#include "velmor/powerups/PowerUpID.h"

namespace zo {
struct Timestep;
}

namespace velmor {
namespace car {
class Driver;
}
namespace multiplayer {
struct PowerupManagerUpdate;
}
namespace powerups {

class PowerUp;

class PowerUpManager
{
public:
    PowerUpManager() = default;
    virtual ~PowerUpManager() = default;

    PowerUpManager(const PowerUpManager&) = delete;
    PowerUpManager& operator=(const PowerUpManager&) = delete;

    // True while the slot of that power-up holds a power-up whose state is active.
    virtual bool IsPowerUpActive(PowerUpID id) const;
    // Asks the power-up in that slot to start or stop; false when it cannot (an empty slot).
    virtual bool ActivatePowerUp(PowerUpID id);
    virtual void DeactivatePowerUp(PowerUpID id);
    // The AI's questions of a slot: holds a power-up at all; may be started now; is charged
    // and ready; its power-up has put its object on the road. All false for an empty slot.
    virtual bool HasPowerUp(PowerUpID /*id*/) const { return false; }
    virtual bool CanPowerUpBeActivated(PowerUpID /*id*/) const { return false; }
    virtual bool IsPowerUpReady(PowerUpID /*id*/) const { return false; }
    virtual bool HasPowerUpBeenDeployed(PowerUpID /*id*/) const { return false; }
    // The power-up in that slot; null for an empty slot.
    virtual PowerUp* GetPowerUpUnsafe(PowerUpID /*id*/) const { return nullptr; }
    // Charges and runs the slots and counts a shutdown down; the driver's controller calls it
    // each physics step while the controller is active.
    virtual void Update(const zo::Timestep& step);
    // Shuts every slot down for that many seconds (a jammer or an EMP hit); a longer shutdown
    // in progress is kept.
    virtual void DisablePowerUps(float seconds);
    bool ArePowerUpsDisabled() const { return m_DisabledTime > 0.0f; }
    float GetDisabledTime() const { return m_DisabledTime; }
    // A restart: every active power-up stops at once, then whatever its graphics left behind
    // (oil slicks, roadblocks on the road) goes.
    virtual void CancelAllPowerUps();
    virtual void KillGraphicAfterDeactivatedAllPowerUps() {}
    // The slots' states for the car state record.
    virtual void PrepareUpdate(multiplayer::PowerupManagerUpdate& update) const;
    // The peer's slots from its car state record (the peer's car in a two-device race).
    virtual void ApplyUpdate(const multiplayer::PowerupManagerUpdate& /*update*/) {}

    // The driver whose power-ups these are; set by the driver. Not owned.
    void SetOwnerDriver(car::Driver* driver) { m_OwnerDriver = driver; }
    car::Driver* GetOwnerDriver() const { return m_OwnerDriver; }

private:
    car::Driver* m_OwnerDriver = nullptr;
    float m_DisabledTime = 0.0f; // seconds left
};

} // namespace powerups
} // namespace velmor
