#pragma once
// A car's health as a bar shows it: the health fraction at the last update and the damage
// flash (the part just lost blinks 0.1 s on, 0.1 s off while damage continues and for one
// second after; healing ends it at once). The HUD keeps the player's, the mode HUDs their
// opponents'. Plain class, owned by its holder; main thread.

#include "velmor/car/CarForward.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"

namespace velmor {
namespace layers {

class HealthBarState
{
public:
    explicit HealthBarState(const zo::componentsold::component_ptr<car::HealthComponent>& component);

    void Update(const zo::Timestep& step);

    // Green at full health, yellow at half, red when empty; blue 0, alpha as given.
    static zo::Color HealthColour(float fraction, uint8_t alpha = 0xFF);

    float GetFraction() const { return m_fraction; }
    float GetFlashStartFraction() const { return m_flashStartFraction; }
    bool IsFlashing() const { return m_flashing; }
    // The blink is on: flashing and in the visible half of its period.
    bool IsFlashOn() const { return m_flashing && m_flashVisible > 0.5f; }
    // The fraction lost since the flash began while the blink is on, else 0.
    float GetFlashLost() const { return IsFlashOn() ? m_flashStartFraction - m_fraction : 0.0f; }

private:
    void EndFlash();

    zo::componentsold::component_ptr<car::HealthComponent> m_component;
    float m_health = 0.0f;
    float m_fraction = 0.0f;
    float m_flashStartHealth = 0.0f;
    float m_flashStartFraction = 0.0f;
    float m_flashTime = 0.0f;   // seconds since the flash began
    float m_sinceDamage = 0.0f; // seconds since the last damage within the flash
    bool m_flashing = false;
    float m_flashVisible = 0.0f; // 0 or 1
    bool m_firstUpdate = true;   // the first update never starts a flash
};

} // namespace layers
} // namespace velmor
