#pragma once
// The marker over one opponent's car: which driver it follows, the race position it is
// labelled with (0-3 draw the digits 1-4, -1 none) and whether an animation holds it in place.
// The HUD layer keeps one per opponent and decides each frame which it draws. Main thread.

#include <memory>

namespace zo {
class SpriteGraphics;
struct Timestep;
} // namespace zo

namespace velmor {
namespace car {
class Driver;
}
namespace carmarkers {

class CarMarker
{
public:
    explicit CarMarker(const std::shared_ptr<car::Driver>& driver) : m_driver(driver) {}

    // Whether the marker follows that driver's car.
    bool Follows(const car::Driver* driver) const { return driver && m_driver.lock().get() == driver; }
    std::shared_ptr<car::Driver> GetDriver() const { return m_driver.lock(); }

    void OnUpdate(const zo::Timestep& step);
    // Notes the frame's draw; the marker's picture over the car comes with the race camera's
    // projection.
    void OnDraw(zo::SpriteGraphics& graphics);
    bool WasDrawn() const { return m_drawn; }
    void ClearDrawn() { m_drawn = false; }

    int m_rankingIndex = -1;
    bool m_locked = false;

private:
    std::weak_ptr<car::Driver> m_driver; // the race owns its drivers
    bool m_drawn = false;
};

} // namespace carmarkers
} // namespace velmor
