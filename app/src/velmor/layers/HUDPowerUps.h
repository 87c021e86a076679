#pragma once
// The race HUD's power-ups: a button for each power-up the player's car carries (three places
// of five, the cop's and the racer's in their own orders), the nitro gauge with its "ready"
// and "full" sounds, and the jammer's or EMP's effect, which shakes and reddens the minimap,
// the nitro gauge, the health bar and the buttons while it builds up and dies away. A piece of
// HUDLayer, over the HUD's context. Main thread.

#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace zo {
namespace layout {
class AbstractColoredEntity;
class Entity;
class ImageRegion;
class Layout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace layers {

class HUDContext;
class HUDHealthBars;
class PowerUpButton;

class HUDPowerUps
{
public:
    // The colour of "POWERUP" in "HUD_MINIMAP".
    static constexpr uint32_t kPowerUpColour = 0xFFFF7800u;

    // The buttons for the local car's power-ups; the layout's tap areas of an earlier HUD go.
    void InitPowerupHUD(HUDContext& context);
    // The buttons, the gauge's entities and the effect's entities found afresh; no effect.
    void Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout);
    // The buttons (pulsing, jammed by the effect as it stood), then the effect's own step.
    void Update(HUDContext& context, const zo::Timestep& step, const HUDHealthBars& healthBars);
    void UpdateJammerOrEMPEffect(HUDContext& context, const zo::Timestep& step, const HUDHealthBars& healthBars);
    // The gauge's fill and colour; its icon blinks at 5 Hz on the blink clock (seconds) when full.
    void DrawNitroGauge(HUDContext& context, float blinkClock);

    // The jammer or the EMP hits the player (on) or leaves it (off).
    void SetEffectActive(bool active) { m_powerUpEffectActive = active; }
    // 0..1: how far the effect has built up.
    float GetEffectAmount() const { return m_powerUpEffectAmount; }
    const korvstl::vector<std::shared_ptr<PowerUpButton>>& GetPowerUpButtons() const { return m_powerUpButtons; }

private:
    korvstl::vector<std::shared_ptr<PowerUpButton>> m_powerUpButtons;
    float m_pulseClock = 0.0f; // seconds, the buttons' pulse

    std::shared_ptr<zo::layout::ImageRegion> m_nitroIcon;
    std::shared_ptr<zo::layout::ImageRegion> m_nitroFill;
    int m_nitroSoundState = 0; // 0 nothing yet, 1 below ready, 2 "ready" played, 3 "full" played

    bool m_powerUpEffectActive = false;
    float m_powerUpEffectAmount = 0.0f; // 0..1, builds up and dies away in 0.3 s
    float m_powerUpEffectTime = 0.0f;   // the shake's noise clock
    // Shaken and reddened by the effect.
    korvstl::vector<std::shared_ptr<zo::layout::Entity>> m_effectEntities;
    korvstl::vector<std::shared_ptr<zo::layout::AbstractColoredEntity>> m_effectColouredEntities;
};

} // namespace layers
} // namespace velmor
