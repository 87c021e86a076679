// The credits (56) and career-complete (57) pages: where each leads, the disc spin, and a
// credits page without its text.

#include "RecordingRenderer.h"
#include "ResultsTestSupport.h"

#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/CreditsLayoutLayer.h"
#include "zo/layout/Layout.h"

namespace resultstest {
namespace {

// Drives the credits and career-complete pages frame by frame and records where they lead. The
// fixture catches the outside effects: the front-end loader appends its entry to menuEntries and
// the showroom loader counts its calls. ShowPage installs the race facts before the page is shown,
// then Settle or RunUntilLeft steps it onwards. Recorded entries outlive a page, so a test that
// shows two pages empties them in between.
class CreditsTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        CareerStatsLayoutLayer::SetFrontEndLoader([this](int32_t entry) { menuEntries.push_back(entry); });
        CareerStatsLayoutLayer::SetShowroomLoader([this] { ++showrooms; });
    }
    void TearDown() override
    {
        // The pages go while the loaders are still installed. The loaders are then reset because
        // their lambdas capture this fixture, which is about to be destroyed.
        stack.Clear();
        CareerStatsLayoutLayer::SetFrontEndLoader(nullptr);
        CareerStatsLayoutLayer::SetShowroomLoader(nullptr);
        ResultsTest::TearDown();
    }
    CreditsLayoutLayer* ShowPage(int32_t screenId, bool careerComplete)
    {
        race = PostRaceLayoutLayer::RaceFacts{};
        race.careerComplete = careerComplete;
        PostRaceLayoutLayer::SetRaceFactsSource([this] { return std::optional<PostRaceLayoutLayer::RaceFacts>(race); });
        screen = std::dynamic_pointer_cast<CreditsLayoutLayer>(Show(screenId));
        return screen.get();
    }
    // Frames until the page is left or the time is up; the milliseconds it took.
    int RunUntilLeft(int32_t page, int milliseconds)
    {
        int t = 0;
        // The roll learns that it has left its rectangle when it is drawn.
        boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
        for (; t < milliseconds; t += 16)
        {
            Step();
            stack.Draw(renderer);
            // Another page id, the exit transition or a menu load counts as leaving. An entry
            // already in menuEntries would end the loop in its first frame.
            if (screen->GetCurrentScreenId() != page || screen->GetScreenState() == ScreenState::TransitionOut ||
                !menuEntries.empty())
                break;
        }
        // Leaving breaks out before t advances, so a page left in the first frame gives 0. Running
        // out of time gives the first multiple of 16 at or past the limit: 5008 for 5000.
        return t;
    }

    PostRaceLayoutLayer::RaceFacts race;
    std::shared_ptr<CreditsLayoutLayer> screen;
    std::vector<int32_t> menuEntries;
    int showrooms = 0;
};

TEST_F(CreditsTest, TheCreditsRollOnceThenCareerCompleteOrTheMenu)
{
    for (const bool complete : {true, false})
    {
        SCOPED_TRACE(complete ? "career complete" : "credits only");
        ASSERT_NE(ShowPage(CreditsLayoutLayer::kCreditsScreen, complete), nullptr);
        ASSERT_TRUE(Settle(CreditsLayoutLayer::kCreditsScreen));
        // Taps do not cut the roll short.
        stack.OnEvent(zo::PointerReleaseEvent(100, 100, 1));
        StepFor(1000);
        EXPECT_EQ(screen->GetCurrentScreenId(), CreditsLayoutLayer::kCreditsScreen);
        EXPECT_EQ(screen->GetScreenState(), ScreenState::Active);
        RunUntilLeft(CreditsLayoutLayer::kCreditsScreen, 60000);
        if (complete)
        {
            EXPECT_TRUE(menuEntries.empty());
            ASSERT_TRUE(Settle(CreditsLayoutLayer::kCareerCompleteScreen));
        }
        else
            EXPECT_EQ(menuEntries, std::vector<int32_t>{1});
        stack.Clear();
        screen.reset();
        menuEntries.clear();
    }
}

TEST_F(CreditsTest, ACreditsPageWithoutItsTextFinishesAtOnce)
{
    const auto layout = factory.LoadScreenLayout(CreditsLayoutLayer::kCreditsScreen);
    ASSERT_TRUE(layout);
    const auto credits = layout->mLayout->GetEntity(u"CREDITS");
    ASSERT_TRUE(credits);
    // With the id changed, a lookup of CREDITS finds nothing. The test relies on the page using
    // this same layout object, which is why the id is put back at the end.
    credits->SetId(u"CREDITS_HIDDEN");
    ASSERT_NE(ShowPage(CreditsLayoutLayer::kCreditsScreen, false), nullptr);
    EXPECT_LT(RunUntilLeft(CreditsLayoutLayer::kCreditsScreen, 5000), 2000) << "no text to wait for";
    EXPECT_EQ(menuEntries, std::vector<int32_t>{1});
    credits->SetId(u"CREDITS");
}

TEST_F(CreditsTest, CareerCompleteSpinsItsDiscsAndATapLeavesOnceActive)
{
    ASSERT_NE(ShowPage(CreditsLayoutLayer::kCareerCompleteScreen, true), nullptr);
    stack.OnEvent(zo::PointerReleaseEvent(100, 100, 1));
    EXPECT_TRUE(menuEntries.empty()) << "not during the entry";
    ASSERT_TRUE(Settle(CreditsLayoutLayer::kCareerCompleteScreen));
    StepFor(15000);
    // Half a turn in 15 s is about 0.21 radians a second, so the tolerance of 0.05 allows roughly
    // a quarter of a second. The sign checks the direction too.
    EXPECT_NEAR(screen->GetSpinAngle(), -3.14159f, 0.05f) << "half a turn in 15 s";
    stack.OnEvent(zo::PointerReleaseEvent(100, 100, 1));
    EXPECT_EQ(menuEntries, std::vector<int32_t>{1});
}

} // namespace
} // namespace resultstest
