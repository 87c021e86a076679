// The front-end screens on the sample data: terms acceptance, the main menu, the career hub,
// the event pages and details, and the pop-up tips.

#include "MenuTestSupport.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/ui/RadialMenu.h"
#include "velmor/ui/menus/ActiveAcceptenceLayoutLayer.h"
#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/MainMenuLayoutLayer.h"
#include "velmor/ui/menus/PopupTipLayoutLayer.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

#include <thread>

namespace menutest {
namespace {

using velmor::gamedata::kCareerCop;
using velmor::gamedata::kCareerRacer;

std::string TextOf(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
{
    auto* text = layout->GetEntity<zo::layout::MutableText>(name);
    return text ? zo::StringToStdString(text->GetText()) : std::string("<none>");
}

// ---- terms ---------------------------------------------------------------------------------

// Acceptance is recorded when the screen leaves after Accept, and only then: a stack cleared
// under the screen while it slides in records nothing.
TEST_F(MenuTest, TermsAreAcceptedOnlyByTheAcceptButton)
{
    ASSERT_TRUE(Show(62));
    Frame();
    stack.Clear(); // mid-slide
    EXPECT_FALSE(Options().AASAccepted.GetValue());

    auto terms = Show(62);
    ASSERT_TRUE(Settle(62));
    EXPECT_EQ(TextOf(terms->GetCurrentLayout(), u"LICENSE_TXT"),
              "By tapping Accept you agree to the Terms of Service and the Privacy Policy.");
    Tap(u"BTN_ACCEPT");
    Frame();
    EXPECT_FALSE(Options().AASAccepted.GetValue()) << "not before the screen has left";
    Run(1500);
    EXPECT_TRUE(stack.GetLayers().empty());
    EXPECT_TRUE(Options().AASAccepted.GetValue());
    Restart();
    EXPECT_TRUE(Options().AASAccepted.GetValue()) << "written to the save game";
}

// The legal pages open in the player's language, as often as asked; a language without pages
// opens nothing.
TEST_F(MenuTest, LegalPagesOpenTheLanguagesAddress)
{
    Options().Locale.SetValue(general::ui::LocaleUtilities::kLocaleGerman);
    Show(62);
    ASSERT_TRUE(Settle(62));
    Tap(u"BTN_LICENSE");
    Tap(u"BTN_PRIVACY");
    Tap(u"BTN_LICENSE");
    const std::vector<std::string> expected{zo::StringToStdString(general::ui::LocaleUtilities::GetEULAURL(3)),
                                            zo::StringToStdString(general::ui::LocaleUtilities::GetPrivacyPolicyURL(3)),
                                            zo::StringToStdString(general::ui::LocaleUtilities::GetEULAURL(3))};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(Top()->GetScreenState(), ScreenState::Active);

    opened.clear();
    Options().Locale.SetValue(general::ui::LocaleUtilities::kLocaleNone);
    Tap(u"BTN_PRIVACY");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(FrontEnd::LaunchUrl(zo::String()));
}

// ---- main menu -----------------------------------------------------------------------------

TEST_F(MenuTest, TheMainMenuPutsTheScreenCameFromInFrontAndItsTickerLoops)
{
    factory.ChangedToScreen(29); // back from the options' second page
    auto menu = Show(16);
    auto* main = dynamic_cast<MainMenuLayoutLayer*>(menu.get());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetRadialMenu()->GetFrontIndex(), 3);
    ASSERT_TRUE(Settle(16));
    const auto ticker = menu->GetCurrentLayout()->GetSubLayout(u"TICKER");
    ASSERT_TRUE(ticker);
    EXPECT_EQ(TextOf(ticker->referencedLayout, u"TXT_TICKER"), "Offline: connect to the internet for the latest news.");
    EXPECT_EQ(main->GetTickerIndex(), 0);
    EXPECT_GE(events.Count(kTransitionToMainMenuEventId), 1u) << "asks the backdrop for its menu loop";
}

TEST_F(MenuTest, TheRadialMenuOpensTheCareerHub)
{
    Show(16);
    ASSERT_TRUE(Settle(16));
    auto* main = TopAs<MainMenuLayoutLayer>();
    Tap(u"RADIAL_CENTRE");
    Frame();
    EXPECT_TRUE(main->IsAnimating());
    ASSERT_TRUE(Settle(17));
    EXPECT_TRUE(TopAs<CareerLayoutLayer>());
    EXPECT_EQ(factory.GetScreenStack(), (std::vector<int32_t>{16, 17}));
}

// ---- career hub ----------------------------------------------------------------------------

TEST_F(MenuTest, OnFirstRunTheHubHasNoWayBackAndADiscOpensItsCareer)
{
    Options().CareerChoicePending = true;
    factory.ChangedToScreen(43); // a quit from the tutorial's pause screen
    auto hub = Show(17);
    ASSERT_TRUE(Settle(17));
    EXPECT_EQ(factory.GetScreenStack(), (std::vector<int32_t>{16, 17}));
    EXPECT_FALSE(hub->GetCurrentLayout()->GetEntity(u"UI_BUTTON_BACK")->visible);
    EXPECT_EQ(events.Count(kTransitionToCareerEventId), 1u);
    EXPECT_EQ(TextOf(hub->GetCurrentLayout(), u"STRING_RANK_RACER"), "Rookie");
    Tap(u"DISC_RACER");
    EXPECT_FALSE(Options().CareerChoicePending);
    ASSERT_TRUE(Settle(12));
    EXPECT_EQ(Progression().GetSelectedCareer(), kCareerRacer);
    EXPECT_TRUE(TopAs<EventSelectLayoutLayer>());
}

TEST_F(MenuTest, TheHubsBarsFollowTheRankAndItsEventIconOpensTheTierSelectPage)
{
    Options().CareerChoicePending = false; // a returning player
    Progression().SetCareerPoints(125000, kCareerCop);
    auto hub = Show(17);
    ASSERT_TRUE(Settle(17));
    Run(600);
    auto* career = dynamic_cast<CareerLayoutLayer*>(hub.get());
    EXPECT_FLOAT_EQ(career->GetCopBar().GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(career->GetRacerBar().GetValue(), 0.0f);
    EXPECT_TRUE(hub->GetCurrentLayout()->GetEntity(u"UI_BUTTON_BACK")->visible);
    Progression().SetSelectedCareer(kCareerCop);
    career->OnEventSelectPressed();
    ASSERT_TRUE(Settle(EventSelectLayoutLayer::kTierSelectScreen)) << "the cop career's tier select page";
    Tap(u"UI_BUTTON_EVENT_TIER1");
    ASSERT_TRUE(Settle(8)) << "its first tier's page";
}

// ---- event pages ---------------------------------------------------------------------------

// The sample careers have two tiers: the strip draws two buttons, a tier switch and a career
// switch keep every index inside the lists, and a locked event only plays its sound and tip.
TEST_F(MenuTest, EventPagesOnTwoTiers)
{
    Progression().SetSelectedCareer(kCareerRacer);
    Show(12);
    ASSERT_TRUE(Settle(12));
    auto* page = TopAs<EventSelectLayoutLayer>();
    EXPECT_EQ(page->GetTierIds().size(), 2u);
    EXPECT_EQ(page->GetEventIndex(), 0) << "the first unplayed event";
    Tap(u"BTN_TIER_1"); // every event redraws the strip
    Frame();

    ShowTips(true);
    page->OnEventPressed(2); // locked until two events are done
    EXPECT_EQ(page->GetEventIndex(), 2);
    velmor::tips::PopUpTipManager* tips = velmor::tips::PopUpTipManager::GetInstance();
    EXPECT_EQ(tips->CurrentTip, &tips->TUTORIAL_EVENT_LOCKED);
    ShowTips(false);
    ASSERT_TRUE(Settle(58));
    stack.OnEvent(zo::PointerPressEvent(10, 10, 1));
    stack.OnEvent(zo::PointerReleaseEvent(10, 10, 1));
    Run(1000);
    EXPECT_EQ(Top(), page) << "the tip has gone";

    page->OnTierPressed(1); // a locked tier
    ASSERT_TRUE(Settle(13));
    EXPECT_EQ(page->GetEventIndex(), -1);
    EXPECT_FALSE(page->GetCurrentLayout()->GetEntity(u"UI_BUTTON_EVENT_SELECT")->visible);
    page->OnEventPressed(0);
    EXPECT_EQ(page->GetEventIndex(), -1) << "markers of a locked tier do nothing";
    EXPECT_FALSE(page->OnCarPressed());
    page->TransitionToScreen(7); // the details of no event: an empty page
    ASSERT_TRUE(Settle(7));
    EXPECT_EQ(TextOf(page->GetCurrentLayout(), u"EVENT_DECRIPTION"), "");
    EXPECT_FALSE(page->OnAcceptPressed()) << "no event to start";
    EXPECT_FALSE(page->IsEventLoading());

    page->OnBackPressed();
    ASSERT_TRUE(Settle(13));
    page->OnCareerPressed(); // the cop career has only its first tier open
    ASSERT_TRUE(Settle(8));
    EXPECT_EQ(page->GetTierIndex(), 0);
    EXPECT_EQ(Progression().GetSelectedCareer(), kCareerCop);
}

// Built on a loader thread, the screen leaves the progression alone; on the main thread it
// takes the new events and tiers and clears only those: new ranks and cars stay for their
// screens.
// Each event page's roads and markers stay on its map at the screen widths the game runs at:
// the map narrows with the screen, the event's details beside it do not.
TEST_F(MenuTest, EventPagesKeepTheirRoadsAndMarkersOnTheMapAtEveryWidth)
{
    const char16_t* pages[] = {u"UI_EVENT_SELECT_COP_1",   u"UI_EVENT_SELECT_COP_2",   u"UI_EVENT_SELECT_COP_3",
                               u"UI_EVENT_SELECT_COP_4",   u"UI_EVENT_SELECT_RACER_1", u"UI_EVENT_SELECT_RACER_2",
                               u"UI_EVENT_SELECT_RACER_3", u"UI_EVENT_SELECT_RACER_4"};
    for (const float width : {960.0f, 1136.0f})
    {
        for (const char16_t* page : pages)
        {
            const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(page);
            ASSERT_TRUE(layout) << zo::StringToStdString(page);
            const auto map = layout->GetEntityRect(u"EVENT_MAP", 0.0f, 0.0f, width, 640.0f);
            int placed = 0;
            for (const auto& entity : layout->GetEntities())
            {
                const std::string name = zo::StringToStdString(entity->GetId());
                const bool marker = name.size() > 6 && name.rfind("EVENT_", 0) == 0 &&
                                    std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
                if (!marker && name.rfind("MAP_ROAD_", 0) != 0)
                    continue;
                ++placed;
                const auto r = layout->GetEntityRect(entity->GetId(), 0.0f, 0.0f, width, 640.0f);
                EXPECT_GE(r.x, map.x - 0.5f) << name << " of " << zo::StringToStdString(page) << " at " << width;
                EXPECT_LE(r.x + r.width, map.x + map.width + 0.5f)
                    << name << " of " << zo::StringToStdString(page) << " at " << width;
            }
            EXPECT_GE(placed, 6) << zo::StringToStdString(page);
        }
    }
}

// The options pages' rows stay between the page arrows at the screen widths the game runs at:
// on a narrow screen the arrows covered the rows' labels and switches.
TEST_F(MenuTest, OptionsRowsStayClearOfThePageArrowsAtEveryWidth)
{
    for (const float width : {960.0f, 1136.0f})
    {
        for (const char16_t* page :
             {u"UI_OPTIONS_1", u"UI_OPTIONS_2", u"HUD_PAUSE_OPTIONS_1", u"HUD_PAUSE_OPTIONS_2"})
        {
            const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(page);
            ASSERT_TRUE(layout) << zo::StringToStdString(page);
            const auto left = layout->GetEntityRect(u"HLP_LEFT", 0.0f, 0.0f, width, 640.0f);
            const auto right = layout->GetEntityRect(u"HLP_RIGHT", 0.0f, 0.0f, width, 640.0f);
            int rows = 0;
            for (const auto& entity : layout->GetEntities())
            {
                const std::string name = zo::StringToStdString(entity->GetId());
                if (name.rfind("BG_BTN_", 0) != 0)
                    continue;
                ++rows;
                const auto r = layout->GetEntityRect(entity->GetId(), 0.0f, 0.0f, width, 640.0f);
                EXPECT_GE(r.x, left.x + left.width) << name << " of " << zo::StringToStdString(page) << " at " << width;
                EXPECT_LE(r.x + r.width, right.x) << name << " of " << zo::StringToStdString(page) << " at " << width;
            }
            EXPECT_GE(rows, 3) << zo::StringToStdString(page);
        }
    }
}

TEST_F(MenuTest, TheLastRacesUnlocksAreTakenOverOnTheMainThread)
{
    Progression().SetCareerPoints(300000, kCareerRacer);
    Progression().UpdateProgression();
    ASSERT_TRUE(Progression().HasNewUnlocks(velmor::gamedata::kProgressionRanks));
    const bool newEvents = Progression().HasNewUnlocks(velmor::gamedata::kProgressionEvents);
    std::thread loader([] { LayoutLayerFactory::GetInstance()->PreloadEventSelect(); });
    loader.join();
    EXPECT_EQ(Progression().HasNewUnlocks(velmor::gamedata::kProgressionEvents), newEvents);
    Progression().SetSelectedCareer(kCareerRacer);
    Show(13);
    EXPECT_FALSE(Progression().HasNewUnlocks(velmor::gamedata::kProgressionEvents));
    EXPECT_FALSE(Progression().HasNewUnlocks(velmor::gamedata::kProgressionTiers));
    EXPECT_TRUE(Progression().HasNewUnlocks(velmor::gamedata::kProgressionRanks));
}

// What the last race unlocked flips from locked to unlocked before the page takes input: a
// new event's marker, and a new tier's button, after which the page moves to that tier.
TEST_F(MenuTest, NewUnlocksFlipBeforeThePageTakesInput)
{
    using velmor::event::Rating;
    Options().CareerChoicePending = false;
    Progression().SetSelectedCareer(kCareerRacer);
    Progression().SetEventRating(u"racer_e01_coast_roadrace", Rating::Bronze);
    Progression().SetEventRating(u"racer_e02_desert_timeattack", Rating::Bronze);
    Progression().UpdateProgression();
    ASSERT_TRUE(Progression().IsEventUnlocked(u"racer_e03_mountain_eliminator"));
    Show(12);
    auto* page = TopAs<EventSelectLayoutLayer>();
    ASSERT_EQ(page->GetEventUnlocks().size(), 1u);
    EXPECT_EQ(zo::StringToStdString(page->GetEventUnlocks()[0].m_EntityId), "EVENT_03");
    const auto marker = page->GetCurrentLayout()->GetSubLayout(u"EVENT_03")->referencedLayout;
    EXPECT_TRUE(marker->GetEntity(u"MARKER_EVENT_LOCKED")->visible) << "drawn locked until it flips";
    ASSERT_TRUE(Settle(12));
    EXPECT_TRUE(page->GetEventUnlocks().empty());
    EXPECT_TRUE(marker->GetEntity(u"MARKER_EVENT")->visible);
    EXPECT_FALSE(marker->GetEntity(u"MARKER_EVENT_LOCKED")->visible);
    EXPECT_EQ(page->GetEventIndex(), 2) << "the new event is chosen";

    stack.Clear();
    factory.ReleaseEventSelect();
    // The second tier asks for all three at silver.
    for (const char16_t* id : {u"racer_e01_coast_roadrace", u"racer_e02_desert_timeattack", u"racer_e03_mountain_eliminator"})
        Progression().SetEventRating(id, Rating::Silver);
    Progression().UpdateProgression();
    ASSERT_TRUE(Progression().IsTierUnlocked(u"racer_tier_02"));
    Show(12);
    page = TopAs<EventSelectLayoutLayer>();
    EXPECT_EQ(page->GetTierUnlocks().size(), 1u);
    ASSERT_TRUE(Settle(13)) << "the new tier's page once its button has flipped";
    EXPECT_TRUE(page->GetTierUnlocks().empty());
    EXPECT_EQ(page->GetTierIndex(), 1);
}

// The details page shows the event with each star's bounty; OK saves and starts it.
TEST_F(MenuTest, TheDetailsPageStartsTheChosenEvent)
{
    std::vector<std::string> started;
    velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(
        [&](const velmor::gamedata::TierDescriptionComponent::RaceHandle& race, bool) {
            started.push_back(zo::StringToStdString(race->EventID));
        });
    Progression().SetSelectedCareer(kCareerRacer);
    Progression().SetEventRating(u"racer_e01_coast_roadrace", velmor::event::Rating::Silver);
    Show(12);
    ASSERT_TRUE(Settle(12));
    auto* page = TopAs<EventSelectLayoutLayer>();
    page->OnEventPressed(0);
    page->OnAcceptPressed();
    ASSERT_TRUE(Settle(7));
    const auto layout = page->GetCurrentLayout();
    EXPECT_EQ(TextOf(layout, u"EVENT"), "Road Race");
    EXPECT_EQ(TextOf(layout, u"STAR_UNLOCK_1"), "10,000 - Finish 3rd");
    EXPECT_EQ(TextOf(layout, u"STAR_UNLOCK_2"), "25,000 - Finish 2nd");
    EXPECT_EQ(TextOf(layout, u"STAR_UNLOCK_3"), "100,000 - Finish 1st");
    EXPECT_TRUE(page->OnAcceptPressed());
    EXPECT_TRUE(page->IsEventLoading());
    EXPECT_EQ(started, std::vector<std::string>{"racer_e01_coast_roadrace"});
    velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(nullptr);
}

// Every star of every career event says what earns it: the timed and counted modes read their
// targets from the mode description beside the event's race description (a page reading
// "20,000 - " leaves the player guessing).
TEST_F(MenuTest, EveryStarOfEveryEventNamesItsTarget)
{
    using velmor::event::Rating;
    size_t events = 0;
    for (const velmor::gamedata::CareerType career : {kCareerCop, kCareerRacer})
    {
        for (const auto& race : Description().GetRaceDescriptions(career))
        {
            ++events;
            for (const Rating star : {Rating::Gold, Rating::Silver, Rating::Bronze})
            {
                const std::string text = zo::StringToStdString(
                    EventSelectLayoutLayer::GetStarRequirementsString(race, career, star));
                EXPECT_FALSE(text.empty()) << zo::StringToStdString(race->EventID) << " star " << int(star);
                EXPECT_EQ(text.find("XXXXXX"), std::string::npos) << text;
            }
        }
    }
    EXPECT_GT(events, 10u) << "both careers' events were read";
    // The speed trap's own scores, not the mode's defaults (200, 150, 100 mph).
    const auto trap = Description().GetRaceDescription(u"racer_e07_coast_speedtrap");
    ASSERT_TRUE(trap);
    Options().UseKPH.SetValue(false);
    EXPECT_NE(zo::StringToStdString(EventSelectLayoutLayer::GetStarRequirementsString(trap, kCareerRacer, Rating::Gold))
                  .find("260"),
              std::string::npos);
}

// A locked tier's page says what opens it: the tier before it, and a rank only when the tier
// asks for one.
TEST_F(MenuTest, ALockedTierSaysWhatOpensIt)
{
    Progression().SetSelectedCareer(kCareerCop);
    Show(9);
    ASSERT_TRUE(Settle(9));
    auto* page = TopAs<EventSelectLayoutLayer>();
    EXPECT_EQ(TextOf(page->GetCurrentLayout(), u"EVENT_DESCRIPTION_LOCKED"), "Complete tier 1 to unlock.");
}

// ---- tips ----------------------------------------------------------------------------------

TEST_F(MenuTest, ATipDimsTheScreenAndGoesAfterItsTimeOrATap)
{
    ShowTips(true);
    velmor::tips::PopUpTipManager* tips = velmor::tips::PopUpTipManager::GetInstance();
    ASSERT_TRUE(tips->GEN_LOADING_TIP_12.ShouldCheck());
    tips->GEN_LOADING_TIP_12.Enqueue();
    ASSERT_TRUE(Settle(58));
    auto* tip = TopAs<PopupTipLayoutLayer>();
    EXPECT_FLOAT_EQ(tip->GetDimAlpha(), 128.0f);
    // The clock runs from the first active frame.
    EXPECT_NEAR(tip->GetTimeRemaining(), float(velmor::debug::Tweaks::GetInstance()->PopupTipsDisplayTime), 0.02f);
    Run(4500);
    EXPECT_EQ(stack.GetLayers().size(), 1u) << "still up just before 4.6 s";
    Run(1200);
    EXPECT_TRUE(stack.GetLayers().empty());
    EXPECT_TRUE(Progression().HasTipBeenDisplayed(u"GEN_LOADING_TIP_12"));

    ASSERT_TRUE(tips->TUTORIAL_TIER_LOCKED.ShouldCheck());
    tips->TUTORIAL_TIER_LOCKED.Enqueue();
    ASSERT_TRUE(Settle(58));
    stack.OnEvent(zo::PointerPressEvent(10, 10, 1));
    stack.OnEvent(zo::PointerReleaseEvent(10, 10, 1));
    Run(1000);
    EXPECT_TRUE(stack.GetLayers().empty());
}

} // namespace
} // namespace menutest
