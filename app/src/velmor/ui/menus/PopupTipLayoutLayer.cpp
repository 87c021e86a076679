/*
 * Runs a modal tip popup as a cycle of slide in, count down while active, and slide out. Showing a
 * tip loads its text and its time; a tap, a key or the expired timer then leads to Dismiss, which
 * moves the manager on and either enters the same screen again for the next tip or removes the
 * layer. m_Dismissed carries over from one tip to the next and, together with the manager's
 * current tip, decides whether the veil and the panel are animated or left alone.
 */
#include "velmor/ui/menus/PopupTipLayoutLayer.h"

#include "general/ui/TapToContinue.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

namespace velmor {
namespace ui {

namespace {

using Keys = Korv::Plarn::PhysicalKeyboard;

} // namespace

PopupTipLayoutLayer::PopupTipLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

PopupTipLayoutLayer::~PopupTipLayoutLayer() = default;

void PopupTipLayoutLayer::BeginTip()
{
    // Without a current tip the old text and remaining time stay as they were.
    const tips::PopUpTip* tip = tips::PopUpTipManager::GetInstance()->CurrentTip;
    if (!tip)
        return;
    const zo::TextManager& texts = *zo::TextManager::GetInstance();
    zo::String text = texts.GetString(tip->TextID);
    // A second text goes below the first with an empty line between them, as both share the one
    // CONFIRMATION entity.
    if (!tip->SecondTextID.empty())
        text = zo::Format(zo::FormatOptions::Default, zo::String(u"{0}\n\n{1}"), text, texts.GetString(tip->SecondTextID));
    if (const auto layout = GetCurrentLayout())
        layout->SetMutableText(u"CONFIRMATION", text);
    // A DisplayTime of zero or less counts as not set, and the tweak's time applies.
    m_TimeRemaining = tip->DisplayTime > 0.0f ? tip->DisplayTime : float(debug::Tweaks::GetInstance()->PopupTipsDisplayTime);
}

void PopupTipLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    BeginTip();
}

void PopupTipLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const auto layout = GetLayout(kPopupTipScreen);
    if (!layout)
        return;
    if (const auto panel = layout->GetSubLayout(u"BG_TEXT"))
    {
        // Its own copy: the shared panel of the dialogs stays where it is.
        panel->CloneReferencedLayout();
        // Comes after the clone, so that the animation is set up on the copy.
        CreateAnimatedEntity(panel, ScreenContext::GetScreenRect(), kPopupTipScreen);
    }
    CreateAnimatedEntity(layout->GetEntity(u"CONFIRMATION"), ScreenContext::GetScreenRect(), kPopupTipScreen);
}

void PopupTipLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    TransitionType type = TransitionType::None;
    int32_t flags = kTransitionNoFlags;
    // Outside the two transitions the veil keeps the target it already has.
    float veil = m_DimAlpha.mTarget;
    if (mScreenState == ScreenState::TransitionIn)
    {
        type = TransitionType::InFromLeft;
        flags = kTransitionFadeIn;
        veil = float(debug::Tweaks::GetInstance()->PopupTipsScreenDimAlpha);
    }
    else if (mScreenState == ScreenState::TransitionOut)
    {
        type = TransitionType::OutToRight;
        flags = kTransitionFadeOut;
        veil = 0.0f;
    }
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    // Between two tips the veil and the panel stay; only the text changes.
    if (!m_Dismissed || !tips::PopUpTipManager::GetInstance()->CurrentTip)
    {
        m_DimAlpha.SetTargetValue(veil, int(debug::Tweaks::GetInstance()->MainMenuAnimationSpeedScale),
                                  InterpolationType::Linear);
        AnimateEntity(layout->GetEntity(u"BG_TEXT"), type, flags, 0.0f, 0.0f);
    }
    AnimateEntity(layout->GetEntity(u"CONFIRMATION"), type, flags, 0.0f, 0.0f);
}

bool PopupTipLayoutLayer::IsTransitioning() const
{
    // The veil is this class's own, so its fade is added to the base class's answer;
    // UpdateCurrentScreen changes state only when both are done.
    return LayoutLayer::IsTransitioning() || !m_DimAlpha.IsFinished();
}

void PopupTipLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    // A copy, because the calls below may change mScreenState. In the frame that ends a slide in,
    // the veil still gets its time through the copy, while the countdown looks at the live state.
    const ScreenState state = mScreenState;
    if (state == ScreenState::TransitionOut && !IsTransitioning())
        ScreenTransition();
    else if (state == ScreenState::TransitionIn && !IsTransitioning())
        TransitionToScreenState(int32_t(ScreenState::Active));
    if (state == ScreenState::TransitionIn || state == ScreenState::TransitionOut)
        m_DimAlpha.AddTime(step.m_Milliseconds);
    if (mScreenState == ScreenState::Active)
    {
        // A 16 ms step takes off 0.016 s. Sliding costs no reading time, as this runs in Active
        // only.
        m_TimeRemaining -= float(step.m_Milliseconds) * 0.001f;
        if (m_TimeRemaining <= 0.0f)
            Dismiss();
    }
}

bool PopupTipLayoutLayer::OnEvent(const zo::Event& event)
{
    // A tap anywhere, Return or Esc puts the tip away.
    const bool escape = event.GetId() == zo::KeyPressEvent::kId &&
                        static_cast<const zo::KeyPressEvent&>(event).GetKey() == int(Keys::kKeyEscape);
    // Input during a slide is swallowed but dismisses nothing, so quick taps cannot skip a tip
    // that is still arriving.
    if ((general::ui::TapToContinue::IsContinue(event) || escape) && mScreenState == ScreenState::Active)
        Dismiss();
    return true; // nothing below sees input while a tip is up
}

void PopupTipLayoutLayer::Dismiss()
{
    tips::PopUpTipManager& manager = *tips::PopUpTipManager::GetInstance();
    // Must come before CurrentTip is read below, which decides between another tip and leaving.
    manager.OnCurrentTipDismissed();
    // Set before the transition starts, since InitializeAnimations reads it.
    m_Dismissed = true;
    if (manager.CurrentTip)
        TransitionToScreen(kPopupTipScreen);
    else
        TransitionAndRemove();
}

void PopupTipLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
    // Alpha is the top byte and the colour bytes stay zero, which is black: 128 gives 0x80000000.
    // The cast relies on the value staying within 0 to 255.
    graphics.SetColor(zo::Color(uint32_t(uint8_t(m_DimAlpha.GetValue())) << 24));
    graphics.FillRect(0.0f, 0.0f, screen.width, screen.height);
    // Drawn last, so that the panel and the text lie over the veil.
    LayoutLayer::OnDraw(graphics);
}

} // namespace ui
} // namespace velmor
