#include "velmor/powerups/PowerUpManager.h"

#include "zo/Timer.h"

#include <algorithm>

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

void PowerUpManager::Update(const zo::Timestep& step)
{
    if (m_DisabledTime > 0.0f)
        m_DisabledTime = std::max(0.0f, m_DisabledTime - static_cast<float>(step.m_Milliseconds) * 0.001f);
}

void PowerUpManager::DisablePowerUps(float seconds)
{
    m_DisabledTime = std::max(m_DisabledTime, seconds);
}

void PowerUpManager::PrepareUpdate(multiplayer::PowerupManagerUpdate&) const {}

void PowerUpManager::CancelAllPowerUps()
{
    for (int id = 0; id < kPowerUpCount; ++id)
    {
        if (IsPowerUpActive(PowerUpID(id)))
            DeactivatePowerUp(PowerUpID(id));
    }
}

} // namespace powerups
} // namespace velmor
