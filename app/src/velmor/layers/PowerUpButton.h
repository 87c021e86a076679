#pragma once
// One power-up button of the HUD: the power-up's icon over a gauge of its charge, a glow and a
// two-second blink when it becomes ready, greyed while another power-up of the side is in use,
// and faded out with a red overlay while the player is jammed. The HUD builds one per
// power-up the player has (HUDLayer::InitPowerupHUD) on the places "PU_1" to "PU_5" of
// "HUD_MINIMAP", each with its own copy of the button layout; a tap on the place's area
// "HLP_PU_n" fires the power-up when it is ready. Main thread.

#include "velmor/powerups/PowerUpID.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <functional>
#include <memory>

namespace zo {
namespace layout {
class Entity;
class ImageRegion;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace car {
class DriverPowerUps;
}
namespace layers {

class PowerUpButton
{
public:
    // Asks the driving input to start the power-up.
    using StartFunction = std::function<void(powerups::PowerUpID)>;

    PowerUpButton(powerups::PowerUpID id, const std::shared_ptr<zo::layout::SubLayout>& subLayout,
                  const std::shared_ptr<zo::layout::Entity>& helpEntity,
                  const std::shared_ptr<car::DriverPowerUps>& manager, StartFunction start);

    // "PU_OVERDRIVE_ICON" ... "PU_EMP_ICON"; empty for nitro and unknown ids.
    static zo::String GetIconImageName(powerups::PowerUpID id);

    // Starts the power-up when it is ready.
    void OnTap();
    // A power-up of the button's side is in use (cop: EMP, spike strip, roadblock; racer:
    // jammer, oil slick, overdrive).
    bool IsAnyPowerUpActive() const;
    // The jammer's shake.
    void SetPositionOffset(float x, float y);
    void SetJamAmount(float amount) { m_jamAmount = amount; }
    void SetPulse(float pulse) { m_pulse = pulse; }
    void Update(const zo::Timestep& step);

    powerups::PowerUpID GetPowerUpId() const { return m_powerUpId; }
    const std::shared_ptr<zo::layout::SubLayout>& GetSubLayout() const { return m_subLayout; }

private:
    std::shared_ptr<zo::layout::SubLayout> m_subLayout;
    powerups::PowerUpID m_powerUpId;
    zo::Color m_readyColour;
    zo::Color m_jamColour = zo::Color(0xFFFF0000u);
    std::shared_ptr<zo::layout::Entity> m_helpEntity;
    float m_flashTime = 0.0f; // seconds left of the ready blink
    float m_previousFill = 0.0f;
    std::shared_ptr<zo::layout::ImageRegion> m_icon;
    std::shared_ptr<zo::layout::ImageRegion> m_fill;
    std::shared_ptr<zo::layout::ImageRegion> m_frame;
    std::shared_ptr<zo::layout::ImageRegion> m_jammedOverlay;
    std::shared_ptr<zo::layout::ImageRegion> m_glow;
    float m_jamAmount = 0.0f;
    bool m_isCopPowerUp;
    float m_pulse = 0.0f;
    std::weak_ptr<car::DriverPowerUps> m_manager; // the local driver's
    StartFunction m_start;
    std::shared_ptr<int> m_tapToken = std::make_shared<int>(0); // the tap acts while the button lives
};

} // namespace layers
} // namespace velmor
