/*
 * Feeds and draws the HUD's texts: profile-action messages with their combo, event messages, and a
 * single warning line. Posters put texts into two queues, Update ages them and runs the wrong-way
 * detector, and Draw fills the layout entities that Reset looked up. The warning line is shared
 * between the detector and outside callers, and m_warningSource records who holds it: 0 nobody, 1
 * the detector, 2 a caller. Reset has to run with a valid layout before the panels can show
 * anything.
 */
#include "velmor/layers/HUDMessages.h"

#include "general/ui/LocaleUtilities.h"
#include "velmor/car/Driver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/HUDContext.h"
#include "velmor/layers/HUDLayer.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace layers {

HUDMessages::HUDMessages()
    : m_warningText(HUDContext::Localised(u"PLAYER_NOTIFY_WRONGWAY")), m_warningDelay(T().HUDWrongWayMessageDelay)
{}

void HUDMessages::Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout)
{
    const float w = context.Width(), h = context.Height();
    // Positions are worked out for the context's current size and stored, so a change of size or
    // layout calls for another Reset.
    m_profileActionY = layout->GetEntityPosition(u"HUD_PA_NOTIFICATION_POS", 0, 0, w, h).y;
    m_powerUpMessageY = layout->GetEntityPosition(u"HUD_PU_NOTIFICATION_POS", 0, 0, w, h).y;
    m_powerUpNotificationBackground = context.Find<zo::layout::SubLayout>(layout, u"HUD_PU_NOTIFICATION_BG");
    m_profileActionBackground = context.Find<zo::layout::SubLayout>(layout, u"HUD_PA_NOTIFICATION_BG");
    m_profileActionCombo = context.Find<zo::layout::SubLayout>(layout, u"HUD_PA_NOTIFICATION_COMBO");
    if (m_profileActionCombo)
        m_profileActionCombo->visible = false;
    // Messages posted under the previous layout are discarded; the state of the warning line is
    // left alone.
    m_profileActionMessages.Clear();
    m_eventMessages.Clear();
    m_bountyText = context.Find<zo::layout::MutableText>(layout, u"TEXT_BOUNTY");
    m_wrongWayText = context.Find<zo::layout::MutableText>(layout, u"WRONG_WAY");
}

void HUDMessages::Update(HUDContext& context, const zo::Timestep& step)
{
    const float t = float(step.m_Milliseconds) * 0.001f;
    UpdateWrongWay(context, t);
    m_profileActionMessages.Update(step);
    m_eventMessages.Update(step);
    // Opens the profile-action panel over one transition time. A message that replaces another
    // leaves the queue non-empty, so the panel stays open and only the text changes; it closes
    // back to 0 when the queue runs dry.
    m_comboPanelFade += t / T().HUDMessageTransitionTime;
    if (m_profileActionMessages.IsEmpty())
        m_comboPanelFade = 0.0f;
    else
        m_comboPanelFade = std::clamp(m_comboPanelFade, 0.0f, 1.0f);
}

// Raises and withdraws the wrong-way warning, but only while nobody else holds the line. In a
// tutorial or without a race the detection is skipped, yet an active warning keeps counting down.
void HUDMessages::UpdateWrongWay(HUDContext& context, float seconds)
{
    const auto& race = context.Race();
    if (race && !race->IsInTutorial())
    {
        const std::shared_ptr<car::Driver> local = context.LocalDriver();
        const bool wrongWay = local && race->DriverGoingWrongWay(*local);
        if (wrongWay && !m_warningActive && m_warningSource == 0)
        {
            m_warningActive = true;
            SetWarningMessageStringID(u"PLAYER_NOTIFY_WRONGWAY");
            // Must follow SetWarningMessageStringID, which sets the source to 2. Left at 2, the
            // branch below would never match and the warning would stay on after the driver turned
            // round.
            m_warningSource = 1;
        }
        else if (!wrongWay && m_warningActive && m_warningSource == 1)
        {
            m_warningActive = false;
            // The full delay is restored, so a short wrong turn doesn't shorten the wait before
            // the next warning.
            m_warningDelay = T().HUDWrongWayMessageDelay;
            m_warningSource = 0;
        }
    }
    if (m_warningActive)
        m_warningDelay -= seconds;
}

// ---- posting -------------------------------------------------------------------------------

void HUDMessages::PostProfileActionMessage(const zo::String& text, int points)
{
    // Posted without append, so a new action takes over the panel at once instead of waiting its
    // turn.
    m_profileActionMessages.AddMessage(HUDMessage(HUDMessageOptions(text, points)), false);
}

void HUDMessages::PostEventMessage(const HUDMessageOptions& options)
{
    m_eventMessages.AddMessage(HUDMessage(options), true);
}

void HUDMessages::PostNotice(const char16_t* textId)
{
    // Unlike PostEventMessage this replaces the queue, so event messages still waiting are lost as
    // well, unless the front one outranks the notice.
    m_eventMessages.AddMessage(HUDMessage(HUDMessageOptions(textId, 0)), false);
}

// Translates a race event into an event message. True means the id was recognised, even if the
// queue then refuses the message because of its priority.
bool HUDMessages::ProcessIntensityEvent(HUDContext& context, const zo::Event& event)
{
    const int id = event.GetId();
    if (id < 1132 || id > 1140)
        return false;
    const bool cop = context.IsLocalDriverCop();
    const bool timeAttack = context.IsRaceOfType(u"TimeAttackComponent");
    zo::String text;
    bool literal = false;
    switch (id)
    {
    case 1132: text = u"UI_INTENSITY_1_MIN"; break;
    case 1133: text = u"UI_INTENSITY_30_SECS"; break;
    case 1134: text = cop ? u"UI_INTENSITY_50_HEALTH_RACER" : u"UI_INTENSITY_50_HEALTH"; break;
    case 1135: text = cop ? u"UI_INTENSITY_25_HEALTH_RACER" : u"UI_INTENSITY_25_HEALTH"; break;
    case 1136: text = timeAttack ? u"UI_INTENSITY_3_CHECKPOINTS" : u"UI_INTENSITY_3_SPEEDTRAPS"; break;
    case 1137: text = timeAttack ? u"UI_INTENSITY_1_CHECKPOINT" : u"UI_INTENSITY_1_SPEEDTRAP"; break;
    case 1138: text = u"UI_INTENSITY_1_TARGET"; break;
    case 1139:
        text = zo::Format(zo::FormatOptions(), HUDContext::Localised(u"UI_INTENSITY_1_DISTANCE"),
                          HUDContext::Localised(HUDContext::UseKPH() ? u"UI_KILOMETRE" : u"UI_MILE"));
        // This text is already localised and formatted with its unit, so the literal flag stops
        // DrawEventMessage from looking it up as a string id.
        literal = true;
        break;
    // The range check above leaves only 1140 for this case.
    default: text = u"UI_INTENSITY_1_LAP"; break;
    }
    PostEventMessage(HUDMessageOptions(text, 0, false, 2.0f, 1, literal));
    return true;
}

// ---- warning line --------------------------------------------------------------------------

void HUDMessages::SetWarningMessageStringID(const zo::String& textId)
{
    m_warningText = HUDContext::Localised(textId);
    // Source 2 locks out the wrong-way detector, whose branches need 0 or 1, until
    // SetWarningMessageVisible(false) gives the line back.
    m_warningSource = 2;
}

void HUDMessages::SetWarningMessageString(const zo::String& text)
{
    m_warningText = text;
    m_warningSource = 2;
}

void HUDMessages::SetWarningMessageVisible(bool visible)
{
    m_warningActive = visible;
    // A warning switched on by a caller skips the waiting time that the wrong-way warning goes
    // through.
    m_warningDelay = 0.0f;
    if (!visible)
    {
        m_warningDelay = T().HUDWrongWayMessageDelay;
        m_warningSource = 0;
    }
}

void HUDMessages::DrawWarning()
{
    if (!m_wrongWayText)
        return;
    if (!IsWarningShown())
    {
        m_wrongWayText->visible = false;
        return;
    }
    // Pulses between the HUD's red and white as the delay keeps falling below 0.
    const zo::Color red = HUDLayer::WarningTextColour();
    // Swings between 0 and 1 about every 0.79 s. At a delay of 0 it is 0.5, and a channel of 40
    // then becomes 147, halfway to 255.
    const float b = std::clamp(std::sin(8.0f * m_warningDelay) * 0.5f + 0.5f, 0.0f, 1.0f);
    const auto mix = [b](uint8_t channel) { return uint8_t(int(b * 255.0f + (1.0f - b) * float(channel))); };
    zo::Color colour;
    colour.r = mix(red.r);
    colour.g = mix(red.g);
    colour.b = mix(red.b);
    colour.a = red.a;
    m_wrongWayText->SetText(m_warningText);
    m_wrongWayText->SetColor(colour);
    m_wrongWayText->visible = true;
}

// ---- drawing -------------------------------------------------------------------------------

void HUDMessages::Draw(HUDContext& context, zo::SpriteGraphics& graphics,
                       const driveractions::DriverActionManager* actions)
{
    DrawMessages(context, graphics, actions);
    DrawWarning();
}

void HUDMessages::DrawMessages(HUDContext& context, zo::SpriteGraphics& graphics,
                               const driveractions::DriverActionManager* actions)
{
    // Hidden first because DrawCombo may not run in this frame; without this, the combo of an
    // earlier frame would stay visible in the layout.
    if (m_profileActionCombo)
        m_profileActionCombo->visible = false;
    if (m_bountyText && actions)
        m_bountyText->SetText(general::ui::LocaleUtilities::GetBountyString(actions->GetTotalPoints()));
    const float comboTimeout = T().DriverActionsComboTimeout;
    // The share of the combo time that is left: a timer of 1.5 s against a timeout of 5 s gives
    // 0.3. Without actions or a positive timeout it is 0.
    const float comboRatio = actions && comboTimeout > 0.0f ? actions->GetComboTimer() / comboTimeout : 0.0f;
    if (context.ShouldDrawHUD())
    {
        DrawProfileActions(context, graphics, actions, comboRatio);
        DrawCombo(actions, comboRatio);
    }
    // Outside the ShouldDrawHUD test, so event messages still appear when the profile actions are
    // held back.
    DrawEventMessage(context, graphics);
}

void HUDMessages::DrawProfileActions(HUDContext& context, zo::SpriteGraphics& graphics,
                                     const driveractions::DriverActionManager* actions, float comboRatio)
{
    if (!m_profileActionBackground || !m_profileActionBackground->GetReferencedLayout() ||
        m_profileActionMessages.IsEmpty())
        return;
    const float w = context.Width(), h = context.Height();
    const auto& panel = m_profileActionBackground->GetReferencedLayout();
    const zo::BaseRectangle<float> rect = m_profileActionBackground->GetRect(0, 0, w, h);
    const HUDMessage message = m_profileActionMessages.GetActiveMessage();
    // The panel fades with the combo timer, not with the message.
    panel->SetAlphaFactor(actions ? comboRatio : message.GetAlphaFactor());
    panel->SetMutableText(u"TEXT_PA", message.m_isLiteral ? message.m_text : HUDContext::Localised(message.m_text));
    panel->SetMutableText(u"TEXT_PA_NUMBERS", zo::Format(zo::FormatOptions(), u"+{0}", message.m_points));
    graphics.PushAppearance();
    // The clip reveals the panel from its left edge: at a width of 400 and a fade of 0.25 only the
    // first 100 show. Pushing and popping the appearance confines the clip to this panel.
    graphics.SetClip(zo::BaseRectangle<float>{rect.x, 0.0f, rect.width * m_comboPanelFade, h});
    panel->Draw(graphics, context.texturePack, rect.x, rect.y, rect.width, rect.height, 255);
    graphics.PopAppearance();
}

void HUDMessages::DrawCombo(const driveractions::DriverActionManager* actions, float comboRatio)
{
    if (!m_profileActionCombo || !m_profileActionCombo->GetReferencedLayout() || !actions)
        return;
    // Drawn with the HUD layout itself.
    const auto& combo = m_profileActionCombo->GetReferencedLayout();
    m_profileActionCombo->visible = true;
    combo->SetAlphaFactor(comboRatio);
    // A multiplier of 0 means there is no combo to show, so the entity is hidden again.
    const int n = actions->GetComboMultiplier();
    if (n != 0)
        combo->SetMutableText(u"TEXT_COMBO", zo::Format(zo::FormatOptions(), u"x{0}", n));
    else
        m_profileActionCombo->visible = false;
}

void HUDMessages::DrawEventMessage(HUDContext& context, zo::SpriteGraphics& graphics)
{
    if (!m_powerUpNotificationBackground || !m_powerUpNotificationBackground->GetReferencedLayout() ||
        m_eventMessages.IsEmpty())
        return;
    const float w = context.Width(), h = context.Height();
    const auto& panel = m_powerUpNotificationBackground->GetReferencedLayout();
    const HUDMessage message = m_eventMessages.GetActiveMessage();
    const float a = message.GetAlphaFactor();
    panel->SetAlphaFactor(a);
    // The text has to be set before the measuring below, since the panel's width comes from its
    // bounding box.
    panel->SetMutableText(u"TEXT_PU", message.m_isLiteral ? message.m_text : HUDContext::Localised(message.m_text));
    // The panel is as wide as its text, centred.
    float width = 0.0f;
    if (const auto text = panel->GetTextEntity(u"TEXT_PU"); text && text->HasVertices(1))
    {
        const zo::BaseRectangle<float> box = text->GetTextBoundingBox();
        // The first vertex's x serves as the margin on both sides. A box 200 wide with a first
        // vertex at 10 gives 206 + 20 = 226. Without a text or vertices the width stays 0 and the
        // clip is empty.
        width = box.width * 1.03f + 2.0f * text->GetVertices()[0].x;
    }
    const float x = std::floor(w * 0.5f) - width * 0.5f;
    graphics.PushAppearance();
    // The alpha also drives the reveal: at 0.5 the left half of the panel shows at half opacity,
    // and the fade-out closes it back towards the left.
    graphics.SetClip(zo::BaseRectangle<float>{x, 0.0f, a * width, h});
    panel->Draw(graphics, context.texturePack, x, m_powerUpMessageY, width, 0.0f, 255);
    graphics.PopAppearance();
    panel->SetEntityVisible(u"PU_NOTIFICATION_BG", !message.m_hideBackground);
    panel->SetEntityVisible(u"PROFILE_ACTIONS_BG", !message.m_hideBackground);
}

} // namespace layers
} // namespace velmor
