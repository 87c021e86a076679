#pragma once
// Wraps one power-up and decides when it may be used: its mode (disabled for a time, disabled
// by the tutorial, enabled, active) and its charge (charging, ready, discharging). It runs the
// charge timers, draws a random recharge time after every use, drives the power-up's step,
// gives the HUD a fill level and carries the mode in the peer record. The driver's
// PowerUpManager owns one per power-up.
//
// Main thread, inside the physics step.

#include "velmor/powerups/PowerUp.h"

#include <memory>

namespace velmor {
namespace multiplayer {
struct PowerupStateUpdate;
}
namespace powerups {

class PowerUpManager;

class PowerUpState
{
public:
    enum PowerUpMode : int32_t
    {
        Disabled = 0, // for disableTimer seconds
        DisabledForTutorial = 1,
        Enabled = 2,
        Active = 3,
    };
    enum ChargeState : int32_t
    {
        Charging = 0,
        Ready = 1,
        Discharging = 2,
    };

    // Times in seconds; the recharge is drawn between the two bounds after every use.
    PowerUpState(const std::shared_ptr<PowerUp>& powerUp, float activeDuration, float minRechargeTime,
                 float maxRechargeTime);
    ~PowerUpState();

    PowerUpState(const PowerUpState&) = delete;
    PowerUpState& operator=(const PowerUpState&) = delete;

    PowerUpID GetType() const { return m_PowerUp->GetID(); }
    // Active mode; overdrive only once its wind-up is over.
    bool IsActive() const;
    // Refused while disabled for a time or not ready.
    bool Activate();
    // Only while active; a running discharge goes on.
    bool Deactivate();
    void Enable();
    // Ignored while active.
    void Disable(float seconds);
    void DisableForTutorial();
    // Back to enabled and charging with a fresh recharge time; the power-up cancels.
    void Cancel();
    void Update(const zo::Timestep& step);
    // The HUD button's fill, 0 to 1.
    float GetDisplayLevel() const;
    // Only while charging and not held by the tutorial; completes on the next Update.
    void AddChargeSeconds(float seconds);
    // Both 0 gives 5 and 10; the running charge restarts at the maximum.
    void SetChargeTimes(float minRechargeTime, float maxRechargeTime);

    // The slot's 24 bytes: the mode, then the power-up's 20.
    void PrepareUpdate(multiplayer::PowerupStateUpdate& record) const;
    // Decoded field by field: a mode outside 0 to 3 or a power-up part that does not decode
    // drops the whole slot (false, logged) and changes nothing.
    bool ApplyUpdate(const multiplayer::PowerupStateUpdate& record);
    void EnableMultiplayer() { m_PowerUp->EnableMultiplayer(); }
    void OnKeepGraphicAfterDeactivated();
    void OnKillGraphicAfterDeactivated() { m_PowerUp->OnKillGraphicAfterDeactivated(); }
    void OnTargetEliminated(car::Driver* driver) { m_PowerUp->OnTargetEliminated(driver); }

    PowerUpMode GetMode() const { return m_Mode; }
    ChargeState GetChargeState() const { return m_ChargeState; }
    float GetTimer() const { return m_Timer; }
    float GetRechargeTime() const { return m_RechargeTime; }
    float GetMinRechargeTime() const { return m_MinRechargeTime; }
    float GetMaxRechargeTime() const { return m_MaxRechargeTime; }
    float GetDisableTimer() const { return m_DisableTimer; }
    PowerUpManager* GetManager() const { return m_Manager; }
    void SetManager(PowerUpManager* manager) { m_Manager = manager; }
    const std::shared_ptr<PowerUp>& GetPowerUp() const { return m_PowerUp; }

private:
    // A recharge time between the bounds, from a generator seeded with the clock seed (fixed
    // by the seed override in tests and replays).
    void DrawRechargeTime();

    PowerUpMode m_Mode = Enabled;
    float m_DisableTimer = 0.0f;
    ChargeState m_ChargeState = Charging;
    float m_ActiveDuration;
    float m_MinRechargeTime;
    float m_MaxRechargeTime;
    float m_Timer;
    float m_RechargeTime;
    PowerUpManager* m_Manager = nullptr; // holds this state
    std::shared_ptr<PowerUp> m_PowerUp;
};

} // namespace powerups
} // namespace velmor
