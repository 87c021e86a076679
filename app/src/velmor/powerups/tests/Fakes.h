#pragma once
// Small stand-ins for the power-up tests: a driver without a car, power-ups whose gap to each
// driver is set by the test, and a race in progress holding the drivers.

#include "velmor/car/Driver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/powerups/PowerUp.h"
#include "zo/Timer.h"

#include <map>
#include <memory>

namespace velmor {
namespace powerups {
namespace test {

class FakeDriver : public car::Driver
{
public:
    float GetSpeed() const override { return speed; }
    float GetScaledSpeed() const override { return speed; }
    bool IsAffectedByPowerUp(PowerUpID id) override { return jammed && id == PowerUpID::Jammer; }
    bool IsTraffic() const override { return traffic; }
    bool IsEnabled() const override { return enabled; }
    void OnCancelPowerUp(PowerUpID id) override { ++cancelled[id]; }

    float speed = 0.0f;
    bool jammed = false;
    bool traffic = false;
    bool enabled = true;
    std::map<PowerUpID, int> cancelled;

protected:
    void OnUpdate(const zo::Timestep&) override {}
};

// A race in progress for the test's lifetime.
class Race
{
public:
    Race() { event::RaceComponent::SetRaceInProgress(&race); }
    ~Race() { event::RaceComponent::SetRaceInProgress(nullptr); }
    std::shared_ptr<FakeDriver> Add()
    {
        auto driver = std::make_shared<FakeDriver>();
        race.AddDriver(driver);
        return driver;
    }
    event::RaceComponent race;
};

inline zo::Timestep Step(int milliseconds)
{
    zo::Timestep step;
    step.m_Milliseconds = milliseconds;
    return step;
}

} // namespace test
} // namespace powerups
} // namespace velmor
