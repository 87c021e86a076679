#pragma once
// The race HUD's health bars: the player's arc beside the minimap ("HUD_HEALTH_BAR" of
// "HUD_MINIMAP", clipped to the health left, its lost part flashing white) and an opponent's
// straight bar over its car marker. A piece of HUDLayer, over the HUD's context. Main thread.

#include "velmor/car/CarForward.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"

#include <memory>

namespace zo {
class ClipPolygon;
class SpriteGraphics;
class TextureImage;
namespace layout {
class Layout;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace carmarkers {
class CarMarker;
}
namespace layers {

class HUDContext;
class HealthBarState;

class HUDHealthBars
{
public:
    HUDHealthBars();
    ~HUDHealthBars();

    // The player's car's health; none takes the bar away.
    void SetPlayerHealthBar(const zo::componentsold::component_ptr<car::HealthComponent>& health);
    // The bar's sub-layout found afresh and its two clips set on it.
    void Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout);
    void Update(const zo::Timestep& step);
    // The player's bar as the health stands.
    void Draw(HUDContext& context);
    void UpdatePlayerHealthBar(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout);
    // The wedge from the minimap's centre over the arc's share from..to (0..1).
    void GetHealthBarClip(HUDContext& context, zo::ClipPolygon* clip, float from, float to);
    // The opponent's bar over its marker (the marker must have been drawn above its car this
    // frame); nothing off screen or above the top edge. The transform stack is left as found.
    static void DrawOpponentHealthBar(const HUDContext& context, zo::SpriteGraphics& graphics,
                                      const std::shared_ptr<zo::TextureImage>& background,
                                      const std::shared_ptr<zo::TextureImage>& fill, float alpha, float scale,
                                      const carmarkers::CarMarker& marker, const HealthBarState& state);

    const HealthBarState* GetState() const { return m_healthBarState.get(); }
    zo::Color GetColour() const { return m_healthBarColour; }
    // Shaken and reddened by the jammer's effect; empty when the layout lacks it.
    const std::shared_ptr<zo::layout::SubLayout>& GetSubLayout() const { return m_healthBarSubLayout; }

private:
    std::unique_ptr<HealthBarState> m_healthBarState; // none until a mode attaches one
    zo::Color m_healthBarColour = zo::Color::WHITE;
    std::shared_ptr<zo::layout::SubLayout> m_healthBarSubLayout;
    std::shared_ptr<zo::ClipPolygon> m_healthBarClip;
    std::shared_ptr<zo::ClipPolygon> m_healthBarFlashClip;
};

} // namespace layers
} // namespace velmor
