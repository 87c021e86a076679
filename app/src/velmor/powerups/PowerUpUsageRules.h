#pragma once
// Who may use which power-up when: one non-nitro power-up discharges at a time for everybody;
// a racer holds overdrive, oil slick, jammer and nitro (nitro needs more than the minimum
// level and no running overdrive, and stops only when overdrive takes over); a cop holds
// roadblock, spike strip, EMP and nitro, and a jammed cop fires nothing. Main thread.

#include "velmor/powerups/PowerUpID.h"

namespace velmor {
namespace powerups {

class PowerUpManager;

class PowerUpUsageRules
{
public:
    virtual ~PowerUpUsageRules() = default;

    bool CanActivate(PowerUpID id, const PowerUpManager& manager) const;
    bool CanDeactivate(PowerUpID id, const PowerUpManager& manager) const;

protected:
    virtual bool OnCanActivate(PowerUpID id, const PowerUpManager& manager) const = 0;
    virtual bool OnCanDeactivate(PowerUpID id, const PowerUpManager& manager) const = 0;
};

class RacerPowerUpUsageRules : public PowerUpUsageRules
{
protected:
    bool OnCanActivate(PowerUpID id, const PowerUpManager& manager) const override;
    bool OnCanDeactivate(PowerUpID id, const PowerUpManager& manager) const override;
};

class CopPowerUpUsageRules : public PowerUpUsageRules
{
protected:
    bool OnCanActivate(PowerUpID id, const PowerUpManager& manager) const override;
    bool OnCanDeactivate(PowerUpID, const PowerUpManager&) const override { return false; }
};

} // namespace powerups
} // namespace velmor
