#include "velmor/powerups/PowerUpManager.h"

namespace velmor {
namespace powerups {

bool PowerUpManager::IsPowerUpActive(PowerUpID) const
{
    return false;
}

} // namespace powerups
} // namespace velmor
