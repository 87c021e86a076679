// The pop-up tips against a fake tip screen: chains queue, show and are recorded together,
// later requests wait, recorded tips are dropped, the developer switch drops everything, a
// tip screen that cannot be made blocks nothing, and the progression's checks ask for the
// right tips.

#include "velmor/gamedata/tests/GameDataFixture.h"

#include "velmor/debug/DebugOptions.h"
#include "velmor/gamedata/AchievementLogic.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/Layer.h"
#include "zo/LayerStack.h"
#include "zo/tests/StderrCapture.h"

#include <optional>
#include <string>
#include <vector>

namespace velmortest {
namespace {

using namespace velmor::gamedata;
using velmor::tips::PopUpTip;
using velmor::tips::PopUpTipManager;
using velmor::ui::LayoutLayerFactory;

// Screen 58 as far as the tips go: it shows the current tip when it comes in.
class FakeTipScreen : public zo::Layer
{
public:
    FakeTipScreen() : Layer("tip") {}
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) override {}
    bool OnEvent(const zo::Event&) override { return true; }
};

// Joins a real tip manager to the fixture's progression, a layer stack and the fake screen. No
// timer or touch ends a tip here: it stays current until a test calls Dismiss.
class PopUpTipsTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        Start();
        tips.SetProgression(data->GetProgressionManager());
        // The manager keeps this raw pointer and pushes the tip screen through it, so the stack
        // must live until the test's last request; TearDown destroys it after that.
        tips.SetLayerStack(&layers.emplace());
        // The progression's own popup checks reach this manager through the pointer set here.
        Progression().SetPopUpTipManager(&tips);
        ProvideTipScreen(true);
    }

    void TearDown() override
    {
        // The factory is shared and outlives the test, so the maker must not stay behind in it.
        ProvideTipScreen(false);
        velmor::debug::DebugOptions::Reset();
        layers.reset();
        GameDataTest::TearDown();
    }

    // With false the maker is an empty function: DisplayTip then gets no screen and takes its
    // error path.
    void ProvideTipScreen(bool provide)
    {
        LayoutLayerFactory::GetInstance()->SetScreenMaker(
            LayoutLayerFactory::kPopupTipScreen,
            provide ? LayoutLayerFactory::ScreenMaker([](int32_t) { return std::make_shared<FakeTipScreen>(); })
                    : LayoutLayerFactory::ScreenMaker());
    }

    // As every caller asks for a tip.
    static void Ask(PopUpTip& tip)
    {
        // The manager's Enqueue does not look for duplicates, so without this test a tip asked for
        // twice would stand in the queue twice.
        if (tip.ShouldCheck())
            tip.Enqueue();
    }

    std::string Current() const { return tips.CurrentTip ? zo::StringToStdString(tips.CurrentTip->ID) : "(none)"; }

    // The screen's part when the tip is done: tell the manager, then go unless a tip is
    // current again. Returns the tip shown next.
    std::string Dismiss()
    {
        tips.OnCurrentTipDismissed();
        // With nothing current the manager has already cleared its screen flag, so the layer must
        // go now or the next request would push a second one. The last layer is the tip screen, as
        // nothing else is pushed here; the stack is empty when no screen could be made.
        if (tips.CurrentTip == nullptr && !layers->GetLayers().empty())
            layers->Remove(layers->GetLayers().back());
        return Current();
    }

    bool Recorded(const char16_t* id) { return Progression().HasTipBeenDisplayed(id); }

    std::optional<zo::LayerStack> layers; // made once the debug menu exists
    // Built anew for each test, so every test starts with an empty queue and with IsQueued false
    // in every tip.
    PopUpTipManager tips;
};

TEST_F(PopUpTipsTest, AChainShowsTipByTipAndIsRecordedWhenItsLastTipIsDismissed)
{
    Ask(tips.COP_TUTORIAL_STEP_01);
    EXPECT_EQ(Current(), "COP_TUTORIAL_STEP_01");
    // Enqueue followed Next through all six steps. The current tip is counted too, because it
    // leaves the queue only when dismissed.
    EXPECT_EQ(tips.GetQueue().size(), 6u);
    EXPECT_EQ(layers->GetLayers().size(), 1u);
    for (const char* next : {"COP_TUTORIAL_STEP_02", "COP_TUTORIAL_STEP_03", "COP_TUTORIAL_STEP_04",
                             "COP_TUTORIAL_STEP_05", "COP_TUTORIAL_STEP_06"})
    {
        // Each dismissal takes one tip off the queue and makes its Next current. The same screen
        // stays up, so no second layer is pushed.
        EXPECT_EQ(Dismiss(), next);
        EXPECT_FALSE(Recorded(u"COP_TUTORIAL_STEP_01")) << "a chain cut short starts again from its head";
        EXPECT_TRUE(tips.IsTipScreenShown());
    }
    // The sixth dismissal finds no Next, so the manager walks from the chain's head and records
    // all six steps at once.
    EXPECT_EQ(Dismiss(), "(none)");
    for (PopUpTip* tip = &tips.COP_TUTORIAL_STEP_01; tip != nullptr; tip = tip->Next)
    {
        EXPECT_TRUE(Recorded(tip->ID.c_str())) << zo::StringToStdString(tip->ID);
        // IsQueued was cleared with the recording, so it is the stored record alone that refuses
        // the tip now.
        EXPECT_FALSE(tip->ShouldCheck());
        EXPECT_FALSE(tip->IsQueued);
    }
    EXPECT_FALSE(tips.IsTipScreenShown());
    EXPECT_TRUE(layers->GetLayers().empty());
    EXPECT_TRUE(tips.GetQueue().empty());
}

TEST_F(PopUpTipsTest, LaterRequestsWaitAndRecordedOnesAreDropped)
{
    Ask(tips.TUTORIAL_COP_RANK15_ACHIEVED_01);
    Ask(tips.TUTORIAL_QUICKRACE);
    // The one-page form shares its id with the chain's head, which records it too.
    Ask(tips.TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE);
    Ask(tips.TUTORIAL_QUICKRACE); // already queued: nothing
    // Two tips of the chain, the quick race tip and the one-page form. The form is a tip of its
    // own with its own IsQueued flag, and its shared id is not recorded yet, so it is let in.
    EXPECT_EQ(tips.GetQueue().size(), 4u);

    std::vector<std::string> shown{Current()};
    while (tips.CurrentTip != nullptr)
        shown.push_back(Dismiss());
    // The one-page form never shows: when its turn comes, the chain has recorded the shared id,
    // and DisplayFirstTip takes it off the front.
    EXPECT_EQ(shown, (std::vector<std::string>{"TUTORIAL_COP_RANK15_ACHIEVED_01", "TUTORIAL_COP_RANK15_ACHIEVED_02",
                                               "TUTORIAL_QUICKRACE", "(none)"}));
    EXPECT_TRUE(Recorded(u"TUTORIAL_COP_RANK15_ACHIEVED_01"));
    EXPECT_TRUE(Recorded(u"TUTORIAL_QUICKRACE"));
    EXPECT_TRUE(tips.GetQueue().empty());
    EXPECT_EQ(layers->GetLayers().size(), 0u);

    // After a reset of the progression every tip may come again, except those queued in this
    // run and not shown.
    Progression().ResetProgression();
    EXPECT_TRUE(tips.TUTORIAL_QUICKRACE.ShouldCheck());
    EXPECT_TRUE(tips.TUTORIAL_COP_RANK15_ACHIEVED_01.ShouldCheck());
    // It was dropped from the queue without MarkAsDisplayed, so its IsQueued flag is still set,
    // although the reset removed the record under its id.
    EXPECT_FALSE(tips.TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE.ShouldCheck());
}

TEST_F(PopUpTipsTest, WithTipsSwitchedOffNothingShowsForTheRestOfTheRun)
{
    velmor::debug::DebugOptions::GetInstance()->TutorialShowTips = false;
    Ask(tips.TUTORIAL_APB_01);
    EXPECT_EQ(Current(), "(none)");
    EXPECT_TRUE(tips.GetQueue().empty());
    EXPECT_TRUE(layers->GetLayers().empty());
    velmor::debug::DebugOptions::GetInstance()->TutorialShowTips = true;
    // The manager dropped the request, but the tip still marked itself as queued. Switching tips
    // back on does not clear that flag.
    EXPECT_FALSE(tips.TUTORIAL_APB_01.ShouldCheck());
    // The second tip was marked as well, since Enqueue goes down the chain whether or not the
    // manager keeps the tips.
    EXPECT_FALSE(tips.TUTORIAL_APB_02.ShouldCheck());
    EXPECT_FALSE(Recorded(u"TUTORIAL_APB_01"));
}

TEST_F(PopUpTipsTest, ATipScreenThatCannotBeMadeBlocksNothing)
{
    ProvideTipScreen(false);
    // The error is written during the request itself, so the capture has to begin before Ask.
    zo::test::StderrCapture capture;
    Ask(tips.TUTORIAL_QUICKRACE);
    EXPECT_NE(capture.Finish().find("tips: the tip screen cannot be made"), std::string::npos);
    // Nothing on screen, nothing current (the back button works), the tip still waits.
    EXPECT_TRUE(layers->GetLayers().empty());
    // DisplayFirstTip had made the tip current before the screen failed; DisplayTip sets
    // CurrentTip back to null, or every later request would stop at the check for a current tip.
    EXPECT_EQ(Current(), "(none)");
    EXPECT_FALSE(tips.IsTipScreenShown());
    EXPECT_EQ(tips.GetQueue().size(), 1u);
    EXPECT_FALSE(Recorded(u"TUTORIAL_QUICKRACE"));

    // Once the screen can be made, the next request shows the waiting tip first.
    ProvideTipScreen(true);
    // It takes another tip's request to try again, as the waiting tip is marked as queued and its
    // own ShouldCheck is false. The new tip goes behind it, and the front of the queue is shown.
    Ask(tips.TUTORIAL_STATS);
    EXPECT_EQ(layers->GetLayers().size(), 1u);
    EXPECT_EQ(Current(), "TUTORIAL_QUICKRACE");
    EXPECT_EQ(Dismiss(), "TUTORIAL_STATS");
    EXPECT_EQ(Dismiss(), "(none)");
    EXPECT_TRUE(Recorded(u"TUTORIAL_QUICKRACE"));
    EXPECT_TRUE(Recorded(u"TUTORIAL_STATS"));
}

TEST_F(PopUpTipsTest, TheTableKeepsTheIdsStoredSavesUse)
{
    ASSERT_EQ(tips.GetRegisteredTips().size(), 103u);
    EXPECT_EQ(tips.GetRegisteredTips().front(), &tips.COP_TUTORIAL_EMP_01);
    EXPECT_EQ(tips.GetRegisteredTips().back(), &tips.TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE);
    // Rows whose values the member's name does not give away: blanks inside or at the end of an
    // id, a text id that differs from the id, a second text, a display time of its own, an id
    // shared by two tips.
    const struct
    {
        const PopUpTip& tip;
        const char16_t* id;
        const char16_t* text;
        const char16_t* second;
        // The table's own value: the constructor stores it unchanged, so 0 stays 0 here and is not
        // replaced by the Tweaks value.
        float time;
    } rows[] = {
        {tips.RACER_TUTORIAL_ROADBLOCK_01, u"RACER_TUTORIAL_ROADBLOCK_01 ", u"RACER_TUTORIAL_ROADBLOCK_01 ", u"", 0.0f},
        {tips.TUTORIAL_CAR_SELECT_COP, u"TUTORIAL_CAR SELECT_COP", u"TUTORIAL_CAR SELECT_COP",
         u"TUTORIAL_CAR SELECT_FREEVIEW_ALT", 0.0f},
        {tips.TUTORIAL_TIER2_UNLOCKED_COP, u"TUTORIAL_TIER2_UNLOCKED_COP", u"TUTORIAL_TIER2_UNLOCKED", u"", 0.0f},
        {tips.TUTORIAL_TIER2_UNLOCKED_RACER, u"TUTORIAL_TIER2_UNLOCKED_RACER", u"TUTORIAL_TIER2_UNLOCKED_RACER", u"",
         0.0f},
        {tips.TUTORIAL_EVENT_SELECT_01_02_COMBINED, u"TUTORIAL_EVENT_SELECT_01_02_COMBINED",
         u"TUTORIAL_EVENT_SELECT_01_02_COMBINED", u"", 5.5f},
        {tips.UI_COP_INTRO, u"UI_COP_INTRO", u"UI_COP_INTRO", u"", 6.0f},
        {tips.TUTORIAL_RACER_RANK15_ACHIEVED_01_SINGLE, u"TUTORIAL_RACER_RANK15_ACHIEVED_01",
         u"TUTORIAL_RACER_RANK15_ACHIEVED_01", u"", 0.0f},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(r.tip.ID, r.id);
        EXPECT_EQ(r.tip.TextID, r.text) << zo::StringToStdString(r.id);
        EXPECT_EQ(r.tip.SecondTextID, r.second) << zo::StringToStdString(r.id);
        EXPECT_EQ(r.tip.DisplayTime, r.time) << zo::StringToStdString(r.id);
    }
    EXPECT_EQ(tips.TUTORIAL_RACER_RANK15_ACHIEVED_01.Next, &tips.TUTORIAL_RACER_RANK15_ACHIEVED_02);
    // Both tips have the same id, but the one-page form must end after itself, or it would bring
    // up the chain's second page.
    EXPECT_EQ(tips.TUTORIAL_RACER_RANK15_ACHIEVED_01_SINGLE.Next, nullptr);
}

TEST_F(PopUpTipsTest, TheRankCheckAsksByTheRankRule)
{
    PopUpTip* copChain = &tips.TUTORIAL_COP_RANK15_ACHIEVED_01;
    PopUpTip* copSingle = &tips.TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE;
    PopUpTip* racerChain = &tips.TUTORIAL_RACER_RANK15_ACHIEVED_01;
    PopUpTip* racerSingle = &tips.TUTORIAL_RACER_RANK15_ACHIEVED_01_SINGLE;
    PopUpTip* firstRank = &tips.TUTORIAL_FIRSTRANK_UNLOCKED;
    // From index 14 a career gets its rank 15 tip: the one-page form if the other career is also
    // at 14 or more with its events complete, else the chain. So 14/14 with only the cop complete
    // gives the cop's chain and the racer's single. The first rank tip comes last, once either
    // index is above 0.
    const struct
    {
        int32_t cop, racer; // highest unlocked rank indexes
        bool copComplete, racerComplete; // every event at least bronze
        // Compared as a list, so the order counts: cop, racer, first rank.
        std::vector<PopUpTip*> asked;
    } cases[] = {
        {0, 0, true, true, {}},
        {1, 0, false, false, {firstRank}},
        {0, 3, false, false, {firstRank}},
        {13, 13, true, true, {firstRank}},
        {14, 0, true, true, {copChain, firstRank}},
        {14, 13, true, true, {copChain, firstRank}},
        {0, 14, true, true, {racerChain, firstRank}},
        {14, 14, false, false, {copChain, racerChain, firstRank}},
        {14, 14, true, false, {copChain, racerSingle, firstRank}},
        {15, 14, false, true, {copSingle, racerChain, firstRank}},
        {14, 20, true, true, {copSingle, racerSingle, firstRank}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressionManager::GetRankTips(tips, c.cop, c.racer, c.copComplete, c.racerComplete), c.asked)
            << c.cop << "/" << c.racer << " " << c.copComplete << c.racerComplete;
}

TEST_F(PopUpTipsTest, TheProgressionChecksAskForTheirTips)
{
    ProgressionManager& p = Progression();
    // Nothing reached yet.
    p.SetSelectedCareer(kCareerCop);
    p.CheckTierUnlockedPopups();
    p.CheckRankUnlockedPopups();
    p.CheckAllAchievementsUnlockedPopup();
    EXPECT_EQ(Current(), "(none)");

    // The cop's second tier (two events at bronze) and second rank (250,000 points).
    p.SetEventRating(u"cop_e01_coast_interceptor", velmor::event::Rating::Bronze);
    p.SetEventRating(u"cop_e02_desert_speedtrap", velmor::event::Rating::Bronze);
    p.SetCareerPoints(250000, kCareerCop);
    p.UpdateProgression();
    p.SetSelectedCareer(kCareerRacer);
    p.CheckTierUnlockedPopups();
    EXPECT_EQ(Current(), "(none)") << "only the selected career's tier";
    p.SetSelectedCareer(kCareerCop);
    // The same check as before, now with the cop selected, asks for the tier tip, which shows at
    // once; the tips asked for after it wait in the queue.
    p.CheckTierUnlockedPopups();
    p.CheckRankUnlockedPopups();
    // Every cop achievement at its top.
    for (const auto& logic : data->GetAchievementsObject()->GetAchievements())
        if (logic->GetCareer() == kCareerCop)
            logic->SetSuccessCount(float(logic->GetRequirements(logic->GetMaxLevel())));
    p.CheckAllAchievementsUnlockedPopup();

    std::vector<std::string> shown{Current()};
    // Ends because each dismissal moves on to a later tip; the last one adds the closing "(none)".
    while (tips.CurrentTip != nullptr)
        shown.push_back(Dismiss());
    // The order of the requests: tier, rank, achievements. The cop's rank is far below 15, so the
    // rank check adds only the first rank tip.
    EXPECT_EQ(shown, (std::vector<std::string>{"TUTORIAL_TIER2_UNLOCKED_COP", "TUTORIAL_FIRSTRANK_UNLOCKED",
                                               "UI_ACHIEVEMENTS_UNLOCKED_COP_01", "UI_ACHIEVEMENTS_UNLOCKED_COP_02",
                                               "(none)"}));
}

} // namespace
} // namespace velmortest
