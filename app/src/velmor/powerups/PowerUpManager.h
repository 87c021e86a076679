#pragma once
// A driver's seven power-up slots, indexed by PowerUpID, and its usage rules. It is the one
// way in for input, AI, HUD, event modes, driver actions and the peer records: it activates
// and deactivates on request after checking the charge, the mode and the rules, updates every
// state each physics step, spreads driver-action points over the charges, disables, enables
// and cancels in bulk, and packs the slots into the peer record (slot i in entry i mod 4).
//
// Main thread, inside the physics step (the driver's controller updates it); the event loader
// makes it on its own thread before the race runs.

#include "velmor/powerups/PowerUpID.h"

#include <array>
#include <functional>
#include <memory>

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
class PowerUpState;
class PowerUpUsageRules;

class PowerUpManager
{
public:
    PowerUpManager();
    virtual ~PowerUpManager();

    PowerUpManager(const PowerUpManager&) = delete;
    PowerUpManager& operator=(const PowerUpManager&) = delete;

    // The state goes into the slot of its power-up, replacing what was there.
    void AddPowerUp(const std::shared_ptr<PowerUpState>& state);
    void SetUsageRules(const std::shared_ptr<PowerUpUsageRules>& rules) { m_UsageRules = rules; }
    const std::shared_ptr<PowerUpUsageRules>& GetUsageRules() const { return m_UsageRules; }

    // The slot holds a state that is active (overdrive: past its wind-up).
    virtual bool IsPowerUpActive(PowerUpID id) const;
    // The power-up starts when its slot is filled, it is ready, enabled (or already active)
    // and the rules allow it; false, and nothing changes, otherwise. The player's input and the
    // AI fire power-ups through here.
    virtual bool ActivatePowerUp(PowerUpID id);
    // Only an active power-up that the rules let go.
    virtual bool DeactivatePowerUp(PowerUpID id);
    // What the HUD shows of a slot: whether it holds a power-up, whether that is charged and
    // may be fired, whether it is being used up, and its gauge's display level (0..1, as the
    // power-up's state reports it; false for an empty slot).
    virtual bool IsPowerUpDischarging(PowerUpID id) const;
    virtual bool IsPowerUpAvailable(PowerUpID id) const { return GetState(id) != nullptr; }
    virtual bool IsPowerUpReady(PowerUpID id) const;
    virtual bool GetDisplayLevel(PowerUpID id, float& level) const;
    // The AI's questions of a slot: holds a power-up at all; ready and allowed by the rules,
    // whatever the mode; its power-up has put its object on the road (the spike strip).
    virtual bool HasPowerUp(PowerUpID id) const { return IsPowerUpAvailable(id); }
    virtual bool CanPowerUpBeActivated(PowerUpID id) const;
    virtual bool HasPowerUpBeenDeployed(PowerUpID id) const;
    // The slot's power-up, or null.
    virtual PowerUp* GetPowerUpUnsafe(PowerUpID id) const;
    PowerUpState* GetState(PowerUpID id) const;

    // Every state, ids 0 to 6, and the shutdown clock; the driver's controller calls it each
    // physics step while the controller is active.
    virtual void Update(const zo::Timestep& step);
    // A jammer or an EMP hit: overdrive and EMP stop, every slot is disabled for that long
    // (an active one is left alone); a longer shutdown in progress is kept on the clock.
    virtual void DisablePowerUps(float seconds);
    bool ArePowerUpsDisabled() const { return m_DisabledTime > 0.0f; }
    float GetDisabledTime() const { return m_DisabledTime; }
    void EnablePowerUps();
    void DisablePowerUpsForTutorial();
    void EnableNitroForTutorial();
    void SetNitroFullyCharged();
    // Scored driver-action points shorten every running non-nitro charge.
    void DistributePointsForCharge(int points);
    void CancelAllPowerUps();
    // The pursuit modes leave a roadblock standing.
    void CancelNonRoadBlockPowerUps();
    void CancelPowerUpsTargettingDriver(car::Driver* driver);
    void KeepGraphicAfterDeactivatedAllPowerUps();
    void KillGraphicAfterDeactivatedAllPowerUps();
    void EnableMultiplayer();

    // The slots' states for the car state record; entries of absent slots stay as given.
    virtual void PrepareUpdate(multiplayer::PowerupManagerUpdate& update) const;
    // A slot whose entry does not decode is left as it was (logged); the others apply.
    void ApplyUpdate(const multiplayer::PowerupManagerUpdate& update);

    // The driver whose power-ups these are; set by the driver. Not owned.
    void SetOwnerDriver(car::Driver* driver) { m_OwnerDriver = driver; }
    car::Driver* GetOwnerDriver() const { return m_OwnerDriver; }

private:
    void DisableEach(const std::function<void(PowerUpState&)>& disable);

    car::Driver* m_OwnerDriver = nullptr;
    std::array<std::shared_ptr<PowerUpState>, kPowerUpCount> m_Slots;
    std::shared_ptr<PowerUpUsageRules> m_UsageRules;
    float m_DisabledTime = 0.0f; // seconds left of the last shutdown
};

} // namespace powerups
} // namespace velmor
