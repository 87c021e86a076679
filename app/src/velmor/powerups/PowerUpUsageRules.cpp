#include "velmor/powerups/PowerUpUsageRules.h"

#include "velmor/car/Driver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/PowerUpManager.h"

namespace velmor {
namespace powerups {

namespace {

float NitroLevel(const PowerUpManager& manager)
{
    const auto* nitro = dynamic_cast<const NitroPowerUp*>(manager.GetPowerUpUnsafe(PowerUpID::Nitro));
    return nitro ? nitro->GetLevel() : 0.0f;
}

} // namespace

bool PowerUpUsageRules::CanActivate(PowerUpID id, const PowerUpManager& manager) const
{
    if (id != PowerUpID::Nitro)
    {
        // One non-nitro power-up at a time, counted by its discharge, not by its effect.
        for (int32_t slot = 0; slot < kPowerUpCount; ++slot)
        {
            const auto other = static_cast<PowerUpID>(slot);
            if (other != PowerUpID::Nitro && manager.IsPowerUpDischarging(other))
                return false;
        }
    }
    return OnCanActivate(id, manager);
}

bool PowerUpUsageRules::CanDeactivate(PowerUpID id, const PowerUpManager& manager) const
{
    return OnCanDeactivate(id, manager);
}

bool RacerPowerUpUsageRules::OnCanActivate(PowerUpID id, const PowerUpManager& manager) const
{
    switch (id)
    {
    case PowerUpID::Overdrive:
    case PowerUpID::OilSlick:
    case PowerUpID::Jammer:
        return true;
    case PowerUpID::Nitro:
        if (manager.IsPowerUpActive(PowerUpID::Overdrive))
            return false;
        return NitroLevel(manager) > debug::Tweaks::GetInstance()->RacerNitroMinCharge;
    default:
        return false;
    }
}

bool RacerPowerUpUsageRules::OnCanDeactivate(PowerUpID id, const PowerUpManager& manager) const
{
    // Nitro stops early only when overdrive takes over.
    return id == PowerUpID::Nitro && manager.IsPowerUpActive(PowerUpID::Overdrive);
}

bool CopPowerUpUsageRules::OnCanActivate(PowerUpID id, const PowerUpManager& manager) const
{
    car::Driver* owner = manager.GetOwnerDriver();
    if (owner && owner->IsAffectedByPowerUp(PowerUpID::Jammer))
        return false;
    switch (id)
    {
    case PowerUpID::Roadblock:
    case PowerUpID::SpikeStrip:
    case PowerUpID::EMP:
        return true;
    case PowerUpID::Nitro:
        return NitroLevel(manager) > debug::Tweaks::GetInstance()->CopNitroMinCharge;
    default:
        return false;
    }
}

} // namespace powerups
} // namespace velmor
