#pragma once
// A driver's seven power-up slots, indexed by PowerUpID, and its usage rules. It is the one
// way in for input, AI, HUD, event modes, driver actions and the peer records: it activates
// and deactivates on request after checking the charge, the mode and the rules, updates every
// state each physics step, spreads driver-action points over the charges, disables, enables
// and cancels in bulk, and packs the slots into the peer record (slot i in entry i mod 4).
// The driver holds it as its power-ups (car::DriverPowerUps); what needs the slots' states or
// power-ups asks the manager behind them (Of).
//
// Main thread, inside the physics step (the driver's controller updates it); the event loader
// makes it on its own thread before the race runs.

#include "velmor/car/CarForward.h"
#include "velmor/car/DriverPowerUps.h"
#include "velmor/powerups/PowerUpID.h"
#include "zo/Forward.h"

#include <array>
#include <functional>
#include <memory>

namespace velmor {
namespace multiplayer {
struct PowerupManagerUpdate;
}
namespace powerups {

class PowerUp;
class PowerUpState;
class PowerUpUsageRules;

class PowerUpManager : public car::DriverPowerUps
{
public:
    PowerUpManager();
    ~PowerUpManager() override;

    PowerUpManager(const PowerUpManager&) = delete;
    PowerUpManager& operator=(const PowerUpManager&) = delete;

    // A race car's manager: seven empty slots until the race loads the power-ups, and the
    // usage rules of the car's side.
    static std::shared_ptr<PowerUpManager> ForCar(bool policeCar);
    // The manager behind a driver's power-ups; null when there are none.
    static PowerUpManager* Of(car::DriverPowerUps* powerUps);
    static PowerUpManager* Of(const std::shared_ptr<car::DriverPowerUps>& powerUps) { return Of(powerUps.get()); }

    // The state goes into the slot of its power-up, replacing what was there.
    void AddPowerUp(const std::shared_ptr<PowerUpState>& state);
    void SetUsageRules(const std::shared_ptr<PowerUpUsageRules>& rules) { m_UsageRules = rules; }
    const std::shared_ptr<PowerUpUsageRules>& GetUsageRules() const { return m_UsageRules; }

    bool IsPowerUpActive(PowerUpID id) const override;
    // The player's input and the AI fire power-ups through here.
    bool ActivatePowerUp(PowerUpID id) override;
    bool DeactivatePowerUp(PowerUpID id) override;
    bool StopPowerUp(PowerUpID id) override;
    void DropSpikeStrip() override;
    bool IsPowerUpDischarging(PowerUpID id) const override;
    bool IsPowerUpAvailable(PowerUpID id) const override { return GetState(id) != nullptr; }
    bool IsPowerUpReady(PowerUpID id) const override;
    bool GetDisplayLevel(PowerUpID id, float& level) const override;
    bool HasPowerUp(PowerUpID id) const override { return IsPowerUpAvailable(id); }
    bool CanPowerUpBeActivated(PowerUpID id) const override;
    bool HasPowerUpBeenDeployed(PowerUpID id) const override;
    // The slot's power-up, or null.
    virtual PowerUp* GetPowerUpUnsafe(PowerUpID id) const;
    PowerUpState* GetState(PowerUpID id) const;

    // Every state, ids 0 to 6, and the shutdown clock.
    void Update(const zo::Timestep& step) override;
    // An active slot is left alone; a longer shutdown in progress is kept on the clock.
    void DisablePowerUps(float seconds) override;
    bool ArePowerUpsDisabled() const override { return m_DisabledTime > 0.0f; }
    float GetDisabledTime() const override { return m_DisabledTime; }
    void EnablePowerUps() override;
    void DisablePowerUpsForTutorial() override;
    void EnableNitroForTutorial() override;
    void SetNitroFullyCharged() override;
    void DistributePointsForCharge(int points) override;
    void CancelAllPowerUps() override;
    void CancelNonRoadBlockPowerUps() override;
    void CancelPowerUpsTargettingDriver(car::Driver* driver) override;
    void KeepGraphicAfterDeactivatedAllPowerUps() override;
    void KillGraphicAfterDeactivatedAllPowerUps() override;
    void EnableMultiplayer() override;

    // Entries of absent slots stay as given.
    void PrepareUpdate(multiplayer::PowerupManagerUpdate& update) const override;
    // A slot whose entry does not decode is left as it was (logged); the others apply.
    void ApplyUpdate(const multiplayer::PowerupManagerUpdate& update) override;

    void SetOwnerDriver(car::Driver* driver) override { m_OwnerDriver = driver; }
    car::Driver* GetOwnerDriver() const override { return m_OwnerDriver; }

private:
    void DisableEach(const std::function<void(PowerUpState&)>& disable);

    car::Driver* m_OwnerDriver = nullptr;
    std::array<std::shared_ptr<PowerUpState>, kPowerUpCount> m_Slots;
    std::shared_ptr<PowerUpUsageRules> m_UsageRules;
    float m_DisabledTime = 0.0f; // seconds left of the last shutdown
};

} // namespace powerups
} // namespace velmor
