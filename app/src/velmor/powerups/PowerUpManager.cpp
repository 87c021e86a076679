#include "velmor/powerups/PowerUpManager.h"

namespace velmor {
namespace powerups {

bool PowerUpManager::IsPowerUpActive(PowerUpID) const
{
    return false;
}

bool PowerUpManager::ActivatePowerUp(PowerUpID)
{
    return false;
}

void PowerUpManager::DeactivatePowerUp(PowerUpID) {}

void PowerUpManager::Update(const zo::Timestep&) {}

void PowerUpManager::PrepareUpdate(multiplayer::PowerupManagerUpdate&) const {}

} // namespace powerups
} // namespace velmor
