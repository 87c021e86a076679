/*
 * Turns a car's health into a fraction, a colour and a blinking marker for damage just taken. Each
 * Update compares the new health with the one stored by the last call, so it should run once per
 * frame; a drop starts or prolongs the flash, and a rise or a quiet second ends it.
 */
#include "velmor/layers/HealthBarState.h"

#include "velmor/car/HealthComponent.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace layers {

HealthBarState::HealthBarState(const zo::componentsold::component_ptr<car::HealthComponent>& component)
    : m_component(component)
{
}

// At 0.75 red is 0.5, giving 127, and green is 1.5, capped to 255. Fractions outside 0..1 are
// clamped too, so the byte casts stay in range.
zo::Color HealthBarState::HealthColour(float fraction, uint8_t alpha)
{
    const float red = 2.0f * (1.0f - fraction);
    const float green = 2.0f * fraction;
    zo::Color colour;
    colour.r = red < 0.0f ? 0 : uint8_t(std::min(red, 1.0f) * 255.0f);
    colour.g = green < 0.0f ? 0 : uint8_t(std::min(green, 1.0f) * 255.0f);
    colour.b = 0;
    colour.a = alpha;
    return colour;
}

void HealthBarState::EndFlash()
{
    m_flashVisible = 0.0f;
    m_flashStartHealth = 0.0f;
    m_flashStartFraction = 0.0f;
    m_flashTime = 0.0f;
    m_sinceDamage = 0.0f;
    m_flashing = false;
    m_firstUpdate = false;
}

void HealthBarState::Update(const zo::Timestep& step)
{
    if (!m_component)
        return;
    const float dt = float(step.m_Milliseconds) * 0.001f;
    const float previous = m_health;
    const float maximum = m_component->GetMaxHealth();
    m_health = m_component->GetHealth();
    m_fraction = maximum > 0.0f ? m_health / maximum : 0.0f;

    // The stored health is still the initial 0 here, so there is nothing real to compare with yet.
    if (m_firstUpdate && !m_flashing)
    {
        m_firstUpdate = false;
        return;
    }
    if (!m_firstUpdate)
    {
        if (m_health < previous)
        {
            if (m_flashing)
            {
                // A further hit restarts the quiet second but not the blink, and keeps the
                // starting fraction: 80 to 60 to 50 out of 100 shows 0.2 lost, then 0.3.
                m_flashTime += dt;
                m_sinceDamage = 0.0f;
            }
            else
            {
                m_flashStartHealth = previous;
                m_flashStartFraction = maximum > 0.0f ? previous / maximum : 0.0f;
                m_flashTime = 0.0f;
                m_sinceDamage = 0.0f;
                m_flashing = true;
            }
        }
        else if (m_health > previous)
        {
            EndFlash();
            return;
        }
        else if (!m_flashing)
        {
            return;
        }
        else
        {
            m_flashTime += dt;
            m_sinceDamage += dt;
        }
    }
    if (m_sinceDamage > 1.0f)
    {
        EndFlash();
        return;
    }
    // Even tenths of a second are visible: 0.25 s gives 2, on; 0.15 s gives 1, off.
    m_flashVisible = (int(m_flashTime / 0.1f) % 2 == 0) ? 1.0f : 0.0f;
    m_firstUpdate = false;
}

} // namespace layers
} // namespace velmor
