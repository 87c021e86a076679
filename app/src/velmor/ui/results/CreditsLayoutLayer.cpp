/*
 * Runs two end-of-career pages in one layer: a credits text that scrolls by itself, and a career
 * complete page with two turning discs that waits for a tap. The per-frame update polls the scroll
 * mode of the text and the event handler watches for the tap; both end in Finished, which picks
 * the next screen. Finished can therefore run twice, once for each page. The animation setup
 * registers the entities, disc layers included, that the transitions and the per-frame spin later
 * look up in the container.
 */
#include "velmor/ui/results/CreditsLayoutLayer.h"

#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "general/ui/TapToContinue.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

namespace velmor {
namespace ui {

namespace {

constexpr float kTwoPi = 6.2831855f;
// The front end's first screen when the credits leave for a fresh main menu.
constexpr int32_t kMainMenuEntry = 1;

// Null at any step gives null: no layout, no sub-layout of that name, or one that references
// nothing. Callers test only the result.
std::shared_ptr<zo::layout::Layout> Referenced(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
{
    const auto sub = layout ? layout->GetSubLayout(name) : nullptr;
    return sub ? sub->referencedLayout : nullptr;
}

} // namespace

CreditsLayoutLayer::CreditsLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

CreditsLayoutLayer::~CreditsLayoutLayer() = default;

void CreditsLayoutLayer::OnConstruction()
{
    // The layout may be absent; the tap prompt is then built on a null entity, so m_tapToContinue
    // itself is set either way.
    const auto congratulations = GetLayout(kCareerCompleteScreen);
    m_tapToContinue =
        std::make_shared<TapToContinue>(congratulations ? congratulations->GetColoredEntity(u"TAP_TO_CONTINUE")
                                                        : std::shared_ptr<zo::layout::AbstractColoredEntity>(),
                                        true);
    LayoutLayer::OnConstruction();
}

void CreditsLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const auto credits = GetLayout(kCreditsScreen);
    if (!credits)
        return;
    // Stays null when the entity is missing or is not a text, and UpdateCurrentScreen then ends
    // the credits on its first active frame instead of waiting forever.
    m_creditsText = std::dynamic_pointer_cast<zo::layout::AbstractText>(credits->GetEntity(u"CREDITS"));
    if (!m_creditsText)
        return;
    m_creditsText->scrollMode = zo::layout::AbstractText::ScrollUp;
    const zo::TextManager& texts = *zo::TextManager::GetInstance();
    // The credits come as two strings, joined with a line break into one text so that a single
    // scroll covers both.
    credits->SetMutableText(u"CREDITS", zo::Format(zo::FormatOptions::Default, zo::String(u"{0}\n{1}"),
                                                   texts.GetString(u"UI_CREDITS_TEXT_1"),
                                                   texts.GetString(u"UI_CREDITS_TEXT_2")));
    // Comes after the text is set, so that the scroll starts over with the joined text in place.
    m_creditsText->ResetScrolling();
}

// Only the career complete page reacts, and only once its transition in is over. The result is
// false even for the tap that finishes the page.
bool CreditsLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    if (mCurrentScreenId == kCareerCompleteScreen && mScreenState == ScreenState::Active && m_tapToContinue &&
        m_tapToContinue->OnEvent(event))
        Finished();
    return false;
}

void CreditsLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    // During a transition the discs stand still and a finished scroll is not acted on, so the
    // credits cannot end before they are active.
    if (mScreenState != ScreenState::Active)
        return;
    if (mCurrentScreenId == kCareerCompleteScreen)
    {
        if (m_tapToContinue)
            m_tapToContinue->Update(step);
        SpinDiscs(step);
    }
    else if (mCurrentScreenId == kCreditsScreen)
    {
        // Without a credits text there is nothing to wait for.
        if (!m_creditsText || m_creditsText->scrollMode == zo::layout::AbstractText::ScrollUpDone)
            Finished();
    }
}

// Each layer's angle is the shared spin value times its own factor, so one interpolator drives
// both discs.
void CreditsLayoutLayer::SpinDiscs(const zo::Timestep& step)
{
    // One run goes linearly from 0 to a full negative turn and then starts again. The jump back is
    // invisible for a layer turned by a whole-number factor: 2 ends at two full turns, the same
    // picture as 0, while 1.5 would end half a turn off and jump.
    if (m_discSpin.IsFinished())
    {
        m_discSpin.mStart = 0.0f;
        m_discSpin.mTarget = -kTwoPi;
        m_discSpin.mDuration = kSpinMilliseconds;
        m_discSpin.mElapsed = 0;
        m_discSpin.mType = InterpolationType::Linear;
    }
    m_discSpin.AddTime(step.m_Milliseconds);
    const float angle = m_discSpin.GetValue();
    const auto container = GetCurrentContainer();
    if (!container)
        return;
    // Skips a disc whose layout is missing and a layer without an animated entity;
    // CreateAnimations must have registered the layer for it to turn.
    auto spin = [&](const std::shared_ptr<zo::layout::Layout>& disc, const char16_t* name, float value) {
        if (const auto animated = disc ? container->GetAnimatedEntity(disc->GetEntity(name)) : nullptr)
            animated->SetAngle(value);
    };
    const auto layout = GetCurrentLayout();
    if (const auto cop = Referenced(layout, u"DISC_COP_HUD"))
    {
        spin(cop, u"DISC_STARS_HUD", angle * m_starsSpinFactor);
        spin(cop, u"DISC_BG", angle);
    }
    if (const auto racer = Referenced(layout, u"DISC_RACER_HUD"))
    {
        spin(racer, u"DISC_NUMBERS", angle * m_numbersSpinFactor);
        spin(racer, u"DISC_BG", angle);
    }
}

bool CreditsLayoutLayer::ShouldShowCareerComplete()
{
    // Without race facts, as when no race lies behind the credits, the answer is false and the
    // career complete page is left out.
    const auto race = PostRaceLayoutLayer::ReadRaceFacts();
    return race && race->careerComplete;
}

void CreditsLayoutLayer::ReturnToShowroom()
{
    CareerStatsLayoutLayer::ReturnToShowroom();
}

void CreditsLayoutLayer::Finished()
{
    // The screen test keeps this from looping. With a completed career, the end of 56 leads to 57;
    // the tap there calls Finished again, now with 57 current, and control falls through to the
    // exits below.
    if (mCurrentScreenId == kCreditsScreen && ShouldShowCareerComplete())
    {
        TransitionToScreen(kCareerCompleteScreen);
        return;
    }
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // New unlocks of this type win over both ways to the menu. A missing progression counts as
    // having none.
    if (progression && progression->HasNewUnlocks(gamedata::ProgressionType(8)))
    {
        ReturnToShowroom();
        TransitionAndRemove();
    }
    else if (LayoutLayerFactory::GetInstance()->mPreviousScreen == kMainMenuScreen)
        TransitionToScreen(kMainMenuScreen);
    else
    {
        // Taken when the credits were not opened from the main menu. The layer removes itself
        // afterwards whether or not a loader took the request.
        CareerStatsLayoutLayer::LoadFrontEnd(kMainMenuEntry);
        TransitionAndRemove();
    }
}

void CreditsLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> home = ScreenContext::GetScreenRect();
    // The page's panel comes and goes with the logo and the text it is there for.
    if (const auto credits = GetLayout(kCreditsScreen))
        for (const char16_t* name : {u"BG", u"ZO_LOGO", u"CREDITS"})
            CreateAnimatedEntity(credits->GetEntity(name), home, kCreditsScreen);
    const auto complete = GetLayout(kCareerCompleteScreen);
    if (!complete)
        return;
    // The cop disc gets copies of its own: its spin must not turn the shared disc layouts.
    if (const auto cop = complete->GetSubLayout(u"DISC_COP_HUD"); cop && cop->referencedLayout)
    {
        // The outer layout is cloned first, so the ring is looked up in the copy; the other way
        // round, the ring's clone would be hung into the shared layout. Both must happen before
        // the entities below are registered, or the animations would hold entities of the shared
        // layout.
        cop->CloneReferencedLayout();
        if (const auto ring = cop->referencedLayout->GetSubLayout(u"UI_DISC_BG_HUD"); ring && ring->referencedLayout)
            ring->CloneReferencedLayout();
    }
    for (const char16_t* name : {u"TXT_CONGRATULATIONS", u"HEADING", u"BG_HEADING", u"BG_TAP_TO_CONTINUE", u"DISC_COP_HUD"})
        CreateAnimatedEntity(complete->GetEntity(name), home, kCareerCompleteScreen);
    // The inner layers are registered one by one beside the disc itself, because SpinDiscs sets an
    // angle on each of them through the container.
    if (const auto cop = Referenced(complete, u"DISC_COP_HUD"))
        for (const char16_t* name : {u"DISC_STARS_HUD", u"DISC_BG"})
            CreateAnimatedEntity(cop->GetEntity(name), home, kCareerCompleteScreen);
    CreateAnimatedEntity(complete->GetEntity(u"DISC_RACER_HUD"), home, kCareerCompleteScreen);
    if (const auto racer = Referenced(complete, u"DISC_RACER_HUD"))
        for (const char16_t* name : {u"DISC_NUMBERS", u"DISC_BG"})
            CreateAnimatedEntity(racer->GetEntity(name), home, kCareerCompleteScreen);
}

void CreditsLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    const ScreenState state = mScreenState;
    InitializeCommonAnimations(true, state, 0.0f);
    // Every state other than TransitionOut gets the incoming variants.
    const bool out = state == ScreenState::TransitionOut;
    const int32_t fade = out ? kTransitionFadeOut : kTransitionFadeIn;
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    if (mCurrentScreenId == kCreditsScreen)
    {
        // The credits page fades without delay, whereas the entities of the career complete page
        // wait for mCommonDelay.
        for (const char16_t* name : {u"BG", u"ZO_LOGO", u"CREDITS"})
            AnimateEntity(layout->GetEntity(name), TransitionType::None, fade, 0.0f, 0.0f);
        return;
    }
    for (const char16_t* name : {u"TXT_CONGRATULATIONS", u"HEADING", u"BG_HEADING", u"BG_TAP_TO_CONTINUE"})
        AnimateEntity(layout->GetEntity(name), TransitionType::None, fade, mCommonDelay, 0.0f);
    // The discs enter from opposite sides and leave by the side they came from. The slide belongs
    // to the outer entity and the spin to the layers inside it, so neither overwrites the other.
    AnimateEntity(layout->GetEntity(u"DISC_COP_HUD"), out ? TransitionType::OutToLeft : TransitionType::InFromLeft,
                  kTransitionNoFlags, mCommonDelay, 0.0f);
    AnimateEntity(layout->GetEntity(u"DISC_RACER_HUD"), out ? TransitionType::OutToRight : TransitionType::InFromRight,
                  kTransitionNoFlags, mCommonDelay, 0.0f);
}

} // namespace ui
} // namespace velmor
