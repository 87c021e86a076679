// The tier select page and the tier strip on a racer career of three tiers, the pages'
// transitions, and the career hub's moving parts.

#include "MenuTestSupport.h"
#include "ThreeTierCareer.h"

#include "velmor/ui/AnimatedEntity.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

namespace menutest {
namespace {

using velmor::event::Rating;
using velmor::gamedata::kCareerCop;
using velmor::gamedata::kCareerRacer;

std::string TextOf(const zo::layout::Layout& layout, const char16_t* name)
{
    auto* text = layout.GetEntity<zo::layout::MutableText>(name);
    return text ? zo::StringToStdString(text->GetText()) : std::string("<none>");
}

std::string Localised(const char16_t* id)
{
    return zo::StringToStdString(zo::TextManager::GetInstance()->GetString(id));
}

class TierSelectTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        Options().CareerChoicePending = false;
        Progression().SetSelectedCareer(kCareerRacer);
    }
    // From the hub's event icon to the tier select page, settled.
    EventSelectLayoutLayer* OpenTierSelect()
    {
        auto hub = Show(17);
        EXPECT_TRUE(Settle(17));
        dynamic_cast<CareerLayoutLayer*>(hub.get())->OnEventSelectPressed();
        EXPECT_TRUE(Settle(EventSelectLayoutLayer::kTierSelectScreen));
        return TopAs<EventSelectLayoutLayer>();
    }
    // Frames until the top screen has just started its transition in or out.
    bool UntilState(ScreenState state, int32_t screenId)
    {
        for (int i = 0; i < 312; ++i)
        {
            if (Top() && Top()->GetCurrentScreenId() == screenId && Top()->GetScreenState() == state)
                return true;
            Frame();
        }
        return false;
    }
    // The animated entity of a named entity of the top page.
    const velmor::ui::AnimatedEntity* Animated(const zo::String& name) const
    {
        const auto entity = Top()->GetCurrentLayout()->GetEntity(name);
        const auto container = Top()->GetCurrentContainer();
        return entity && container ? container->GetAnimatedEntity(entity).get() : nullptr;
    }
    ::testing::AssertionResult Starts(const zo::String& name, TransitionType type, int delay) const
    {
        const auto* animated = Animated(name);
        if (!animated)
            return ::testing::AssertionFailure() << zo::StringToStdString(name) << " is not animated";
        if (animated->mType != type || animated->mDelay.mDuration != delay)
            return ::testing::AssertionFailure() << zo::StringToStdString(name) << ": type " << int(animated->mType)
                                                 << " after " << animated->mDelay.mDuration << " ms";
        return ::testing::AssertionSuccess();
    }
};

// The page sums the career up: rank and bounty with the bar towards the next rank, a marker
// per event of each tier with its stars or lock, and a button per tier; rows the career does
// not have are hidden. A locked tier's button only plays the locked sound; an open one leads
// to its page, where the strip draws the three tiers.
TEST_F(TierSelectTest, TheTierSelectPageSumsUpAThreeTierCareer)
{
    AddThirdRacerTier(*data, 4);
    Progression().SetEventRating(u"racer_e01_coast_roadrace", Rating::Gold);
    Progression().SetCareerPoints(125000, kCareerRacer);
    Progression().UpdateProgression();
    auto* page = OpenTierSelect();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTierIndex(), -1);
    const zo::layout::Layout& layout = *page->GetCurrentLayout();
    EXPECT_EQ(TextOf(layout, u"CAREER"), Localised(u"UI_RACER"));
    EXPECT_EQ(TextOf(layout, u"PROGRESS_CURRENT"), zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(125000)));
    EXPECT_NE(TextOf(layout, u"PROGRESS_NEXT"), "");
    Run(600);
    EXPECT_FLOAT_EQ(page->GetProgressBarFill().GetValue(), 0.5f);

    struct Marker
    {
        const char16_t* name;
        bool shown;
        bool unlocked;
        int fullStars;
    };
    const Marker markers[] = {
        {u"BTN_T1_C1", true, true, 3},   // gold
        {u"BTN_T1_C2", true, true, 0},   // open, not yet raced
        {u"BTN_T1_M1", true, false, 0},  // locked
        {u"BTN_T1_M2", false, false, 0}, // the first tier has three events
        {u"BTN_T3_M2", true, false, 0},  // the third tier's fourth event
        {u"BTN_T4_C1", false, false, 0}, // no fourth tier
    };
    for (const Marker& m : markers)
    {
        SCOPED_TRACE(zo::StringToStdString(m.name));
        const auto marker = layout.GetSubLayout(m.name);
        ASSERT_TRUE(marker && marker->referencedLayout);
        EXPECT_EQ(marker->visible, m.shown);
        if (!m.shown)
            continue;
        const zo::layout::Layout& inside = *marker->referencedLayout;
        EXPECT_EQ(inside.GetEntity(u"MARKER_EVENT")->visible, m.unlocked);
        EXPECT_EQ(inside.GetEntity(u"ICON_LOCKED_SMALL")->visible, !m.unlocked);
        EXPECT_EQ(inside.GetEntity(u"STAR_EMPTY_1")->visible, m.unlocked);
        int full = 0;
        for (const char16_t* star : {u"STAR_FULL_1", u"STAR_FULL_2", u"STAR_FULL_3"})
            full += inside.GetEntity(star)->visible;
        EXPECT_EQ(full, m.fullStars);
    }

    const bool tierOpen[] = {true, false, false};
    for (int t = 0; t < 3; ++t)
    {
        SCOPED_TRACE(t);
        const auto look = layout.GetSubLayout(zo::StringFromCString(("UI_BUTTON_EVENT_TIER" + std::to_string(t + 1)).c_str()));
        const auto holder = layout.GetSubLayout(zo::StringFromCString(("BTN_TIER" + std::to_string(t + 1)).c_str()));
        ASSERT_TRUE(look && holder);
        EXPECT_TRUE(look->visible);
        EXPECT_EQ(look->referencedLayout->GetEntity(u"BTN_TIER_LOCKED")->visible, !tierOpen[t]);
        EXPECT_EQ(holder->referencedLayout->GetEntity(u"ICON_PLAY")->visible, tierOpen[t]);
        EXPECT_EQ(holder->referencedLayout->GetEntity(u"ICON_LOCKED")->visible, !tierOpen[t]);
        EXPECT_NE(TextOf(*look->referencedLayout, u"TEXT_TIER"), "");
    }
    EXPECT_FALSE(layout.GetEntity(u"UI_BUTTON_EVENT_TIER4")->visible);

    Tap(u"UI_BUTTON_EVENT_TIER3"); // locked
    Run(300);
    EXPECT_EQ(page->GetCurrentScreenId(), EventSelectLayoutLayer::kTierSelectScreen);
    EXPECT_EQ(page->GetScreenState(), ScreenState::Active);
    Tap(u"UI_BUTTON_EVENT_TIER1");
    ASSERT_TRUE(Settle(12));
    EXPECT_EQ(page->GetTierIndex(), 0);
    ASSERT_EQ(page->GetTierIds().size(), 3u);
    const auto strip = page->GetCurrentLayout()->GetSubLayout(u"UI_BUTTON_TIER_SELECT")->referencedLayout;
    const auto third = strip->GetSubLayout(u"BTN_TIER_3")->referencedLayout;
    EXPECT_TRUE(third->GetEntity(u"ICON_LOCKED")->visible) << "the third tier is drawn locked";
    EXPECT_FALSE(third->GetEntity(u"ICON_TIER_3")->visible);
    // A career of three tiers shows three buttons: a fourth would lead nowhere.
    for (const char16_t* button : {u"BTN_TIER_1", u"BTN_TIER_2", u"BTN_TIER_3"})
        EXPECT_TRUE(strip->GetEntity(button)->visible) << zo::StringToStdString(button);
    EXPECT_FALSE(strip->GetEntity(u"BTN_TIER_4")->visible) << "the button of a tier the career does not have";
}

// Points exactly at the top rank's threshold fill the bar; entering again with the same points
// does not restart it. Leaving the page sends it back to empty.
TEST_F(TierSelectTest, TheRankBarRestartsOnlyForNewPoints)
{
    const auto next = Description().GetNextRank(kCareerRacer, 0);
    ASSERT_TRUE(next);
    Progression().SetCareerPoints(uint32_t(next->CareerPointsRequired), kCareerRacer);
    auto* page = OpenTierSelect();
    ASSERT_NE(page, nullptr);
    Run(600);
    EXPECT_FLOAT_EQ(page->GetProgressBarFill().GetValue(), 1.0f) << "the top rank";
    EXPECT_EQ(TextOf(*page->GetCurrentLayout(), u"PROGRESS_NEXT"), "");
    page->InitializeTierSelect();
    EXPECT_EQ(page->GetProgressBarFill().mElapsed, page->GetProgressBarFill().mDuration) << "not restarted";
    page->OnTierSelectPressed(0);
    Run(600);
    EXPECT_FLOAT_EQ(page->GetProgressBarFill().GetValue(), 0.0f);
}

// The transitions' slides and start delays at T = 500 ms: the tier columns of the select page
// one after another, the markers dropping in, the strip staying put between two tier pages.
TEST_F(TierSelectTest, PageTransitionsByTheirDelays)
{
    AddThirdRacerTier(*data, 0);
    auto hub = Show(17);
    ASSERT_TRUE(Settle(17));
    dynamic_cast<CareerLayoutLayer*>(hub.get())->OnEventSelectPressed();
    ASSERT_TRUE(UntilState(ScreenState::TransitionIn, EventSelectLayoutLayer::kTierSelectScreen));
    EXPECT_TRUE(Starts(u"BTN_TIER1", TransitionType::InFromRight, 225));
    EXPECT_TRUE(Starts(u"BTN_TIER4", TransitionType::InFromRight, 450));
    EXPECT_TRUE(Starts(u"BTN_T4_M2", TransitionType::InFromRight, 450));
    EXPECT_TRUE(Starts(u"RANK", TransitionType::InFromLeft, 150));
    ASSERT_TRUE(Settle(EventSelectLayoutLayer::kTierSelectScreen));

    auto* page = TopAs<EventSelectLayoutLayer>();
    page->OnTierSelectPressed(0);
    ASSERT_EQ(page->GetScreenState(), ScreenState::TransitionOut);
    EXPECT_TRUE(Starts(u"BTN_TIER4", TransitionType::OutToRight, 225)) << "the last tier leaves first";
    EXPECT_TRUE(Starts(u"BTN_TIER1", TransitionType::OutToRight, 450));

    ASSERT_TRUE(UntilState(ScreenState::TransitionIn, 12));
    const int markerStarts[] = {225, 300, 375, 450, 525, 599};
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(Starts(zo::StringFromCString(("EVENT_0" + std::to_string(k + 1)).c_str()),
                           TransitionType::InFromTop, markerStarts[k]));
    EXPECT_TRUE(Starts(u"BTN_TIER_1", TransitionType::InFromRight, 225)) << "the strip comes in from the select page";
    ASSERT_TRUE(Settle(12));

    page->OnTierPressed(1);
    ASSERT_EQ(page->GetScreenState(), ScreenState::TransitionOut);
    EXPECT_TRUE(Starts(u"BTN_TIER_1", TransitionType::None, 450)) << "the strip stays between tier pages";
    EXPECT_TRUE(Starts(u"EVENT_01", TransitionType::OutToTop, 0)) << "the markers leave together";
    EXPECT_TRUE(Starts(u"EVENT_06", TransitionType::OutToTop, 0));
    ASSERT_TRUE(UntilState(ScreenState::TransitionIn, 13));
    EXPECT_TRUE(Starts(u"BTN_TIER_2", TransitionType::None, 300));
    EXPECT_TRUE(Starts(u"EVENT_07", TransitionType::InFromTop, 225));
    ASSERT_TRUE(Settle(13));

    page->OnCareerPressed(); // in place: the strip slides out and back in
    ASSERT_EQ(page->GetScreenState(), ScreenState::TransitionOut);
    EXPECT_TRUE(Starts(u"BTN_TIER_1", TransitionType::OutToRight, 450));
}

// Lifting the finger on another tier's strip button lets the current tier's button go; on the
// current tier's own button nothing changes.
TEST_F(TierSelectTest, ReleasingOnAnotherTierLetsTheCurrentButtonGo)
{
    AddThirdRacerTier(*data, 0);
    Show(12);
    ASSERT_TRUE(Settle(12));
    auto* page = TopAs<EventSelectLayoutLayer>();
    const auto layout = page->GetCurrentLayout();
    const auto strip = layout->GetSubLayout(u"UI_BUTTON_TIER_SELECT");
    const auto fill = [&] {
        return strip->referencedLayout->GetSubLayout(u"BTN_TIER_1")
            ->referencedLayout->GetEntity<zo::layout::AbstractColoredEntity>(u"BTN_WHITE_FILL")
            ->color.GetARGB();
    };
    const uint32_t selected = fill();
    ASSERT_NE(selected, 0xFF000000u);
    const auto centre = [&](const char16_t* button) {
        const auto r = layout->GetEntityRect(u"UI_BUTTON_TIER_SELECT", 0, 0, 1136, 640);
        const auto b = strip->referencedLayout->GetEntityRect(button, r.x, r.y, r.width, r.height);
        return zo::PointerReleaseEvent(int(b.x + b.width / 2), int(b.y + b.height / 2), 1);
    };
    const auto own = centre(u"BTN_TIER_1");
    page->OnPointerRelease(&own);
    EXPECT_EQ(fill(), selected);
    const auto other = centre(u"BTN_TIER_3");
    page->OnPointerRelease(&other);
    EXPECT_EQ(fill(), 0xFF000000u);
}

// ---- career hub ----------------------------------------------------------------------------

TEST(CareerHubRules, GlowPulse)
{
    const std::pair<int, int> cases[] = {{0, 0}, {250, 127}, {500, 255}, {750, 127}, {1000, 0}};
    for (const auto& [ms, alpha] : cases)
        EXPECT_EQ(CareerLayoutLayer::GetGlowAlpha(ms), alpha) << ms << " ms";
}

// The discs turn once in 30 s and start the next turn from the same place; on a first run the
// cop page's description slides in once the page is up, and never without the flag.
TEST_F(TierSelectTest, TheHubsDiscsTurnAndTheFirstRunDescriptionSlidesIn)
{
    auto hub = Show(17);
    ASSERT_TRUE(Settle(17));
    auto* career = dynamic_cast<CareerLayoutLayer*>(hub.get());
    // 16 ms a frame: a turn is 2 pi in 30 s; the frame that reaches the end holds the angle
    // at -2 pi and the next starts the new turn, so no frame jumps.
    constexpr float kTurn = 6.2831855f;
    constexpr float kStep = kTurn * 16.0f / 30000.0f;
    float last = career->GetDiscAngle();
    int turns = 0;
    for (int i = 0; i < 1900; ++i)
    {
        Frame();
        float change = career->GetDiscAngle() - last;
        if (change > kTurn / 2)
        {
            change -= kTurn;
            ++turns;
        }
        ASSERT_LE(change, 0.0f) << "frame " << i;
        ASSERT_GE(change, -kStep - 1e-4f) << "frame " << i;
        last = career->GetDiscAngle();
    }
    EXPECT_EQ(turns, 1) << "a new turn within 30.4 s";
    EXPECT_FALSE(career->IsCopDescriptionShown());
    stack.Clear();

    Options().CareerChoicePending = true;
    auto cop = Show(18);
    ASSERT_TRUE(Settle(18));
    Frame();
    EXPECT_TRUE(dynamic_cast<CareerLayoutLayer*>(cop.get())->IsCopDescriptionShown());
    Run(600);
    EXPECT_FLOAT_EQ(cop->GetCurrentLayout()->GetEntity(u"COP_DESCRIPTION")->GetAnchorOffsetX(), 0.0f) << "in view";
}

} // namespace
} // namespace menutest
