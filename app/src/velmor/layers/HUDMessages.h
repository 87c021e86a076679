#pragma once
// The race HUD's messages: the scored driver actions' panel with its combo and the bounty
// total, the event messages' panel (power-ups, intensity calls, a mode's notices), and the
// warning line (the HUD's own wrong-way warning, or a mode's warning), pulsing between the
// HUD's red and white. A piece of HUDLayer, over the HUD's context. Main thread.

#include "velmor/layers/HUDMessageQueue.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <memory>

namespace zo {
class SpriteGraphics;
namespace layout {
class Layout;
class MutableText;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace driveractions {
class DriverActionManager;
}
namespace layers {

class HUDContext;

class HUDMessages
{
public:
    HUDMessages();

    // The panels and texts found afresh in the HUD's layout; both queues emptied.
    void Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout);
    // The wrong-way warning, the queues' fades and the combo panel's wipe.
    void Update(HUDContext& context, const zo::Timestep& step);
    // The panels, then the warning line. The scorer may be null.
    void Draw(HUDContext& context, zo::SpriteGraphics& graphics, const driveractions::DriverActionManager* actions);
    void DrawMessages(HUDContext& context, zo::SpriteGraphics& graphics,
                      const driveractions::DriverActionManager* actions);

    void PostProfileActionMessage(const zo::String& text, int points);
    void PostEventMessage(const HUDMessageOptions& options);
    // A power-up's notice by text id, appended after the messages waiting.
    void PostNotice(const char16_t* textId);
    // The race's intensity calls ("1 lap to go" and the others); false for any other event.
    bool ProcessIntensityEvent(HUDContext& context, const zo::Event& event);

    void SetWarningMessageStringID(const zo::String& textId);
    void SetWarningMessageString(const zo::String& text);
    void SetWarningMessageVisible(bool visible);
    bool IsWarningShown() const { return m_warningActive && m_warningDelay <= 0.0f; }
    const zo::String& GetWarningText() const { return m_warningText; }
    const HUDMessageQueue& GetEventMessages() const { return m_eventMessages; }
    const HUDMessageQueue& GetProfileActionMessages() const { return m_profileActionMessages; }

private:
    void UpdateWrongWay(HUDContext& context, float seconds);
    void DrawProfileActions(HUDContext& context, zo::SpriteGraphics& graphics,
                            const driveractions::DriverActionManager* actions, float comboRatio);
    void DrawCombo(const driveractions::DriverActionManager* actions, float comboRatio);
    void DrawEventMessage(HUDContext& context, zo::SpriteGraphics& graphics);
    void DrawWarning();

    HUDMessageQueue m_profileActionMessages;
    HUDMessageQueue m_eventMessages;
    float m_profileActionY = 0.0f;
    float m_powerUpMessageY = 0.0f;
    std::shared_ptr<zo::layout::SubLayout> m_powerUpNotificationBackground;
    std::shared_ptr<zo::layout::SubLayout> m_profileActionBackground;
    std::shared_ptr<zo::layout::SubLayout> m_profileActionCombo;
    float m_comboPanelFade = 0.0f;
    std::shared_ptr<zo::layout::MutableText> m_bountyText;

    // Warning line: 0 none, 1 the HUD's wrong-way warning, 2 a mode's warning.
    zo::String m_warningText;
    int m_warningSource = 0;
    float m_warningDelay = 0.0f; // counts down while active; shown at or below 0
    bool m_warningActive = false;
    std::shared_ptr<zo::layout::MutableText> m_wrongWayText;
};

} // namespace layers
} // namespace velmor
