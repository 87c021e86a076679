// The pause screen without a race layer in play (the race's own pause is the race layer's):
// its radial items by tutorial state, the in-game sound heard in the mix going silent while it
// shows and coming back after resuming, and what quitting and skipping the tutorial leave.

#include "ResultsTestSupport.h"

#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/AchievementLogic.h"
#include "velmor/gamedata/Options.h"
#include "general/ui/FadeLayer.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/ui/pause/PauseLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"

#include "audio/EventSystem.h"

namespace {

using velmor::ui::PauseLayoutLayer;
using Item = PauseLayoutLayer::Item;
using Stats = velmor::ui::CareerStatsLayoutLayer;

// Runs the four combinations of the two flags through the row builder. Vector equality checks
// length and order as well as content, so moving a row on the radial fails here too.
TEST(PauseRadialTest, ItemsFollowTheTutorialState)
{
    const struct
    {
        bool tutorial;
        bool complete;
        std::vector<Item> items;
        // Items and icons are compared separately because skipping borrows the quit icon: the last
        // two cases have the same icons and differ just in their items.
        std::vector<std::u16string> icons;
    } cases[] = {
        {false, false, {Item::Options, Item::Help, Item::Restart, Item::Quit},
         {u"ICON_OPTIONS", u"ICON_HELP", u"ICON_RESTART", u"ICON_QUIT"}},
        {false, true, {Item::Options, Item::Help, Item::Restart, Item::Quit},
         {u"ICON_OPTIONS", u"ICON_HELP", u"ICON_RESTART", u"ICON_QUIT"}},
        // The first run cannot be quit, only skipped (on the quit icon).
        {true, false, {Item::Options, Item::Help, Item::SkipTutorial}, {u"ICON_OPTIONS", u"ICON_HELP", u"ICON_QUIT"}},
        // A replayed tutorial can be quit but not restarted.
        {true, true, {Item::Options, Item::Help, Item::Quit}, {u"ICON_OPTIONS", u"ICON_HELP", u"ICON_QUIT"}},
    };
    for (const auto& c : cases)
    {
        std::vector<Item> items;
        std::vector<std::u16string> icons;
        for (const auto& row : PauseLayoutLayer::GetRadialRows(c.tutorial, c.complete))
        {
            items.push_back(row.item);
            icons.push_back(row.icon);
        }
        // googletest writes bools as words and the two run together, so a failure in the third
        // case ends in "truefalse".
        EXPECT_EQ(items, c.items) << c.tutorial << c.complete;
        EXPECT_EQ(icons, c.icons) << c.tutorial << c.complete;
    }
}

// Shows the real pause screen while the front-end and showroom loaders are swapped for recorders,
// so a test can read where the screen would have gone. Sound is checked in two ways, by the
// category's volume and by the samples that reach the output.
class PauseScreenTest : public resultstest::ResultsTest
{
protected:
    void SetUp() override
    {
        // The base goes up first here and comes down last in TearDown, because the steps between
        // lean on what it provides.
        ResultsTest::SetUp();
        velmor::sound::SoundLoader::LoadGameEvents();
        PauseLayoutLayer::RegisterScreen();
        // The loaders are set on the class, not on one screen, and both lambdas capture this
        // fixture. TearDown has to take them back, or they would point to a destroyed object in
        // the next test.
        Stats::SetFrontEndLoader([this](int32_t entry) { menuEntries.push_back(entry); });
        Stats::SetShowroomLoader([this] { ++showrooms; });
    }
    void TearDown() override
    {
        // Emptied while the loaders are still set, so no layer remains on the stack once they are
        // gone.
        stack.Clear();
        Stats::SetFrontEndLoader(nullptr);
        Stats::SetShowroomLoader(nullptr);
        ResultsTest::TearDown();
    }
    float CategoryVolume(const char* path)
    {
        audio::Category* category = nullptr;
        // Stays at -1 when the path finds no category, so a failed lookup cannot pass for the 0 of
        // silence.
        float volume = -1.0f;
        if (sound->GetEventSystem()->getCategory(path, &category) == audio::Result::Ok)
            category->getVolume(&volume);
        return volume;
    }
    // The loudest sample mixed over the next milliseconds.
    int PeakOver(int milliseconds)
    {
        // The mark is taken before time moves on, so the peak covers just the frames mixed during
        // this step and not louder sound from before it.
        const size_t from = output->Frames();
        StepFor(milliseconds);
        return output->Peak(from, output->Frames());
    }
    // Replaces the held screen at each call. The result is null when what was shown is not a pause
    // screen, so callers assert on it before they use the member.
    PauseLayoutLayer* Pause()
    {
        pause = std::dynamic_pointer_cast<PauseLayoutLayer>(Show(PauseLayoutLayer::kScreenId));
        return pause.get();
    }
    static velmor::track::SpecialObjectManager& SpecialObjects() { return velmor::track::SpecialObjectManager::Get(); }

    // Folds the levels into one number that a test can save and compare after an action.
    int32_t AchievementLevels() const
    {
        int32_t sum = 0;
        for (const auto& logic : data->GetAchievementsObject()->GetAchievements())
            sum += logic->GetLevel();
        return sum;
    }

    // Holds the screen after it has left the stack, so a test can still read its state once it has
    // closed.
    std::shared_ptr<PauseLayoutLayer> pause;
    // Entries in the order they were requested, so comparing the whole vector also catches a
    // second, unwanted request.
    std::vector<int32_t> menuEntries;
    int showrooms = 0;
};

TEST_F(PauseScreenTest, InGameSoundFallsSilentWithinHalfASecondAndComesBackAfterResume)
{
    // A looping in-game sound, heard before the pause.
    // The race's start brings the in-game category up from the 0 the game's sound loading sets.
    sound->SetCategoryVolume(velmor::sound::kCategoryInGame, 1.0f);
    auto siren = std::make_shared<velmor::sound::Sound>(u"effects/cop_player/siren");
    siren->Start();
    // Shows that the siren is audible first; otherwise the silence checked below would also hold
    // for a sound that had not played.
    ASSERT_GT(PeakOver(200), 0);
    ASSERT_NE(Pause(), nullptr);
    // This step is the limit being tested: both volumes must be exactly 0 by its end, not merely
    // falling.
    StepFor(500);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), 0.0f);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryCinematicVoiceOver), 0.0f);
    EXPECT_EQ(PeakOver(200), 0) << "the in-game category is silent in the mix";

    ASSERT_TRUE(Settle(PauseLayoutLayer::kScreenId));
    EXPECT_TRUE(pause->OnResumePressed());
    StepFor(2000);
    EXPECT_TRUE(stack.GetLayers().empty()) << "the pause screen left the stack";
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), 1.0f);
    EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryCinematicVoiceOver), PauseLayoutLayer::kCinematicVolume);
    // The test does not start the siren a second time, so what is heard now is the loop begun
    // before the pause.
    EXPECT_GT(PeakOver(200), 0) << "the in-game sound is heard again";
}

// Quits from a running tutorial twice, with and without the career choice pending. The flag
// decides the menu entry; the clean-up expected is the same in both cases.
TEST_F(PauseScreenTest, QuitDropsTheEventsAchievementsAndLeavesCinematicAtItsLevel)
{
    const struct
    {
        bool firstRun;
        std::vector<int32_t> entries;
        int showrooms;
    } cases[] = {
        {false, {PauseLayoutLayer::kEntryEventSelect}, 0},
        {true, {PauseLayoutLayer::kEntryCareerHub}, 0},
    };
    auto& achievements = *data->GetAchievementsObject();
    for (const auto& c : cases)
    {
        // Both cases share one fixture. Without the reset the second would compare against two
        // entries, event select and then career hub, and fail.
        menuEntries.clear();
        showrooms = 0;
        Options().CareerChoicePending = c.firstRun;
        Options().TutorialActive = true;
        // Taken before the levels are raised, as this is the sum that quitting has to bring back.
        const int32_t saved = AchievementLevels();
        ASSERT_NE(Pause(), nullptr);
        ASSERT_TRUE(Settle(PauseLayoutLayer::kScreenId));
        achievements.IncrementAllAchievementLevels();
        // Guards the check after the quit: had the increment changed nothing, the sum would match
        // without any levels being dropped.
        ASSERT_NE(AchievementLevels(), saved);
        velmor::powerups::OilSlickPowerUp slick;
        // Gives the race a power-up to forget; with none triggered, the later count of 0 would
        // prove nothing.
        ASSERT_TRUE(SpecialObjects().TriggerOilSlick(&slick, slick.GetDriver()));
        // The prompt takes the pause screen out; it waits idle under the dialog.
        EXPECT_TRUE(pause->OnQuitPressed());
        StepFor(1500);
        ASSERT_EQ(pause->GetScreenState(), velmor::ui::ScreenState::Idle);
        // A race alone: the prompt asks in the player's words and speaks of no opponent.
        const auto* dialog = TopAs<velmor::ui::DialogLayoutLayer>();
        ASSERT_NE(dialog, nullptr);
        const std::string asked = zo::StringToStdString(dialog->GetOptions()->mText);
        // Searching backwards from position 0 can match just at the start, so this means "begins
        // with Quit"; the word further on gives npos and fails.
        EXPECT_EQ(asked.rfind("Quit", 0), 0u) << asked;
        EXPECT_EQ(asked.find("opponent"), std::string::npos) << asked;
        // Called directly instead of through the dialog, so the prompt is still up while the
        // results are checked.
        pause->OnQuitConfirm();
        EXPECT_EQ(AchievementLevels(), saved) << "nothing earned in the abandoned event counts";
        EXPECT_EQ(SpecialObjects().GetPowerUpCount(velmor::powerups::PowerUpID::OilSlick), 0u)
            << "the abandoned race's power-ups are forgotten";
        EXPECT_FALSE(Options().TutorialActive);
        EXPECT_EQ(menuEntries, c.entries);
        EXPECT_EQ(showrooms, c.showrooms);
        EXPECT_EQ(pause->GetScreenState(), velmor::ui::ScreenState::Closed);
        // Gives the volumes time to move before they are read; the checks above need no step
        // because they must hold as soon as the confirmation returns.
        StepFor(1000);
        EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryCinematicVoiceOver), PauseLayoutLayer::kCinematicVolume);
        EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), 0.0f) << "the race is never resumed";
        // Removes this case's layers so that the next one pauses over an empty stack.
        stack.Clear();
    }
}

// Calls the confirmed handler without settling the screen or stepping time, so everything checked
// must be done by the time it returns.
TEST_F(PauseScreenTest, SkippingTheTutorialMarksItCompleteAndOpensTheCareerHub)
{
    // Set to false first, so that the true found at the end can come from the skip.
    Progression().SetTutorialComplete(false);
    Options().TutorialActive = true;
    ASSERT_NE(Pause(), nullptr);
    velmor::powerups::OilSlickPowerUp slick;
    ASSERT_TRUE(SpecialObjects().TriggerOilSlick(&slick, slick.GetDriver()));
    pause->OnSkipTutorialConfirmed();
    EXPECT_EQ(SpecialObjects().GetPowerUpCount(velmor::powerups::PowerUpID::OilSlick), 0u);
    EXPECT_TRUE(Progression().IsTutorialComplete());
    EXPECT_FALSE(Options().TutorialActive);
    EXPECT_EQ(menuEntries, std::vector<int32_t>{PauseLayoutLayer::kEntryCareerHub});
}

// With no race layer on the stack there is nothing to restart, and a confirmation must not leave
// the screen marked as restarting.
TEST_F(PauseScreenTest, RestartWithoutARaceChangesNothing)
{
    ASSERT_NE(Pause(), nullptr);
    pause->OnRestartConfirm();
    EXPECT_FALSE(pause->IsRestarting());
}

} // namespace

namespace {

// Over a race layer without a scene or race: the pause freezes it, a resume lets it go, and a
// confirmed restart runs under the race layer's own fade and leaves the race paused.
TEST_F(PauseScreenTest, RestartRunsUnderTheRaceFadeAndResumeUnpauses)
{
    for (const bool restart : {false, true})
    {
        auto race = std::make_shared<velmor::layers::RaceLayer>(nullptr);
        stack.Push(race);
        ASSERT_NE(Pause(), nullptr);
        // Checked before the screen settles: the race must already stand still while the pause is
        // coming in.
        EXPECT_TRUE(race->IsPaused());
        ASSERT_TRUE(Settle(PauseLayoutLayer::kScreenId));
        if (restart)
        {
            EXPECT_TRUE(pause->OnRestartPressed());
            StepFor(1500);
            ASSERT_EQ(pause->GetScreenState(), velmor::ui::ScreenState::Idle);
            auto* dialog = TopAs<velmor::ui::DialogLayoutLayer>();
            ASSERT_NE(dialog, nullptr);
            // Unlike the quit test, this one answers through the dialog itself, so the dialog has
            // to settle before it is pressed.
            ASSERT_TRUE(Settle(dialog->GetCurrentScreenId()));
            EXPECT_TRUE(dialog->OnConfirmPressed());
            // A short step, so that the restart is caught while still under way.
            StepFor(100);
            EXPECT_TRUE(pause->IsRestarting());
            ASSERT_NE(race->GetRestartFade(), nullptr);
            EXPECT_EQ(race->GetRestartFade()->GetStack(), &stack) << "the fade covers the race";
        }
        else
            pause->OnResumePressed();
        StepFor(1500);
        // After a resume the race runs and the in-game volume is 1; after a restart it is still
        // paused and the volume is 0.
        EXPECT_EQ(race->IsPaused(), restart) << "a restarted race resumes itself when it starts";
        EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryInGame), restart ? 0.0f : 1.0f);
        EXPECT_EQ(CategoryVolume(velmor::sound::kCategoryCinematicVoiceOver), PauseLayoutLayer::kCinematicVolume);
        stack.Clear();
    }
}

} // namespace
