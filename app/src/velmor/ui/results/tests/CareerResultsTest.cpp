// The race results page 44: the bar and figure from the points before the race to the points
// after it with a rank-up per unlocked rank, the tap that skips it, and where OK leads.

#include "ResultsTestSupport.h"
#include "ScriptedPostRace.h"

#include "velmor/debug/CareerEditor.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

#include <filesystem>

namespace resultstest {
namespace {

using Stats = CareerStatsLayoutLayer;
using Exit = Stats::Exit;

// Checks the choice of exit as a plain function of its facts, with no screen built. Each row
// starts from a rated race with rating 0 and changes only what its name says, so a failing row
// points at one rule.
TEST(ResultsExitTest, LeavingTheResultsGoesWhereTheRaceAndTheProgressionSay)
{
    struct Case
    {
        const char* what;
        Stats::ExitFacts facts;
        Exit exit;
        int32_t entry;
        Exit afterPrompt; // when the prompt is declined
    };
    // Builds a row's facts by applying the change to a race with a gold result. The row without a
    // race uses bare ExitFacts instead, since hasRace is set here.
    auto facts = [](auto change) {
        Stats::ExitFacts f;
        f.hasRace = true;
        f.ratedResult = true;
        f.rating = 0;
        change(f);
        return f;
    };
    // Several rows set more than one fact to pin down the order of the rules: credits win over a
    // completed career, which wins over a new car. With rating 3, new unlocks or a tutorial
    // replace the restart prompt by the menu, at entry 3 or 2, and a two-player race never gets
    // the prompt.
    const Case cases[] = {
        {"no race", Stats::ExitFacts{}, Exit::None, 0, Exit::Menu},
        {"gold", facts([](auto&) {}), Exit::Menu, 3, Exit::Menu},
        {"no medal", facts([](auto& f) { f.rating = 3; }), Exit::RestartPrompt, 0, Exit::Menu},
        {"no medal, unlocks", facts([](auto& f) { f.rating = 3; f.newUnlocks = true; }), Exit::Menu, 3, Exit::Menu},
        {"no medal, tutorial", facts([](auto& f) { f.rating = 3; f.tutorial = true; }), Exit::Menu, 2, Exit::Menu},
        {"unrated (quick race)", facts([](auto& f) { f.ratedResult = false; f.rating = 3; }), Exit::Menu, 3, Exit::Menu},
        {"credits", facts([](auto& f) { f.showCredits = true; f.careerComplete = true; f.newCarUnlock = true; }),
         Exit::Credits, 0, Exit::Credits},
        {"career complete", facts([](auto& f) { f.careerComplete = true; f.newCarUnlock = true; }),
         Exit::CareerComplete, 0, Exit::CareerComplete},
        {"new car", facts([](auto& f) { f.newUnlocks = f.newCarUnlock = true; }), Exit::Showroom, 0, Exit::Showroom},
        {"developer return switch off", facts([](auto& f) { f.returnToMenu = false; }), Exit::Restart, 0, Exit::Restart},
        {"two players", facts([](auto& f) { f.multiplayer = true; f.rating = 3; }), Exit::Multiplayer, 0, Exit::Menu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Stats::ExitChoice choice = Stats::ChooseExit(c.facts);
        EXPECT_EQ(choice.exit, c.exit);
        // The entry has a meaning for the menu exit only, so the zeros in the other rows are not
        // compared.
        if (c.exit == Exit::Menu)
        {
            EXPECT_EQ(choice.menuEntry, c.entry);
        }
        // Only rows that expect the prompt have their afterPrompt value checked; in the rest it is
        // just filler for the table.
        if (c.exit == Exit::RestartPrompt)
        {
            EXPECT_EQ(Stats::ChooseExitAfterPrompt(c.facts).exit, c.afterPrompt);
        }
    }
}

// Current gives the highest rank whose threshold has been reached, the threshold itself included,
// while Next looks strictly above the points: at 25000 they are r25 and r40. At 40000 nothing is
// left above, so Next is null. kMaxRank is a marker for the end of the ladder and not a rank on
// it, and an empty ladder has no current rank at all.
TEST(RankLadderTest, CurrentAndNextRanks)
{
    Stats::RankLadder ladder{{{u"r10", u"", 10000}, {u"r25", u"", 25000}, {u"r40", u"", 40000}}};
    EXPECT_EQ(ladder.Current(5000.0f)->id, u"r10") << "below the first rank: the first";
    EXPECT_EQ(ladder.Current(25000.0f)->id, u"r25");
    EXPECT_EQ(ladder.Next(25000.0f)->id, u"r40");
    EXPECT_EQ(ladder.Next(40000.0f), nullptr);
    EXPECT_EQ(ladder.Above(u"r25")->id, u"r40");
    EXPECT_EQ(ladder.Find(Stats::kMaxRank), nullptr);
    EXPECT_EQ(Stats::RankLadder{}.Current(100.0f), nullptr);
}

// Puts recorders in place of the front end and showroom loaders, so a test reads in menuEntries
// and showrooms where the screen wanted to go, without anything being loaded.
class CareerResultsTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        Progression().SetSelectedCareer(velmor::gamedata::kCareerRacer);
        Stats::SetFrontEndLoader([this](int32_t entry) { menuEntries.push_back(entry); });
        Stats::SetShowroomLoader([this] { ++showrooms; });
    }
    void TearDown() override
    {
        // The layers go first, while the replaced sources and loaders are still there for them.
        // Those are static and the loaders capture this fixture, so they have to be removed before
        // it is destroyed; the developer switch is static too and is put back for the next test.
        stack.Clear();
        Stats::SetRankLadderSource(nullptr);
        Stats::SetFrontEndLoader(nullptr);
        Stats::SetShowroomLoader(nullptr);
        velmor::debug::CareerEditor::SetReturnToMenu(true);
        ResultsTest::TearDown();
    }
    // Shows page 44 for a race that took the racer career from `before` to `after` points. The
    // progression holds the points after the race, and bountyEarned holds the difference: 12000 to
    // 30000 stores 30000 and earns 18000. Rank ids are made from the thresholds, so 25000 becomes
    // r25000. Returns null when the screen did not come up as this class, which callers must check
    // before going on.
    Stats* ShowResults(const std::vector<int32_t>& thresholds, uint32_t before, uint32_t after,
                       std::vector<zo::String> unlocks)
    {
        Stats::RankLadder ladder;
        for (int32_t t : thresholds)
            ladder.ranks.push_back({zo::StringFromCString(("r" + std::to_string(t)).c_str()), u"UI_STATS", t});
        Stats::SetRankLadderSource([ladder](int32_t) { return ladder; });
        Progression().SetCareerPoints(after, velmor::gamedata::kCareerRacer);
        race = PostRaceLayoutLayer::RaceFacts{};
        race.hasResult = race.ratedResult = true;
        race.resultType = 0;
        race.rating = 0;
        race.bountyEarned = int32_t(after - before);
        race.successTitleId = u"UI_RESULTS";
        // The source copies the member `race` each time it is asked, so a test can still change
        // the facts after the screen is shown, as the tests for two players and for a missing
        // medal do.
        PostRaceLayoutLayer::SetRaceFactsSource([this] { return std::optional<PostRaceLayoutLayer::RaceFacts>(race); });
        screen = std::dynamic_pointer_cast<Stats>(Show(Stats::kResultsScreen));
        if (screen)
            screen->SetRankUnlocks(std::move(unlocks));
        return screen.get();
    }
    // The figures lie in the layout that the PAGES sub-layout refers to, not in the screen's own
    // layout. A missing entity gives "?", which no expected figure equals, so the test fails
    // instead of crashing.
    std::string Pages(const char16_t* entity) const
    {
        const auto pages = screen->GetCurrentLayout()->GetSubLayout(u"PAGES")->referencedLayout;
        const auto* text = pages->GetEntity<zo::layout::MutableText>(entity);
        return text ? zo::StringToStdString(text->GetText()) : std::string("?");
    }
    // Drops everything but the digits, so that figures can be compared as numbers whatever
    // separators or currency signs the locale puts in: "12,000" gives 12000. Text without a digit
    // gives -1.
    static long long Digits(const std::string& text)
    {
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9')
                digits += c;
        return digits.empty() ? -1 : std::stoll(digits);
    }
    static std::string Bounty(int32_t amount) { return zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(amount)); }
    // Frames until the sequence has ended (at most ten seconds); the figures seen on the way.
    std::vector<std::string> RunSequence()
    {
        std::vector<std::string> figures;
        for (int i = 0; i < 625 && !(screen->GetScreenState() == ScreenState::Active && screen->GetRankAnimStage() == 0); ++i)
        {
            Step();
            if (figures.empty() || figures.back() != Pages(u"CURRENT"))
                figures.push_back(Pages(u"CURRENT"));
        }
        return figures;
    }
    velmor::gamedata::ProgressionManager& Progression() { return *data->GetProgressionManager(); }

    PostRaceLayoutLayer::RaceFacts race;
    std::shared_ptr<Stats> screen;
    std::vector<int32_t> menuEntries;
    int showrooms = 0;
};

// Runs whole sequences and compares sounds, ranks, bar and figures. The bar shows the share of the
// way from the current rank to the next: 45000 points between 40000 and 60000 give 5000 / 20000, a
// quarter.
TEST_F(CareerResultsTest, TheFigureCountsFromBeforeToAfterWithARankUpPerUnlockedRank)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> thresholds;
        uint32_t before, after;
        std::vector<zo::String> unlocks;
        size_t rankUps;
        size_t bountySounds; // one a bar fill
        const char16_t* current;
        const char16_t* next;
        float bar;
    };
    // A bar fills once for each rank reached and once more for the rest, so one rank-up makes two
    // bounty sounds and a race without points still makes one. At the top rank no further bar
    // follows, so two rank-ups make only two. The third row lists its unlocks from high to low,
    // and the ranks must still come out right.
    const Case cases[] = {
        {"one rank", {10000, 25000, 40000}, 12000, 30000, {u"r25000"}, 1, 2, u"r25000", u"r40000", 5000.0f / 15000.0f},
        {"no points", {10000, 25000, 40000}, 12000, 12000, {}, 0, 1, u"r10000", u"r25000", 2000.0f / 15000.0f},
        {"two ranks", {10000, 25000, 40000, 60000}, 12000, 45000, {u"r40000", u"r25000"}, 2, 3, u"r40000", u"r60000",
         5000.0f / 20000.0f},
        {"the top rank", {10000, 25000, 40000}, 12000, 50000, {u"r25000", u"r40000"}, 2, 2, u"r40000", Stats::kMaxRank,
         1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(ShowResults(c.thresholds, c.before, c.after, c.unlocks), nullptr);
        EXPECT_EQ(Pages(u"CURRENT"), Bounty(int32_t(c.before))) << "the points before the race first";
        const std::vector<std::string> figures = RunSequence();
        ASSERT_EQ(screen->GetRankAnimStage(), 0) << "the sequence ends";
        EXPECT_EQ(CallTimes({"rank_up", "start"}).size(), c.rankUps);
        EXPECT_EQ(CallTimes({"unique/bounty", "start"}).size(), c.bountySounds);
        EXPECT_EQ(screen->GetCurrentRankId(), zo::String(c.current));
        EXPECT_EQ(screen->GetNextRankId(), zo::String(c.next));
        EXPECT_NEAR(screen->GetBarFill(), c.bar, 1e-4);
        EXPECT_EQ(Pages(u"CURRENT"), Bounty(int32_t(c.after)));
        // The figure only ever grows.
        for (size_t i = 1; i < figures.size(); ++i)
            EXPECT_LE(Digits(figures[i - 1]), Digits(figures[i])) << figures[i - 1] << " then " << figures[i];
        // The sound counts are taken over the whole log, so the log has to be emptied between the
        // rows, and only after the old screen is gone.
        stack.Clear();
        screen.reset();
        output->calls.clear();
        callTimes.clear();
    }
}

// Taps while the count is under way and expects the final state at once: stage 0, the new rank and
// the full total.
TEST_F(CareerResultsTest, ATapSkipsTheSequenceToItsFinalFigures)
{
    ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 30000, {u"r25000"}), nullptr);
    // Runs into the sequence until stage 3 at the latest; the assertion after it makes sure that
    // the tap really meets a running animation.
    for (int i = 0; i < 200 && screen->GetRankAnimStage() < 3; ++i)
        Step();
    ASSERT_GE(screen->GetRankAnimStage(), 1);
    stack.OnEvent(zo::PointerReleaseEvent(100, 100, 1));
    EXPECT_EQ(screen->GetRankAnimStage(), 0);
    EXPECT_EQ(screen->GetCurrentRankId(), u"r25000");
    EXPECT_EQ(Pages(u"BOUNTY_TOTAL"), zo::StringToStdString(zo::TextManager::GetInstance()->GetString(u"UI_BOUNTY_TOTAL")) +
                                          " " + Bounty(30000));
    // Gives a rank-up that was still pending a second to show itself. The log is never cleared in
    // this test, so the zero also says that none had sounded before the tap.
    StepFor(1000);
    EXPECT_EQ(CallTimes({"rank_up", "start"}).size(), 0u) << "no rank-up after the skip";
}

// A gold result without unlocks leads to menu entry 3. The save file is compared by existence and
// by time of writing, so both a newly created file and a rewritten one would be noticed.
TEST_F(CareerResultsTest, OKLeavesForTheMenuAndWritesNoSave)
{
    ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 13000, {}), nullptr);
    RunSequence();
    const bool saved = std::filesystem::exists(VarFile());
    const auto stamp = saved ? std::filesystem::last_write_time(VarFile()) : std::filesystem::file_time_type{};
    EXPECT_TRUE(screen->OnOKPressed());
    EXPECT_EQ(menuEntries, std::vector<int32_t>{3});
    StepFor(1500);
    EXPECT_EQ(stack.GetLayers().size(), 0u) << "the results leave the stack";
    EXPECT_EQ(std::filesystem::exists(VarFile()), saved);
    if (saved)
    {
        EXPECT_EQ(std::filesystem::last_write_time(VarFile()), stamp);
    }
}

// The way to the showroom with no description of the event just played (an id the game does
// not know): the screens behind the showroom stand on the racer career's first tier.
TEST_F(CareerResultsTest, TheShowroomWithoutTheEventsDescriptionReturnsToTheRacersFirstTier)
{
    // The expected stack reads from the bottom up: the main menu lies lowest and the showroom is
    // on top, so leaving the screens one by one leads back through event and career selection.
    Progression().SetSelectedEventID(u"no_such_event");
    Stats::ReturnToShowroom();
    EXPECT_EQ(showrooms, 1);
    const std::vector<int32_t> expected{Stats::kMainMenuScreen, Stats::kCareerSelectScreen,
                                        velmor::ui::EventSelectLayoutLayer::GetEventSelectScreen(0, 2),
                                        Stats::kShowroomScreen};
    EXPECT_EQ(velmor::ui::LayoutLayerFactory::GetInstance()->GetScreenStack(), expected);
}

// The same race would go to the menu with the switch on; with it off, OK marks a restart and no
// front end is loaded.
TEST_F(CareerResultsTest, WithTheDeveloperSwitchOffOKRestartsTheRace)
{
    velmor::debug::CareerEditor::SetReturnToMenu(false);
    ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 13000, {}), nullptr);
    RunSequence();
    screen->OnOKPressed();
    EXPECT_TRUE(menuEntries.empty());
    EXPECT_TRUE(screen->IsRestartChosen());
}

// Points before and after are equal, so the race brings no unlock that would send the player to
// the menu. The missing medal is set after ShowResults, which fills in a gold result.
TEST_F(CareerResultsTest, ACareerRaceWithoutAMedalOrUnlockOffersARestart)
{
    ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 12000, {}), nullptr);
    race.rating = 3;
    race.resultType = 1;
    RunSequence();
    ASSERT_FALSE(Progression().HasNewUnlocks(velmor::gamedata::ProgressionType(15)));
    screen->OnOKPressed();
    for (int i = 0; i < 200 && !dynamic_cast<DialogLayoutLayer*>(Top()); ++i)
        Step();
    auto* dialog = dynamic_cast<DialogLayoutLayer*>(Top());
    ASSERT_NE(dialog, nullptr) << "the restart prompt";
    EXPECT_TRUE(menuEntries.empty());
    // Calls the screen's handler directly instead of pressing the dialog's button, so what is
    // checked here is the outcome of the choice and not the wiring of the dialog.
    screen->OnRestartRaceChosen();
    EXPECT_TRUE(screen->IsRestartChosen());
    EXPECT_TRUE(menuEntries.empty()) << "a restart, not the menu";
}

// After a two-player race OK hands the choice to the session: its dialogs show one after
// another, a rematch moves the session to the rematch and restarts the race, the lobby goes
// back to the lobby through the front end; answers that come after the screen has gone reach
// nothing.
TEST_F(CareerResultsTest, TwoPlayerResultsLeaveByTheSessionsRematchOrLobbyDialogs)
{
    // Frames until a dialog other than the one showing `after` is on top.
    const auto dialogTop = [this](const std::shared_ptr<DialogOptions>& after) {
        const auto shown = [&] {
            auto* dialog = dynamic_cast<DialogLayoutLayer*>(Top());
            return dialog && dialog->GetOptions() != after ? dialog : nullptr;
        };
        for (int i = 0; i < 200 && !shown(); ++i)
            Step();
        return shown();
    };
    // Waits for the dialog to become Active, so that the answer is not given while it is still
    // coming in.
    const auto settleDialog = [this](DialogLayoutLayer* dialog) {
        for (int i = 0; i < 200 && dialog->GetScreenState() != ScreenState::Active; ++i)
            Step();
    };
    struct Case
    {
        const char* what;
        bool rematch;
        std::vector<int> states;
        std::vector<int32_t> entries;
    };
    // The states are the session's flow values: 6 is kRematch and 7 is kBackToLobby. A rematch
    // restarts the race and so loads no menu, while the lobby goes through the front end at entry
    // 3.
    for (const Case& c : {Case{"rematch", true, {6}, {}}, Case{"lobby", false, {7}, {3}}})
    {
        SCOPED_TRACE(c.what);
        menuEntries.clear();
        // Made anew for each row and before the screen, so the recorded states belong to this row
        // alone and the session is there when the results first look for it.
        ScriptedPostRace session;
        session.QueueRematchQuestion();
        ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 13000, {}), nullptr);
        race.multiplayer = true;
        RunSequence();
        screen->OnOKPressed();
        auto* question = dialogTop(nullptr);
        ASSERT_NE(question, nullptr);
        const auto asked = question->GetOptions();
        EXPECT_EQ(question->GetOptions()->mText, zo::TextManager::GetInstance()->GetString(u"MULTI_REMATCH"));
        settleDialog(question);
        // Has to be queued before the answer, because the results leave as soon as no dialog is
        // waiting.
        session.QueueNotice(u"MULTI_WAITING"); // prepared while the player answers
        c.rematch ? question->OnConfirmPressed() : question->OnDeclinePressed();
        StepFor(100);
        auto* notice = dialogTop(asked);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetOptions()->mText, zo::TextManager::GetInstance()->GetString(u"MULTI_WAITING"));
        settleDialog(notice);
        notice->OnConfirmPressed();
        StepFor(1500);
        // The fixture's own pointer keeps the screen alive after it has left the stack, which is
        // why IsRestartChosen can still be asked below.
        EXPECT_EQ(stack.GetLayers().size(), 0u) << "no dialog left: the results leave";
        EXPECT_EQ(session.states, c.states);
        EXPECT_EQ(menuEntries, c.entries);
        EXPECT_EQ(screen->IsRestartChosen(), c.rematch);

        // Dropping the last reference destroys the screen while the session still lives. Both
        // callbacks must then be empty, or a late answer from the other device would call into a
        // dead object.
        screen.reset();
        EXPECT_FALSE(session.rematch) << "the gone screen is detached";
        EXPECT_FALSE(session.lobby);
    }
}

// The opponent leaves while the player looks at the results: its notice comes by itself, with
// no OK pressed, and its confirm goes back to the lobby through the front end.
TEST_F(CareerResultsTest, TheSessionsEndShowsItsNoticeWithoutAnOK)
{
    // The session ends half a second into the count, before the sequence is over, so the notice
    // has to come without the player's help. OnOKPressed is never called here.
    ScriptedPostRace session;
    ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 13000, {}), nullptr);
    race.multiplayer = true;
    StepFor(500); // the rank's count still runs
    auto notice =
        std::make_shared<DialogOptions>(zo::TextManager::GetInstance()->GetString(u"MULTI_DISCONNECTED"), false);
    // Looks up the lobby callback when the player confirms, not when the notice is made, so it
    // uses whatever the screen has registered by then.
    notice->mConfirmCallback = [&session] {
        if (session.lobby)
            session.lobby();
    };
    session.queued.push_back(notice);
    session.sessionOver = true;
    DialogLayoutLayer* shown = nullptr;
    // Accepts only this very notice, and only once it is Active, so that another dialog or one
    // still coming in does not end the wait.
    for (int i = 0; i < 600 && !shown; ++i)
    {
        Step();
        auto* dialog = dynamic_cast<DialogLayoutLayer*>(Top());
        shown = dialog && dialog->GetOptions() == notice && dialog->GetScreenState() == ScreenState::Active ? dialog
                                                                                                            : nullptr;
    }
    ASSERT_NE(shown, nullptr) << "the notice did not come";
    shown->OnConfirmPressed();
    StepFor(1500);
    EXPECT_EQ(menuEntries, std::vector<int32_t>{3}) << "back to the two-player screens";
}

// A race that brought achievements: OK on the results leads to the achievements page, whose OK
// leaves, both answered by a tap where the button is shown, on a small screen as on a large
// one (nothing of the page may lie over the button).
TEST_F(CareerResultsTest, TheAchievementsAfterTheResultsLeaveByTheirOKButton)
{
    velmor::gamedata::Achievements* achievements = FrontEnd::Achievements();
    ASSERT_NE(achievements, nullptr);
    struct Size
    {
        int width, height;
    };
    for (const Size size : {Size{1136, 640}, Size{568, 320}, Size{480, 320}})
    {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Raised again in each round, because the page is shown only when there are newly reached
        // achievements to report.
        achievements->IncrementAllAchievementLevels();
        achievements->Commit();
        ASSERT_FALSE(achievements->GetNewlyReached().empty());
        // The size is set in both ScreenContext and the stack's orientation before the screen is
        // built, so that layout and touch positions agree.
        ScreenContext::SetScreenSize(size.width, size.height);
        stack.SetOrientation(std::make_shared<zo::Orientation>(size.width, size.height, 0));
        showrooms = 0;
        ASSERT_NE(ShowResults({10000, 25000, 40000}, 12000, 13000, {}), nullptr);
        RunSequence();
        Tap(u"BTN_OK");
        ASSERT_TRUE(Settle(Stats::kResultsAchievementsScreen));
        StepFor(3000);
        // Still zero after three seconds on the page: the showroom must wait for the second OK and
        // not open by itself.
        EXPECT_EQ(showrooms, 0);
        Tap(u"BTN_OK");
        StepFor(1500);
        // The achievements' bounties unlocked a car: the showroom shows it.
        EXPECT_EQ(showrooms, 1);
        EXPECT_TRUE(menuEntries.empty());
        stack.Clear();
        screen.reset();
    }
    // The screen size is static and would otherwise carry over into the tests that follow.
    ScreenContext::SetScreenSize(1136, 640);
}

} // namespace
} // namespace resultstest
