// The result screens 46 and 47 over a finished race: star rating and its sounds, the bounty
// count-up with its count sound, the tap that completes the count and the tap that leaves, and
// count sounds that end after their screen has gone.

#include "ResultsTestSupport.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/sound/Sound.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/TextManager.h"

namespace resultstest {
namespace {

using Facts = PostRaceLayoutLayer::RaceFacts;

// Builds race facts, shows them on the result screens and checks what the player sees and hears as
// simulated time passes. ShowResults stores the facts in the fixture before the screen exists, and
// the installed source hands out a copy at each request. Tests then step frames, send taps with
// Release, and read the outcome from the layout's texts and from the times of the recorded sound
// calls. The two-device tests also publish a scripted session, which has to be withdrawn before it
// goes out of scope. Tests that loop over cases remove the screen after each one so that the next
// starts afresh.
Facts CareerRace(int32_t rating, int32_t ratingBounty, int32_t actions, int32_t achievements)
{
    Facts facts;
    facts.hasResult = true;
    // Rating 3 stands for a lost race here, with result type 1. A test that needs another pairing,
    // such as a finished race rated 3, overwrites resultType afterwards.
    facts.resultType = rating == 3 ? 1 : 0;
    facts.rating = rating;
    facts.ratingBounty = ratingBounty;
    facts.actionBounty = actions;
    facts.achievementBounty = achievements;
    facts.successTitleId = u"UI_RESULTS";
    facts.failureTitleId = u"UI_RESULTS";
    return facts;
}

class PostRaceResultsTest : public ResultsTest
{
protected:
    PostRaceLayoutLayer* ShowResults(const Facts& facts, int32_t screenId = PostRaceLayoutLayer::kEscapedScreen)
    {
        race = facts;
        PostRaceLayoutLayer::SetRaceFactsSource([this] { return std::optional<Facts>(race); });
        screen = std::dynamic_pointer_cast<PostRaceLayoutLayer>(Show(screenId));
        // The pointer is borrowed: the screen member and the stack hold the screen, so it must not
        // be used after both have let go.
        return screen.get();
    }
    std::string Amount(const char16_t* entity) const
    {
        const auto* text = screen->GetCurrentLayout()->GetEntity<zo::layout::MutableText>(entity);
        // A missing entity, or one that is not a MutableText, gives "?", which stays distinct from
        // a text that is there but empty.
        return text ? zo::StringToStdString(text->GetText()) : std::string("?");
    }
    // The release alone acts as the tap, with no press before it. It is handled within the call,
    // so tests can check its effect without stepping a frame.
    void Release() { stack.OnEvent(zo::PointerReleaseEvent(500, 300, 1)); }

    Facts race;
    std::shared_ptr<PostRaceLayoutLayer> screen;
};

TEST_F(PostRaceResultsTest, StarsDropOneAfterAnotherWithASoundEachByRating)
{
    struct Case
    {
        int32_t rating;
        bool quickRace;
        std::vector<int64_t> onsets; // milliseconds after the entry began
    };
    // The number of stars is 3 minus the rating, the first at 600 ms and the others 250 ms apart:
    // rating 1 gives two, at 600 and 850.
    const Case cases[] = {
        {0, false, {600, 850, 1100}}, {1, false, {600, 850}}, {2, false, {600}},
        {3, false, {}},               {0, true, {}}, // a quick race shows no rating
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rating " << c.rating << (c.quickRace ? " quick race" : ""));
        Facts facts = CareerRace(c.rating, 0, 0, 0);
        facts.quickRace = c.quickRace;
        // Taken before the screen is shown, since the recorded call times are absolute and the
        // expected onsets count from the entry.
        const int64_t start = now;
        ASSERT_NE(ShowResults(facts), nullptr);
        StepFor(2500);
        std::vector<int64_t> onsets;
        for (int64_t t : CallTimes({"results/star", "start"}))
            onsets.push_back(t - start);
        // Stops the test on a wrong count, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(onsets.size(), c.onsets.size());
        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR(double(onsets[i]), double(c.onsets[i]), 16.0) << "star " << i + 1;
        const auto layout = screen->GetCurrentLayout();
        for (int i = 0; i < 3; ++i)
        {
            const std::u16string star = u"STAR_" + std::u16string(1, char16_t(u'1' + i));
            // Stars fill from STAR_1 upwards: with rating 1 there are two onsets, so STAR_1 and
            // STAR_2 show and STAR_3 stays hidden.
            EXPECT_EQ(layout->GetEntity(zo::String(star))->visible, i < int(c.onsets.size()));
        }
        EXPECT_EQ(layout->GetEntity(u"TEXT_RATING")->visible, !c.quickRace);
        stack.Clear();
        screen.reset();
        // Emptied after the screen is gone, so that calls logged during its removal go too and the
        // next case finds just its own sounds.
        output->calls.clear();
        callTimes.clear();
    }
}

// The title says how the race went: a road race finished in any place, the last of five
// included, is the race's results; only a race lost (the time run out, the car wrecked) or
// one without a result is failed; the tutorial always shows its results.
TEST_F(PostRaceResultsTest, TheTitleIsFailedOnlyForARaceLost)
{
    struct Case
    {
        const char* what;
        bool hasResult;
        int32_t resultType;
        int32_t rating;
        bool tutorial;
        const char16_t* titleId;
    };
    // The second and third cases differ in resultType alone, so rating 3 by itself cannot make the
    // title a failure. The fourth has result type 0, so there the lack of a result decides.
    const Case cases[] = {
        {"finished first", true, 0, 0, false, u"UI_RESULTS"},
        {"finished fifth of five", true, 0, 3, false, u"UI_RESULTS"},
        {"the time ran out in fifth", true, 1, 3, false, u"UI_FAILED"},
        {"no result", false, 0, 3, false, u"UI_FAILED"},
        {"the tutorial skipped", true, 1, 3, true, u"UI_RESULTS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Facts facts = CareerRace(c.rating, 0, 0, 0);
        facts.hasResult = c.hasResult;
        // Replaces the type CareerRace derived from the rating: it gives 1 for rating 3, but the
        // race finished in fifth place needs 0.
        facts.resultType = c.resultType;
        facts.tutorial = c.tutorial;
        // The two ids must differ here; CareerRace sets both to the same one, which would hide a
        // wrong choice of title.
        facts.successTitleId = u"UI_RESULTS";
        facts.failureTitleId = u"UI_FAILED";
        facts.typeNameId = u"UI_ROADRACE";
        facts.statisticLabelId = u"UI_POSITION";
        ASSERT_NE(ShowResults(facts), nullptr);
        StepFor(100);
        EXPECT_EQ(Amount(u"TEXT_TITLE"), zo::StringToStdString(zo::TextManager::GetInstance()->GetString(c.titleId)));
        stack.Clear();
        screen.reset();
    }
}

TEST_F(PostRaceResultsTest, BountiesCountUpOneSecondApartAndTheTotalEndsAtTheirSum)
{
    struct Case
    {
        int32_t rating, actions, achievements;
        std::vector<int64_t> gaps; // between count sounds, milliseconds
    };
    const Case cases[] = {
        {1000, 500, 200, {1000, 1000}},
        {1000, 0, 200, {1000}}, // nothing to count for actions: the achievements follow the rating
        {0, 0, 0, {}},          // no count sound at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rating << " " << c.actions << " " << c.achievements);
        ASSERT_NE(ShowResults(CareerRace(0, c.rating, c.actions, c.achievements)), nullptr);
        // The frame the count-ups settle already shows their final sum (a run takes the
        // results in that frame).
        int frames = 0;
        // The frame limit keeps a count-up that never settles from hanging the test.
        while (!screen->IsSettled() && frames++ < 600)
            Step();
        ASSERT_TRUE(screen->IsSettled()) << "waited 600 frames for the count-ups to settle";
        EXPECT_EQ(screen->GetShownBounty(), c.rating + c.actions + c.achievements);
        // Runs well past the settled frame, so a late extra count sound would be caught below, as
        // would a screen that finishes without a tap.
        StepFor(6000);
        const std::vector<int64_t> counts = CallTimes({"count_up", "start"});
        // There is one more sound than there are gaps, except when nothing is counted: the cases
        // expect 3, 2 and 0 sounds.
        ASSERT_EQ(counts.size(), c.gaps.size() + (c.gaps.empty() && c.rating == 0 ? 0 : 1));
        // At 16 ms a frame, 1000 ms falls between frames: 62 frames make 992 and 63 make 1008, so
        // an exact match is impossible.
        for (size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_NEAR(double(counts[i + 1] - counts[i]), double(c.gaps[i]), 17.0);
        const int32_t sum = c.rating + c.actions + c.achievements;
        EXPECT_EQ(Amount(u"BOUNTY_EARNED"), zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(sum)));
        EXPECT_EQ(Amount(u"BOUNTY_STARS"), zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(c.rating)));
        EXPECT_EQ(Amount(u"BOUNTY_ACTIONS"), zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(c.actions)));
        EXPECT_FALSE(screen->IsFinished());
        stack.Clear();
        screen.reset();
        output->calls.clear();
        callTimes.clear();
    }
}

TEST_F(PostRaceResultsTest, ATapMidCountShowsTheFullAmountsAndTheNextTapLeaves)
{
    ASSERT_NE(ShowResults(CareerRace(0, 1000, 500, 200)), nullptr);
    // Entered, the rating count-up running.
    StepFor(1700);
    ASSERT_EQ(screen->GetScreenState(), ScreenState::Active);
    ASSERT_EQ(CallTimes({"count_up", "start"}).size(), 1u);
    Release();
    // 1000 + 500 + 200, read straight after the tap with no frame in between.
    EXPECT_EQ(Amount(u"BOUNTY_EARNED"), zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(1700)));
    // The achievements had not begun to count, as one count sound had started, yet the tap fills
    // in their amount as well.
    EXPECT_EQ(Amount(u"BOUNTY_ACHIEVEMENTS"), zo::StringToStdString(general::ui::LocaleUtilities::GetBountyString(200)));
    EXPECT_FALSE(screen->IsFinished());
    // Longer than the two 1000 ms gaps that the remaining count-ups would have needed, so a
    // count-up that was not cancelled would be heard.
    StepFor(3000);
    EXPECT_EQ(CallTimes({"count_up", "start"}).size(), 1u) << "no count-up after the skip";
    EXPECT_EQ(CallTimes({"results/hide", "start"}).size(), 0u);

    Release();
    // The hide sound starts within the tap itself, while IsFinished turns true later, after the
    // exit animations.
    EXPECT_EQ(CallTimes({"results/hide", "start"}).size(), 1u);
    EXPECT_FALSE(screen->IsFinished()) << "the exit animations run";
    StepFor(1500);
    EXPECT_TRUE(screen->IsFinished());
}

TEST_F(PostRaceResultsTest, ATapDuringTheEntryEndsTheResultsOnceTheEntryIsOver)
{
    ASSERT_NE(ShowResults(CareerRace(0, 1000, 500, 200)), nullptr);
    Step();
    // Sent one frame into the entry. The tap is remembered rather than acted on at once: the
    // screen finishes after the entry, with neither a count-up nor the hide sound.
    Release();
    EXPECT_FALSE(screen->IsFinished());
    StepFor(2000);
    EXPECT_TRUE(screen->IsFinished());
    EXPECT_EQ(CallTimes({"count_up", "start"}).size(), 0u);
    EXPECT_EQ(CallTimes({"results/hide", "start"}).size(), 0u);
}

// Run under ASan: a count sound that ends after its screen was destroyed must not reach it.
TEST_F(PostRaceResultsTest, ACountSoundEndingAfterItsScreenReachesNothing)
{
    ASSERT_NE(ShowResults(CareerRace(0, 1000, 500, 200)), nullptr);
    // Destroyed in the frame its count sound started, before the sound's end is handled.
    for (int i = 0; i < 200 && !screen->GetCountUpSound(); ++i)
    {
        now += 16;
        // Frame and the sound update are run separately so the loop can stop between them. In the
        // frame that starts the count sound the update is skipped, which leaves the sound's end
        // still to be handled.
        Frame();
        if (!screen->GetCountUpSound())
            sound->OnUpdate(zo::Timestep{16});
    }
    ASSERT_NE(screen->GetCountUpSound(), nullptr);
    // Both the stack and the screen member hold the screen, so both must let go for it to be
    // destroyed.
    stack.Clear();
    screen.reset();
    StepFor(500);
    // A count of zero shows that the sound did end during these frames, so its end was handled
    // with the screen already gone.
    EXPECT_EQ(sound->GetFireAndForgetCount(), 0u);
}

TEST_F(PostRaceResultsTest, AnEarlierCountSoundsEndLeavesTheLaterOneHeld)
{
    ASSERT_NE(ShowResults(CareerRace(0, 1000, 500, 200)), nullptr);
    screen->CountUpSoundStart();
    const velmor::sound::Sound* first = screen->GetCountUpSound();
    screen->CountUpSoundStart();
    const velmor::sound::Sound* second = screen->GetCountUpSound();
    ASSERT_TRUE(first && second && first != second);
    // The end of the first sound arrives while the second is held. The screen has to compare the
    // pointer it is given, or it would drop a sound that is still playing.
    screen->CountUpSoundEnded(first);
    EXPECT_EQ(screen->GetCountUpSound(), second);
    StepFor(300);
    EXPECT_EQ(screen->GetCountUpSound(), nullptr) << "its own end lets it go";
}

} // namespace
} // namespace resultstest

namespace resultstest {
namespace {

// A two-device session as the local multiplayer code would publish it.
class ScriptedSession : public velmor::multiplayer::VLMMultiplayer, public velmor::multiplayer::VLMSessionData
{
public:
    // One object serves as both the session and its data. The getters return references to its
    // fields, so a test can change them while the screen is up.
    VLMSessionData* GetSessionData() override { return this; }
    const velmor::multiplayer::Opponent& GetHostOpponentData() const override { return host; }
    const velmor::multiplayer::Opponent& GetClientOpponentData() const override { return client; }
    const velmor::multiplayer::Opponent& GetLocalOpponentData() const override { return localIsHost ? host : client; }
    bool IsSessionOver() const override { return sessionOver; }

    velmor::multiplayer::Opponent host, client;
    bool localIsHost = true;
    bool sessionOver = false;
};

TEST_F(PostRaceResultsTest, TwoDeviceResultsShowBothPlayersAndGoOnToTheLocalSidesPage)
{
    ScriptedSession session;
    auto record = [](bool cop, bool host, const char16_t* copRank, const char16_t* racerRank, int32_t wins,
                     int32_t losses, int32_t last) {
        velmor::multiplayer::Opponent player;
        player.isCop = cop;
        player.isHost = host;
        player.copRankName = copRank;
        player.racerRankName = racerRank;
        player.wins = wins;
        player.losses = losses;
        player.lastResult = last;
        return player;
    };
    // Last result 0 is a win and 1 a loss, as the visible result entities below confirm.
    session.host = record(true, true, u"UI_RESULTS", u"", 3, 1, 0);
    session.host.car = data->GetGameDescription()->GetCarDescriptions(velmor::gamedata::kCareerCop).front();
    session.client = record(false, false, u"", u"UI_RESULTS", 1, 3, 1); // no car came from the peer
    // This device is the host yet drives the racer.
    Facts facts = CareerRace(0, 0, 0, 0);
    facts.multiplayer = true;
    // Set against the session, where the local player is the host and the host is a cop. A screen
    // that went by the host flag would go on to the cop's page instead.
    facts.localCop = false;
    facts.multiplayerWinBounty = 500;
    velmor::multiplayer::VLMMultiplayer::SetInstance(&session);
    ASSERT_NE(ShowResults(facts, PostRaceLayoutLayer::kMultiplayerResultsScreen), nullptr);
    EXPECT_EQ(screen->GetContinueScreenId(), PostRaceLayoutLayer::kEscapedScreen) << "the local side, not the host flag";
    const auto layout = screen->GetCurrentLayout();
    EXPECT_FALSE(Amount(u"CAR_PLAYER1").empty());
    EXPECT_EQ(Amount(u"CAR_PLAYER2"), "") << "a peer without a car names none";
    EXPECT_TRUE(layout->GetEntity(u"PLAYER1_RESULT")->visible);
    EXPECT_FALSE(layout->GetEntity(u"PLAYER1_RESULT_LOSE")->visible);
    // The second player's entities sit in a nested layout, so they are looked up there and not in
    // the screen's own layout.
    const auto second = layout->GetSubLayout(u"UI_MULTIPLAYER_RESULTS_PLAYER2")->referencedLayout;
    EXPECT_FALSE(second->GetEntity(u"PLAYER2_RESULT")->visible);
    EXPECT_TRUE(second->GetEntity(u"PLAYER2_RESULT_LOSE")->visible);
    // Inside the second player's layout the label is still named PLAYER1_WINS; the 1 is the
    // client's wins, where the host has 3.
    EXPECT_EQ(zo::StringToStdString(second->GetEntity<zo::layout::MutableText>(u"PLAYER1_WINS")->GetText()), "1");

    ASSERT_TRUE(Settle(PostRaceLayoutLayer::kMultiplayerResultsScreen));
    Release();
    // The tap moves on to the next page of the same screen object, so the results as a whole are
    // not finished yet.
    EXPECT_FALSE(screen->IsFinished());
    ASSERT_TRUE(Settle(PostRaceLayoutLayer::kEscapedScreen));
    // The instance points at a local object, so it is withdrawn before that object goes out of
    // scope.
    velmor::multiplayer::VLMMultiplayer::SetInstance(nullptr);
}

// The session ends while the two-player results count up (the opponent left, or was lost):
// with no tap, the pages go on and end, so the notice that says so comes next.
TEST_F(PostRaceResultsTest, TheSessionsEndTakesTheResultsOnWithoutATap)
{
    ScriptedSession session;
    Facts facts = CareerRace(1, 100, 200, 300);
    facts.multiplayer = true;
    velmor::multiplayer::VLMMultiplayer::SetInstance(&session);
    ASSERT_NE(ShowResults(facts, PostRaceLayoutLayer::kMultiplayerResultsScreen), nullptr);
    ASSERT_TRUE(Settle(PostRaceLayoutLayer::kMultiplayerResultsScreen));
    StepFor(300);
    // Shows that the page is still waiting while the session lives, so the finish below can be put
    // down to the session's end.
    EXPECT_FALSE(screen->IsFinished());
    session.sessionOver = true;
    // No tap is sent in this loop. It covers the remaining pages as well, and its limit turns a
    // screen that keeps waiting into a failure instead of a hang.
    for (int i = 0; i < 600 && !screen->IsFinished(); ++i)
        StepFor(16);
    EXPECT_TRUE(screen->IsFinished()) << "the results waited for a tap";
    velmor::multiplayer::VLMMultiplayer::SetInstance(nullptr);
}

} // namespace
} // namespace resultstest
