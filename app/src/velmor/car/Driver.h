#pragma once
// The owner of one car in a race, so far only as far as the physics needs it: its power-ups.
// The car, its controllers, collisions, damage and the rest come with the drivers.

#include <boost/shared_ptr.hpp>

namespace velmor {
namespace powerups {
class PowerUpManager;
}

namespace car {

class Driver
{
public:
    virtual ~Driver() = default;

    // Null for a driver without power-ups.
    const boost::shared_ptr<powerups::PowerUpManager>& GetPowerUpManager() const { return m_PowerUpManager; }
    void SetPowerUpManager(const boost::shared_ptr<powerups::PowerUpManager>& manager) { m_PowerUpManager = manager; }

protected:
    Driver() = default;

private:
    boost::shared_ptr<powerups::PowerUpManager> m_PowerUpManager;
};

} // namespace car
} // namespace velmor
