#pragma once
// One per car in a race: the player's car, every opponent, the peer's car and each civilian
// car. The driver holds the car's power-up manager and relays everything that happens to
// its car (power-up results, scored driver actions, props knocked over, race results) to a
// list of listeners: the HUD, the driver actions, the achievements, the AI and the tutorial.
// Held by shared pointer by the race and its scene.
//
// Main thread; the event loader builds drivers and registers listeners on its own thread
// before the race runs.

#include "zo/KorvSTL.h"

#include <memory>

namespace zo {
class Event;
class IEventListener;
} // namespace zo

namespace velmor {
namespace powerups {
class PowerUpManager;
}
namespace car {

class Driver
{
public:
    Driver();
    virtual ~Driver();

    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The car's forward speed in metres per second, signed; the scaled one is divided by the
    // Tweaks value "Cars/Speed Scale".
    virtual float GetSpeed() const = 0;
    virtual float GetScaledSpeed() const = 0;
    // Civilian traffic answers true.
    virtual bool IsTraffic() const { return false; }
    virtual bool IsEnabled() const { return true; }

    void SetPowerUpManager(const std::shared_ptr<powerups::PowerUpManager>& manager);
    const std::shared_ptr<powerups::PowerUpManager>& GetPowerUpManager() const { return m_PowerUpManager; }

    // A listener is held once: adding it again moves it to the end. Listeners are not owned
    // and must remove themselves before they go, or outlive the driver.
    void AddEventListener(zo::IEventListener* listener);
    void RemoveEventListener(zo::IEventListener* listener);
    // Every listener sees the event, in registration order, whatever the others answer.
    void PostEvent(const zo::Event& event);

private:
    std::shared_ptr<powerups::PowerUpManager> m_PowerUpManager;
    korvstl::vector<zo::IEventListener*> m_Listeners;
};

} // namespace car
} // namespace velmor
