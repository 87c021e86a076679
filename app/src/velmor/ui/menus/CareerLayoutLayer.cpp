/*
 * Fills, animates and answers taps on the two career pages, with the shared work done by
 * LayoutLayer. Buttons are bound and animated entities created per page; on entry ShowCareer
 * writes the texts and hands each bar a target fill, and the frame methods then move the bars, the
 * glow and the discs by elapsed time. A tap ends in ChooseCareer, which stores the career before
 * it leaves for an event page. The CareerChoicePending option steers the back button, the screen
 * stack and the cop description, and ChooseCareer clears it.
 */
#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/MenuText.h"

#include "general/ui/LocaleUtilities.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Format.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace ui {

CareerLayoutLayer::CareerLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

CareerLayoutLayer::~CareerLayoutLayer() = default;

// Example: 1500 points between ranks at 1000 and 3000 give (1500 - 1000) / 2000 = 0.25. It uses
// nothing but its arguments, so ShowCareer can pass 0 for a rank that does not exist and say so
// through hasNext.
float CareerLayoutLayer::GetRankBarFill(float points, int32_t currentRequired, int32_t nextRequired, bool hasNext)
{
    // This test has to come first: without a next rank the caller passes 0 as nextRequired, the
    // span would not be positive, and the top rank would show an empty bar.
    if (!hasNext)
        return 1.0f;
    // Two ranks with one requirement (or points below the first rank's) leave no way to
    // measure: an empty bar rather than a division by zero.
    const int64_t span = int64_t(nextRequired) - int64_t(currentRequired);
    // The subtraction is done in 64 bits so that no pair of 32-bit requirements can overflow it. A
    // negative span, such as 3000 down to 2000, ends here as well as a zero one.
    if (span <= 0)
        return 0.0f;
    // The clamp covers points outside the two requirements: 500 points between 1000 and 3000 would
    // give -0.25 and become 0.
    return std::clamp((points - float(currentRequired)) / float(span), 0.0f, 1.0f);
}

// Texts, colours and bar targets are set anew on each entry, so points earned since the last visit
// show up. Screen ids other than the two career pages get nothing beyond the base class's work.
void CareerLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (mCurrentScreenId == kCopCareerSelectScreen)
    {
        UpdateTitle(u"UI_TITLE_CAREER");
        InitialiseCopCareerSelect();
    }
    else if (mCurrentScreenId == kCareerSelectScreen)
    {
        UpdateTitle(u"UI_TITLE_CAREER");
        const auto layout = GetCurrentLayout();
        const zo::Color racer = LayoutLayerFactory::GetInstance()->GetRacerUIEntityColour();
        for (const char16_t* bar : {u"BAR_RACER", u"BAR_RACER_BG"})
        {
            // The tint goes to the sub-layout ClonedSubLayout returns, so each bar is cloned
            // before it is coloured. A page without one of the bars skips it.
            if (const auto copy = ClonedSubLayout(layout, bar))
                copy->SetColoredEntityColors(racer, 1);
        }
        layout->SetColoredEntityColor(u"STRING_RANK_RACER", racer);
        layout->SetColoredEntityColor(u"STRING_BOUNTY_TO_NEXT_RACER", racer);
        InitialiseCareerSelect();
    }
}

// The tip belongs to the page with both careers, so the cop page leaves early.
void CareerLayoutLayer::OnFinishedTransitionIn()
{
    if (mCurrentScreenId != kCareerSelectScreen)
        return;
    tips::PopUpTipManager* tips = tips::PopUpTipManager::GetInstance();
    if (tips->TUTORIAL_CHOOSECAREER_03.ShouldCheck())
        tips->TUTORIAL_CHOOSECAREER_03.Enqueue();
}

// Each handler captures this, so the layer has to outlive the buttons it creates. Both pages are
// bound in one pass whichever is current, and a page that is not loaded is passed over. Back
// buttons depend on the first-run flag as it stands at this moment; a later change of the flag
// adds none.
void CareerLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const gamedata::Options* options = FrontEnd::Options();
    // Missing options count as no first run, so the player keeps a way back.
    const bool firstRun = options && options->CareerChoicePending; // read once, here
    for (const int32_t id : {kCareerSelectScreen, kCopCareerSelectScreen})
    {
        const auto layout = GetLayout(id);
        if (!layout)
            continue;
        // On a first run no back handler exists at all; ShowBackButton hides the button's picture
        // separately when the page is entered.
        if (!firstRun)
        {
            if (const auto back = ClonedSubLayout(layout, u"UI_BUTTON_BACK"))
                AddButton(new LayoutButton(
                    back, u"BTN_BACK", [this] { return OnBackPressed(); }, sound::SoundLoader::GetUISoundBack()));
        }
        // The discs are the hub's purpose: bound whether or not a back button exists.
        if (id == kCareerSelectScreen)
        {
            AddButton(new LayoutButton(layout, u"DISC_COP", [this] { return OnCopCareerPressed(); },
                                       u"ui/unique/select_career/cop"));
            AddButton(new LayoutButton(layout, u"DISC_RACER", [this] { return OnRacerCareerPressed(); },
                                       u"ui/unique/select_career/racer"));
        }
        else if (const auto ok = ClonedSubLayout(layout, u"UI_BUTTON_OK"))
        {
            // The cop page offers one career, so its OK button shares the handler and the sound of
            // the cop disc on the other page.
            AddButton(new LayoutButton(ok, u"BTN_OK", [this] { return OnCopCareerPressed(); },
                                       u"ui/unique/select_career/cop"));
        }
    }
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    // The radial icons come from a layout held by LayoutData and not from either page. They are
    // bound last, so that the early return below costs just these icons and leaves the page
    // buttons in place.
    const auto shared = data ? data->GetLayout(u"UI_RADIAL_BUTTON") : nullptr;
    if (!shared)
        return;
    if (const auto icon = shared->GetEntity(u"ICON_STATS"))
        AddButton(new LayoutButton(icon, [this] { return OnStatsPressed(); }, u""));
    if (const auto icon = shared->GetEntity(u"ICON_CAR_SELECT"))
        AddButton(new LayoutButton(icon, [this] { return OnCarSelectPressed(); }, u""));
    if (const auto icon = shared->GetEntity(u"ICON_EVENT_SELECT"))
        AddButton(new LayoutButton(icon, [this] { return OnEventSelectPressed(); }, u""));
}

// The entity names and the interpolator are parameters so that one method serves both careers and
// both pages. The points select the current and the next rank, the two ranks give the texts, and
// their requirements give the target fill. The bar itself is drawn later, in UpdateCurrentScreen.
void CareerLayoutLayer::ShowCareer(int32_t career, const char16_t* rankText, const char16_t* bountyText,
                                   const char16_t* bar, Interpolator<float>& fill, bool withTotal)
{
    const auto layout = GetCurrentLayout();
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    // Without any of the three the texts and the bar target stay as they were.
    if (!layout || !progression || !description)
        return;
    // Points are kept as a float for the fraction in GetRankBarFill and turned back to an integer
    // for the rank lookups and the bounty text.
    const float points = float(progression->GetCareerPoints(gamedata::CareerType(career)));
    const auto& current = description->GetCurrentRank(gamedata::CareerType(career), int32_t(points));
    const auto next = description->GetNextRank(gamedata::CareerType(career), int32_t(points));
    // The current rank may be empty. The rank text is then left alone, and the bar below measures
    // from 0.
    if (current)
        layout->SetMutableText(rankText, Text(current->RankTitle));
    // Asked for by the cop page alone, which has room for the total beside the rank.
    if (withTotal)
        layout->SetMutableText(u"BOUNTY_TOTAL", general::ui::LocaleUtilities::GetBountyString(int32_t(points)));
    if (!next)
    {
        // At the top rank nothing is left to earn, so the text is cleared; otherwise the layout
        // would keep showing its earlier content.
        layout->SetMutableText(bountyText, zo::String());
    }
    else
    {
        zo::String text = Text(u"UI_BOUNTY_TO_NEXT");
        // The text has two placeholders: 0 takes the missing points, 1 the next rank's title. With
        // 1500 points and a next rank at 3000, placeholder 0 becomes the bounty string of 1500.
        zo::_internal::Replace(zo::FormatOptions::Default, text, 0,
                               general::ui::LocaleUtilities::GetBountyString(int32_t(float(next->CareerPointsRequired) - points)));
        zo::_internal::Replace(zo::FormatOptions::Default, text, 1, Text(next->RankTitle));
        layout->SetMutableText(bountyText, text);
    }
    // A layout without this bar leaves the interpolator untouched, so no target is set for
    // something that cannot be drawn.
    if (!layout->GetSubLayout(bar))
        return;
    const float target =
        GetRankBarFill(points, current ? current->CareerPointsRequired : 0, next ? next->CareerPointsRequired : 0, bool(next));
    // Unchanged points leave the bar where it is; a new hub moves it up from empty.
    fill.SetTargetValue(target, kBarMoveTime, InterpolationType::SmoothStep);
}

// In the normal case this shows the button and nothing else. On a first run it also replaces the
// factory's screen history, because the player may have arrived without passing the main menu.
void CareerLayoutLayer::ShowBackButton()
{
    const auto layout = GetCurrentLayout();
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending;
    if (!firstRun)
    {
        layout->SetEntityVisible(u"UI_BUTTON_BACK", true);
        return;
    }
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    // The order builds the history: clear first, then screen 16, then this page. Clearing later
    // would throw away the entries just made.
    factory.ClearScreenStack();
    factory.ChangedToScreen(16);
    factory.ChangedToScreen(mCurrentScreenId);
    // OnBackPressed goes to mPreviousScreenId, so it has to agree with the rebuilt stack.
    mPreviousScreenId = 16;
    layout->SetEntityVisible(u"UI_BUTTON_BACK", false);
    // InitialiseCareerSelect does not post this event on a first run, so posting it here sends it
    // once.
    if (mCurrentScreenId == kCareerSelectScreen)
        factory.PostEvent(TransitionToCareerEvent());
}

// Both bars get their targets before the back button and the camera are dealt with. The cop bar's
// interpolator is shared with the cop page, so its displayed fill carries over between the two.
void CareerLayoutLayer::InitialiseCareerSelect()
{
    ShowCareer(gamedata::kCareerCop, u"STRING_RANK_COP", u"STRING_BOUNTY_TO_NEXT_COP", u"BAR_COP", m_CopBar, false);
    ShowCareer(gamedata::kCareerRacer, u"STRING_RANK_RACER", u"STRING_BOUNTY_TO_NEXT_RACER", u"BAR_RACER", m_RacerBar,
               false);
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending;
    ShowBackButton();
    // The backdrop's career camera: a move from the main menu plays its own transition.
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    // Three cases: on a first run ShowBackButton has posted the event already; coming from screen
    // 16 it is not posted; from any other screen it is posted here.
    if (!firstRun && factory.mPreviousScreen != 16)
        factory.PostEvent(TransitionToCareerEvent());
}

// The racer bar's target is not touched here, since this page shows the cop career alone.
void CareerLayoutLayer::InitialiseCopCareerSelect()
{
    ShowCareer(gamedata::kCareerCop, u"STRING_RANK_COP", u"STRING_BOUNTY_TO_NEXT_COP", u"BAR_COP", m_CopBar, true);
    ShowBackButton();
}

// The pulse is a triangle, linear up and linear down. With a cycle of 1000, both 250 and 750 give
// 0.5, and 0.5 * 255 is cut to 127.
int32_t CareerLayoutLayer::GetGlowAlpha(int32_t cycleMilliseconds)
{
    const int32_t half = kGlowCycle / 2;
    // The clamp keeps the result within 0 to 255 for any argument, which matters because the
    // caller narrows it to 8 bits.
    const int32_t t = std::clamp(cycleMilliseconds, 0, kGlowCycle);
    const float pulse = t <= half ? float(t) / float(half) : float(kGlowCycle - t) / float(half);
    return int32_t(pulse * 255.0f);
}

// Creates the animated entities that InitializeAnimations and OnLayoutUpdate later look up. It
// walks all containers, because both pages need theirs whichever of them is current.
void CareerLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const zo::BaseRectangle<float> home{0.0f, 0.0f, screen.width, screen.height};
    for (const auto& [id, container] : mContainers)
    {
        const auto layout = container ? container->GetLayout() : nullptr;
        if (!layout || (id != kCareerSelectScreen && id != kCopCareerSelectScreen))
            continue;
        // The id is a structured binding, which a C++17 lambda cannot capture, so it is copied
        // into screenId. A null layout or a name the layout lacks is skipped without a message.
        const auto add = [&, screenId = id](const std::shared_ptr<zo::layout::Layout>& in,
                                            std::initializer_list<const char16_t*> names) {
            for (const char16_t* name : names)
                if (const auto entity = in ? in->GetEntity(name) : nullptr)
                    CreateAnimatedEntity(entity, home, screenId);
        };
        // Gives the layout inside a disc, or null, which add accepts as nothing to do.
        const auto disc = [&](const char16_t* name) {
            const auto sub = layout->GetSubLayout(name);
            return sub ? sub->referencedLayout : nullptr;
        };
        if (id == kCareerSelectScreen)
        {
            // The spinning parts turn on this screen's own copy of the cop disc.
            const auto copDisc = ClonedSubLayout(layout, u"DISC_COP");
            // The nested backing is cloned inside the disc's copy; the call is made for that
            // effect and its result is dropped. Both clones come before the add calls, so the
            // animated entities belong to the copies that are drawn.
            if (copDisc)
                ClonedSubLayout(copDisc, u"UI_DISC_BG");
            add(layout, {u"STRING_COP", u"STRING_RACER", u"STRING_RANK_COP", u"STRING_RANK_RACER",
                         u"STRING_BOUNTY_TO_NEXT_COP", u"STRING_BOUNTY_TO_NEXT_RACER", u"BAR_COP_BG", u"BAR_RACER_BG",
                         u"BAR_COP", u"BAR_RACER", u"DISC_COP"});
            add(copDisc, {u"DISC_STARS", u"DISC_LOGO", u"DISC_BG", u"UI_DISC_BG"});
            add(layout, {u"DISC_RACER"});
            add(disc(u"DISC_RACER"), {u"DISC_NUMBERS", u"DISC_LOGO", u"DISC_BG", u"UI_DISC_BG"});
        }
        else
        {
            add(layout, {u"DISC_COP"});
            add(disc(u"DISC_COP"), {u"DISC_STARS", u"DISC_LOGO", u"DISC_BG", u"UI_DISC_BG"});
            add(layout, {u"STRING_RANK_COP", u"STRING_BOUNTY_TO_NEXT_COP", u"BAR_COP_BG", u"BOUNTY_TOTAL",
                         u"TXT_BOUNTY_TOTAL", u"BAR_COP", u"COP_DESCRIPTION_BG", u"COP_DESCRIPTION"});
            AddBottomRightPageButton(u"UI_BUTTON_OK", u"BTN_OK", home, id);
        }
    }
}

// Chooses direction, fade and delay for each entity according to the screen state. It works on the
// current page, and each of the two pages has its own set of moves.
void CareerLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.0f);
    const auto layout = GetCurrentLayout();
    const auto container = GetCurrentContainer();
    if (!layout || !container)
        return;
    const bool in = mScreenState == ScreenState::TransitionIn;
    const bool out = mScreenState == ScreenState::TransitionOut;
    // Any state other than TransitionIn takes the fade-out flags.
    const int32_t fade = in ? kTransitionFadeIn : kTransitionFadeOut;
    const float d = mCommonDelay;
    if (mCurrentScreenId == kCareerSelectScreen)
    {
        // The cop side comes from and goes to the right, the racer side the left; discs and
        // titles lead on the way in and follow on the way out.
        const TransitionType cop = out ? TransitionType::OutToRight : TransitionType::InFromRight;
        const TransitionType racer = out ? TransitionType::OutToLeft : TransitionType::InFromLeft;
        // One table row per entity: cop selects the side it moves on, lead whether it belongs to
        // the discs and titles.
        struct Row
        {
            const char16_t* name;
            bool cop;
            bool lead;
        };
        const Row rows[] = {
            {u"DISC_COP", true, true},           {u"DISC_RACER", false, true},
            {u"STRING_COP", true, true},         {u"STRING_RACER", false, true},
            {u"STRING_RANK_COP", true, false},   {u"STRING_RANK_RACER", false, false},
            {u"STRING_BOUNTY_TO_NEXT_COP", true, false}, {u"STRING_BOUNTY_TO_NEXT_RACER", false, false},
            {u"BAR_COP_BG", true, false},        {u"BAR_RACER_BG", false, false},
            {u"BAR_COP", true, false},           {u"BAR_RACER", false, false},
        };
        for (const Row& row : rows)
        {
            // On the way in out is false, so the rows with lead false wait 0.25 longer; on the way
            // out the rows with lead true do. One comparison covers both directions.
            const float delay = (row.lead == out) ? d + 0.25f : d;
            AnimateEntity(layout->GetEntity(row.name), row.cop ? cop : racer, fade, delay, 0.0f);
        }
        return;
    }
    if (mCurrentScreenId != kCopCareerSelectScreen)
        return;
    // The cop page has no second side to mirror, so its texts and bar come up from below and go
    // down again.
    const TransitionType vertical = in ? TransitionType::InFromBottom : TransitionType::OutToBottom;
    for (const char16_t* name : {u"STRING_RANK_COP", u"STRING_BOUNTY_TO_NEXT_COP", u"TXT_BOUNTY_TOTAL", u"BOUNTY_TOTAL",
                                 u"BAR_COP_BG", u"BAR_COP"})
        AnimateEntity(layout->GetEntity(name), vertical, fade, d, 0.0f);
    // The disc comes in from the upper left and leaves that way.
    const auto disc = layout->GetEntity(u"DISC_COP");
    AnimateEntity(disc, TransitionType::Custom, fade, d, 0.0f);
    // Custom carries no direction of its own, so the positions are set by hand. In a state that is
    // neither in nor out they stay as they are.
    if (const auto animated = disc ? container->GetAnimatedEntity(disc) : nullptr)
    {
        if (in)
            animated->SetTargetPosition(-1.0f, -1.0f, 0.0f, 0.0f, InterpolationType::SmoothStep);
        else if (out)
            animated->SetTargetPosition(0.0f, 0.0f, -1.0f, -1.0f, InterpolationType::SmoothStep);
    }
    // A description never slid in stays out at the right; a shown one slides out there.
    const float from = m_CopDescriptionShown ? 0.0f : 1.0f;
    // Before the description has been shown it runs from 1 to 1 and so does not move. The move
    // from 1 to 0 that brings it in is started by UpdateCurrentScreen.
    for (const char16_t* name : {u"COP_DESCRIPTION_BG", u"COP_DESCRIPTION"})
    {
        const auto entity = layout->GetEntity(name);
        AnimateEntity(entity, TransitionType::Custom, fade, d, 0.0f);
        if (const auto animated = entity ? container->GetAnimatedEntity(entity) : nullptr)
            animated->SetTargetPosition(from, 0.0f, 1.0f, 0.0f, InterpolationType::SmoothStep);
    }
}

void CareerLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    // The state is read before the base class runs, since that call may change it. The description
    // below therefore waits for a frame that began with the page active.
    const ScreenState state = mScreenState;
    // A negative step counts as 0, because a negative remainder would leave the cycle's range.
    // Past the end the time wraps: 980 + 40 becomes 20.
    m_GlowPulse = (m_GlowPulse + std::max(step.m_Milliseconds, 0)) % kGlowCycle;
    const auto layout = GetCurrentLayout();
    // The glow sits two layouts deep, inside BTN_OK inside UI_BUTTON_OK. Each level may be
    // missing, and then no glow is touched.
    if (const auto ok = layout ? layout->GetSubLayout(u"UI_BUTTON_OK") : nullptr; ok && ok->referencedLayout)
    {
        const auto button = ok->referencedLayout->GetSubLayout(u"BTN_OK");
        auto* glow = button && button->referencedLayout
                         ? button->referencedLayout->GetEntity<zo::layout::AbstractColoredEntity>(u"BTN_WHITE_GLOW")
                         : nullptr;
        if (glow)
        {
            glow->visible = true;
            glow->SetAlpha(uint8_t(GetGlowAlpha(m_GlowPulse)));
        }
    }
    LayoutLayer::UpdateCurrentScreen(step);
    const gamedata::Options* options = FrontEnd::Options();
    const bool firstRun = options && options->CareerChoicePending;
    // The flag is set with the first slide and not reset by this class, so the description slides
    // in at most once per layer object.
    if (state == ScreenState::Active && firstRun && !m_CopDescriptionShown && mCurrentScreenId == kCopCareerSelectScreen)
    {
        m_CopDescriptionShown = true;
        const auto container = GetContainer(kCopCareerSelectScreen);
        for (const char16_t* name : {u"COP_DESCRIPTION_BG", u"COP_DESCRIPTION"})
        {
            const auto entity = layout ? layout->GetEntity(name) : nullptr;
            AnimateEntity(entity, TransitionType::Custom, kTransitionNoFlags, 0.0f, 0.0f);
            if (const auto animated = entity && container ? container->GetAnimatedEntity(entity) : nullptr)
                animated->SetTargetPosition(1.0f, 0.0f, 0.0f, 0.0f, InterpolationType::SmoothStep);
        }
    }
    // Both bars advance on each frame, even without a layout, so a move finishes on time whether
    // it is drawn or not.
    m_CopBar.AddTime(step.m_Milliseconds);
    m_RacerBar.AddTime(step.m_Milliseconds);
    if (layout && (mCurrentScreenId == kCareerSelectScreen || mCurrentScreenId == kCopCareerSelectScreen))
    {
        UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_COP"), m_CopBar.GetValue());
        UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_RACER"), m_RacerBar.GetValue());
    }
}

// Turns the disc parts of the current page. The rotation is advanced before the layout is checked,
// so the angle runs on while there is nothing to turn. The result is false in each case.
bool CareerLayoutLayer::OnLayoutUpdate(const zo::Timestep& step)
{
    if (m_DiscRotation.mElapsed >= m_DiscRotation.mDuration)
    {
        // A whole turn each time: the restart shows no jump.
        m_DiscRotation.mType = InterpolationType::Linear;
        m_DiscRotation.mElapsed = 0;
        m_DiscRotation.mDuration = kDiscTurnTime;
        m_DiscRotation.mStart = 0.0f;
        // This is minus two pi, one full turn. The factors for stars and numbers must stay whole
        // numbers: with 5 the stars end five full turns on, which looks like the start, while 2.5
        // would jump by half a turn at each restart.
        m_DiscRotation.mTarget = -6.2831855f;
    }
    m_DiscRotation.AddTime(step.m_Milliseconds);
    const float angle = m_DiscRotation.GetValue();
    const auto layout = GetCurrentLayout();
    const auto container = GetCurrentContainer();
    if (!layout || !container)
        return false;
    // Turns the named part by angle times factor and the disc's backing by the plain angle. Half
    // way through a turn the backing stands at minus pi and the stars at minus five pi. A page
    // without the disc is skipped.
    const auto spin = [&](const char16_t* discName, const char16_t* part, float factor) {
        const auto disc = layout->GetSubLayout(discName);
        if (!disc || !disc->referencedLayout)
            return;
        if (const auto animated = container->GetAnimatedEntity(disc->referencedLayout->GetEntity(part)))
            animated->SetAngle(angle * factor);
        if (const auto animated = container->GetAnimatedEntity(disc->referencedLayout->GetEntity(u"DISC_BG")))
            animated->SetAngle(angle);
    };
    spin(u"DISC_COP", u"DISC_STARS", m_DiscStarsSpin);
    spin(u"DISC_RACER", u"DISC_NUMBERS", m_DiscNumbersSpin);
    return false;
}

bool CareerLayoutLayer::OnBackPressed()
{
    TransitionToScreen(mPreviousScreenId);
    return true;
}

// Common end of both career handlers. It reports true even when no progression exists and no page
// is opened.
bool CareerLayoutLayer::ChooseCareer(int32_t career)
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // The first run ends with the choice itself, before the progression is checked.
    if (gamedata::Options* options = FrontEnd::Options())
        options->CareerChoicePending = false;
    if (!progression)
        return true;
    // The career is stored before the transition because the event layer reads the selected career
    // to load its tiers.
    progression->SetSelectedCareer(gamedata::CareerType(career));
    // The index belongs to the tier last selected in this career. A racer index of 2 opens screen
    // 14; an index outside the tiers falls back to the career's first page.
    const int32_t index = progression->GetTierIndexInCareer(progression->GetSelectedTierID(gamedata::CareerType(career)));
    TransitionToScreen(EventSelectLayoutLayer::GetEventSelectScreen(index, career));
    return true;
}

bool CareerLayoutLayer::OnCopCareerPressed()
{
    return ChooseCareer(gamedata::kCareerCop);
}

bool CareerLayoutLayer::OnRacerCareerPressed()
{
    return ChooseCareer(gamedata::kCareerRacer);
}

bool CareerLayoutLayer::OnStatsPressed()
{
    TransitionToScreen(21);
    return true;
}

bool CareerLayoutLayer::OnEventSelectPressed()
{
    // The tier select page of the selected career, a page of the event selection layer.
    TransitionToScreen(EventSelectLayoutLayer::kTierSelectScreen);
    return true;
}

} // namespace ui
} // namespace velmor
