#pragma once
// A driver's power-ups as the car, its controllers and everything that reaches them through
// the driver see them: ask a slot by its id, fire and stop power-ups, step them, shut them down
// and cancel them in bulk, and carry them in the car state record. The power-ups themselves
// (their states, the objects they put on the road, the usage rules) sit above the cars: the
// power-ups' manager implements this, and whoever makes a race car gives it one
// (Driver::SetPowerUpManager).
//
// Main thread, inside the physics step (the driver's controller updates it).

#include "velmor/car/CarForward.h"
#include "velmor/powerups/PowerUpID.h"
#include "zo/Forward.h"

namespace velmor {
namespace multiplayer {
struct PowerupManagerUpdate;
}
namespace car {

class DriverPowerUps
{
public:
    virtual ~DriverPowerUps() = default;

    // The slot holds a state that is active (overdrive: past its wind-up).
    virtual bool IsPowerUpActive(powerups::PowerUpID id) const = 0;
    // The power-up starts when its slot is filled, it is ready, enabled (or already active)
    // and the rules allow it; false, and nothing changes, otherwise.
    virtual bool ActivatePowerUp(powerups::PowerUpID id) = 0;
    // Only an active power-up that the rules let go.
    virtual bool DeactivatePowerUp(powerups::PowerUpID id) = 0;
    // An active power-up stops whatever the rules say about stopping it by hand (a jam stops
    // the EMP); false when the slot is empty or the power-up was not running.
    virtual bool StopPowerUp(powerups::PowerUpID id) = 0;
    // A carried spike strip (active, not yet on the road) drops where the car is.
    virtual void DropSpikeStrip() = 0;

    // What the HUD shows of a slot: whether it holds a power-up, whether that is charged and
    // may be fired, whether it is being used up, and its gauge's display level (0..1; false
    // for an empty slot).
    virtual bool IsPowerUpDischarging(powerups::PowerUpID id) const = 0;
    virtual bool IsPowerUpAvailable(powerups::PowerUpID id) const = 0;
    virtual bool IsPowerUpReady(powerups::PowerUpID id) const = 0;
    virtual bool GetDisplayLevel(powerups::PowerUpID id, float& level) const = 0;
    // The AI's questions of a slot: holds a power-up at all; ready and allowed by the rules,
    // whatever the mode; its power-up has put its object on the road (the spike strip).
    virtual bool HasPowerUp(powerups::PowerUpID id) const = 0;
    virtual bool CanPowerUpBeActivated(powerups::PowerUpID id) const = 0;
    virtual bool HasPowerUpBeenDeployed(powerups::PowerUpID id) const = 0;

    // Every slot and the shutdown clock, once per physics step while the controller is active.
    virtual void Update(const zo::Timestep& step) = 0;
    // A jammer or an EMP hit: overdrive and EMP stop, every slot is disabled for that long.
    virtual void DisablePowerUps(float seconds) = 0;
    virtual bool ArePowerUpsDisabled() const = 0;
    virtual float GetDisabledTime() const = 0;
    virtual void EnablePowerUps() = 0;
    virtual void DisablePowerUpsForTutorial() = 0;
    virtual void EnableNitroForTutorial() = 0;
    virtual void SetNitroFullyCharged() = 0;
    // Scored driver-action points shorten every running non-nitro charge.
    virtual void DistributePointsForCharge(int points) = 0;
    virtual void CancelAllPowerUps() = 0;
    // The pursuit modes leave a roadblock standing.
    virtual void CancelNonRoadBlockPowerUps() = 0;
    virtual void CancelPowerUpsTargettingDriver(Driver* driver) = 0;
    virtual void KeepGraphicAfterDeactivatedAllPowerUps() = 0;
    virtual void KillGraphicAfterDeactivatedAllPowerUps() = 0;
    virtual void EnableMultiplayer() = 0;

    // The slots' states for the car state record, and back.
    virtual void PrepareUpdate(multiplayer::PowerupManagerUpdate& update) const = 0;
    virtual void ApplyUpdate(const multiplayer::PowerupManagerUpdate& update) = 0;

    // The driver whose power-ups these are; set by the driver. Not owned.
    virtual void SetOwnerDriver(Driver* driver) = 0;
    virtual Driver* GetOwnerDriver() const = 0;
};

} // namespace car
} // namespace velmor
