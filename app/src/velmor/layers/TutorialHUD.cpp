/*
 * Runs a text box that slides up from below the screen and a set of looping control hints, by
 * writing offsets, alphas, rotations and scales into layouts found by name. The show and hide
 * calls mostly set targets: a message state with a pending text id, and one on/off flag per hint.
 * Update moves the current offset and alphas towards those targets and writes them into the
 * layouts, and Draw paints the popup as it then stands. ResetTutorial looks up the popup and its
 * text box, so it has to run before either can be measured or moved.
 */
#include "velmor/layers/TutorialHUD.h"

#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace layers {

namespace {

std::shared_ptr<zo::layout::Layout> LayoutNamed(const char16_t* id)
{
    return zo::layout::LayoutData::GetInstance()->GetLayout(id);
}

// Callers pass 0 to 1, so a fraction of 1 asks for 255, fully opaque.
uint8_t Byte(float fraction)
{
    return zo::layout::AbstractColoredEntity::ToAlpha(fraction * 255.0f);
}

// A null layout is accepted and ignored, so callers can hand over the result of a lookup
// unchecked.
void SetVisible(const std::shared_ptr<zo::layout::Layout>& layout, std::initializer_list<const char16_t*> names,
                bool visible)
{
    if (layout)
        for (const char16_t* name : names)
            layout->SetEntityVisible(name, visible);
}

// Moves vertex 0 (or 0 and 1) of the entity down by that fraction of the layout's height.
void OffsetY(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name, float offset, int vertices)
{
    if (!layout)
        return;
    // The offset is assigned, not added, so calling this every frame with the current value does
    // not build up.
    if (const auto entity = layout->GetEntity(zo::String(name)))
        for (int i = 0; i < vertices; ++i)
            if (zo::layout::Vertex* v = entity->GetVertex(i))
                v->anchorOffsetY = offset;
}

} // namespace

TutorialHUD::GesturePhase TutorialHUD::GetGesturePhase(float animationPhase, bool handBrake)
{
    // The ring plays while t is below o, and v stays 0 until then. For nitro, t = 0.65 gives v =
    // 0.35 / 0.7 = 0.5. The hand brake takes a further 0.2 off the travel, so its v reaches 1 at t
    // = 0.8 and holds there for the last fifth of the loop. At the speeds Update uses, a loop
    // lasts about 1.67 s for nitro (1 / (0.3 * 2)) and 1.33 s for the hand brake.
    GesturePhase g;
    const float cycles = 0.3f * animationPhase;
    g.t = cycles - std::floor(cycles);
    g.o = handBrake ? 0.24f : 0.3f;
    g.v = std::clamp((g.t - g.o) / (1.0f - g.o - (handBrake ? 0.2f : 0.0f)), 0.0f, 1.0f);
    return g;
}

TutorialHUD::TutorialHUD(int width, int height) : m_width(width), m_height(height)
{
    // The reset finds the text box that HiddenOffset measures. It also copies the hidden offset
    // while that is still 0, so the text offset has to be set again afterwards.
    ResetTutorial();
    m_hiddenOffset = HiddenOffset();
    m_textOffset = m_hiddenOffset;
    m_animationPhase = 0.0f;
}

float TutorialHUD::HiddenOffset() const
{
    // With no box or no height there is nothing to measure and the division below would fail, so
    // the last known value stands.
    if (!m_textBox || m_height <= 0)
        return m_hiddenOffset;
    // The box's top edge where it rests, without the slide's offset of the moment.
    const zo::layout::Vertex* v = m_textBox->GetVertex(0);
    // On a screen 800 high, a box resting at 600 but slid down by 0.1 reports its top at 680;
    // taking off the 80 gives 600 again, and the result is 200 / 800 = 0.25.
    const float shift = v ? v->anchorOffsetY * float(m_height) : 0.0f;
    const float top = m_textBox->GetRect(0, 0, float(m_width), float(m_height)).y - shift;
    return (float(m_height) - top) / float(m_height);
}

void TutorialHUD::SetScreenSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // The box rests a fixed distance above the bottom edge, so the share of the screen that
    // hides it changes with the height; a slide under way picks it up at its next step.
    m_hiddenOffset = HiddenOffset();
    // No slide is running to correct a hidden box, so it takes the new offset here. A box at rest
    // in view keeps its offset of 0.
    if (m_messageState == MessageHidden)
        m_textOffset = m_hiddenOffset;
    OffsetY(m_popupLayout, u"HUD_TUTORIAL", m_textOffset, 2);
}

void TutorialHUD::ResetTutorial()
{
    m_pendingTextId.clear();
    m_popupLayout = LayoutNamed(u"HUD_TUTORIAL_POPUP");
    m_textBox = m_popupLayout ? m_popupLayout->GetSubLayout(u"HUD_TUTORIAL") : nullptr;
    if (m_textBox)
    {
        // The box stays invisible until ShowTutorialText turns it on again.
        m_textBox->visible = false;
        if (const auto& box = m_textBox->GetReferencedLayout())
            box->SetMutableText(u"TXT_TUTORIAL", zo::String());
    }
    // The state is set directly because TutorialMessageStateTransition would load a text when
    // leaving a slide-out.
    m_messageState = MessageHidden;
    m_textOffset = m_hiddenOffset;
    m_messageTimer = 0.0f;
    if (m_popupLayout)
        m_popupLayout->Reset();
    SetAnimations(false, false, false, false);
    // Clearing the flags alone would let the hints fade for up to half a second; zeroing the
    // alphas removes them at once.
    m_steeringAlpha = m_nitroAlpha = m_handBrakeAlpha = m_brakeAlpha = 0.0f;
}

// Replacing a text in view goes through Shown, SlidingOut, SlidingIn and Shown, so the old words
// stay on the box while it leaves and the new ones are in place before it rises.
void TutorialHUD::TutorialMessageStateTransition(TutorialMessageState state)
{
    // A new text is loaded when the box starts to slide in and when a slide-out ends, never
    // while the box rests in view.
    if ((state == MessageSlidingIn || m_messageState == MessageSlidingOut) && m_textBox && m_textBox->GetReferencedLayout())
        m_textBox->GetReferencedLayout()->SetMutableText(u"TXT_TUTORIAL",
                                                         zo::TextManager::GetInstance()->GetString(m_pendingTextId));
    // Changed only after the test above, which needs the state being left. The timer restarts so
    // that each slide measures its own progress from 0.
    m_messageState = state;
    m_messageTimer = 0.0f;
}

void TutorialHUD::ShowTutorialText(const zo::String& textId)
{
    if (m_textBox)
        m_textBox->visible = true;
    m_pendingTextId = textId;
    // A box in view has to leave first, and Update brings it back with the pending text. In any
    // other state, even halfway through a slide, the slide-in starts again from the hidden offset.
    TutorialMessageStateTransition(m_messageState == MessageShown ? MessageSlidingOut : MessageSlidingIn);
}

void TutorialHUD::HideTutorialText()
{
    // The empty id is what makes Update end the slide-out in MessageHidden and not in another
    // slide-in.
    m_pendingTextId.clear();
    TutorialMessageStateTransition(MessageSlidingOut);
}

void TutorialHUD::Update(const zo::Timestep& step)
{
    const float dt = float(step.m_Milliseconds) * 0.001f;
    if (IsTutorialTextAnimating())
    {
        m_messageTimer += dt;
        const float p = m_messageTimer / TEXT_TRANSITION_DURATION_SECS;
        if (m_messageState == MessageSlidingIn)
        {
            // With a hidden offset of 0.25, 0.1 s into the slide p is 0.2 and the offset 0.2. The
            // lower limit keeps a long last step from lifting the box above its resting place.
            m_textOffset = std::max((1.0f - p) * m_hiddenOffset, 0.0f);
            if (p > 1.0f)
                TutorialMessageStateTransition(MessageShown);
        }
        else
        {
            // The limit is a whole screen height, not the hidden offset, so the last step may put
            // the box slightly lower than needed.
            m_textOffset = std::min(p * m_hiddenOffset, 1.0f);
            if (p > 1.0f)
                TutorialMessageStateTransition(m_pendingTextId.empty() ? MessageHidden : MessageSlidingIn);
        }
    }
    // A full fade takes 0.5 s.
    const auto fade = [dt](float& alpha, bool on) { alpha = std::clamp(alpha + (on ? 2.0f : -2.0f) * dt, 0.0f, 1.0f); };
    fade(m_steeringAlpha, m_steeringOn);
    fade(m_nitroAlpha, m_nitroOn);
    fade(m_handBrakeAlpha, m_handBrakeOn);
    fade(m_brakeAlpha, m_brakeOn);

    // Taken from the alpha, not the flag, so the hand brake's timing and wheel movement last until
    // its hint has fully faded out.
    const bool handBrake = m_handBrakeAlpha > 0.0f;
    m_animationPhase += (handBrake ? 2.5f : 2.0f) * dt;
    const GesturePhase g = GetGesturePhase(m_animationPhase, handBrake);

    if (m_popupLayout)
    {
        if (handBrake)
        {
            // The sine is negative while the ring plays, so the wheel stays straight until t
            // passes o. It reaches the cap when 3 * (t - o) is 1, at t of about 0.57, and holds
            // until about 0.95.
            m_popupLayout->SetImageRotation(u"STEERING", std::clamp(std::sin(3.0f * (g.t - g.o)) * 0.5f, 0.0f, 0.42073548f));
            m_popupLayout->SetColoredEntityAlpha(u"STEERING", Byte(m_handBrakeAlpha));
        }
        else
        {
            m_popupLayout->SetImageRotation(u"STEERING", std::sin(m_animationPhase) * 0.25f);
            m_popupLayout->SetColoredEntityAlpha(u"STEERING", Byte(m_steeringAlpha));
        }
        // The sine is shifted into 0 to 1, so the button pulses between invisible and its current
        // fade level.
        m_popupLayout->SetColoredEntityAlpha(u"BTN_BRAKE",
                                             Byte(m_brakeAlpha * (0.5f * std::sin(4.0f * m_animationPhase) + 0.5f)));
    }
    // Both gestures run on the same phase g. A direction of -1 moves the icon and button up and 1
    // moves them down, and they fade as they travel: at v = 0.5 they are half a layout height away
    // and half opaque.
    const auto gesture = [&](const char16_t* layoutId, const char16_t* icon, float direction, float alpha) {
        const auto layout = LayoutNamed(layoutId);
        if (!layout)
            return;
        for (const char16_t* name : {icon, u"BTN_NITRO"})
        {
            OffsetY(layout, name, direction * g.v, 1);
            layout->SetColoredEntityAlpha(name, Byte(1.0f - g.v));
        }
        // The ring grows from its normal size to double while it fades out, both complete at t =
        // o. Past that the scale keeps growing, but the clamped alpha keeps the ring invisible.
        layout->SetEntityScale(u"RING", g.t / g.o + 1.0f);
        layout->SetColoredEntityAlpha(u"RING", Byte(std::clamp(1.0f - g.t / g.o, 0.0f, 1.0f)));
        layout->SetAlphaFactor(alpha);
    };
    gesture(u"HUD_TUTORIAL_NITRO", u"ICON_NITRO", -1.0f, m_nitroAlpha);
    gesture(u"HUD_TUTORIAL_HAND_BRAKE", u"ICON_HAND_BRAKE", 1.0f, m_handBrakeAlpha);
    OffsetY(m_popupLayout, u"HUD_TUTORIAL", m_textOffset, 2);
}

void TutorialHUD::Draw(zo::SpriteGraphics& graphics, std::shared_ptr<zo::TexturePack>& pack)
{
    // The hints are part of the same popup, so they too are drawn only while a message is sliding
    // or shown.
    if (m_messageState == MessageHidden || !m_popupLayout)
        return;
    m_popupLayout->Draw(graphics, pack, 0, 0, float(m_width), float(m_height), 0xFF);
}

// Sets the targets only; Update does the fading. The whole set is replaced, so a caller that wants
// to keep a hint running has to pass its current flag.
void TutorialHUD::SetAnimations(bool steering, bool nitro, bool handBrake, bool brake)
{
    m_steeringOn = steering;
    m_nitroOn = nitro;
    m_handBrakeOn = handBrake;
    m_brakeOn = brake;
}

void TutorialHUD::InitialiseForTutorial()
{
    const auto hud = LayoutNamed(u"HUD_MINIMAP");
    // The tutorial's clock stays under its "Time" title.
    SetVisible(hud, {u"HUD_POWERUPS", u"TEXT_BOUNTY", u"TEXT_BOUNTY_TITLE", u"TIMER", u"BTN_BRAKE"}, false);
    if (m_popupLayout)
    {
        m_popupLayout->Reset();
        m_popupLayout->SetEntityVisible(u"STEERING", false);
    }
    SetVisible(hud, {u"PU_1", u"PU_2", u"PU_3", u"PU_4", u"PU_5"}, false);
}

void TutorialHUD::EnableBountyTotalDuringTutorial()
{
    // Brings back just the bounty entries that InitialiseForTutorial hid; the other entries stay
    // as they are.
    SetVisible(LayoutNamed(u"HUD_MINIMAP"), {u"TEXT_BOUNTY", u"TEXT_BOUNTY_TITLE"}, true);
}

void TutorialHUD::ResetAfterTutorial()
{
    SetVisible(LayoutNamed(u"HUD_MINIMAP"), {u"HUD_POWERUPS", u"TIMER", u"TIMER_GETAWAY"}, true);
    HideAllTutorialAnimations();
}

void TutorialHUD::HideAllTutorialAnimations()
{
    SetAnimations(false, false, false, false);
}

void TutorialHUD::ShowTutorialSteeringAnimation()
{
    // Visibility is only ever turned on by the show calls. Hiding a hint later works through its
    // alpha, which leaves time for the fade.
    SetVisible(m_popupLayout, {u"STEERING"}, true);
    SetAnimations(true, false, false, false);
}

void TutorialHUD::ShowTutorialBrakeAnimation()
{
    SetVisible(m_popupLayout, {u"BTN_BRAKE"}, true);
    SetAnimations(false, false, false, true);
}

void TutorialHUD::ShowTutorialNitroAnimation()
{
    SetVisible(m_popupLayout, {u"HUD_TUTORIAL_NITRO"}, true);
    SetAnimations(false, true, false, false);
}

void TutorialHUD::ShowTutorialHandBrakeAnimation()
{
    SetVisible(m_popupLayout, {u"HUD_TUTORIAL_HAND_BRAKE"}, true);
    // Passes the brake flag on, so a brake hint already showing keeps pulsing beside this one.
    SetAnimations(false, false, true, m_brakeOn);
}

void TutorialHUD::HideTutorialHandBrakeAnimation()
{
    // Steering and nitro are switched off here as well; only the brake hint keeps its state.
    SetAnimations(false, false, false, m_brakeOn);
}

} // namespace layers
} // namespace velmor
