// The progression cheats against a fake game: rating rules, saving, reset, and what happens
// before the game has made its managers.

#include "velmor/debug/Cheats.h"

#include "MenuTestSupport.h"
#include "velmor/debug/CheatTargets.h"
#include "zo/debug/Actions.h"
#include "zo/tests/StderrCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using velmor::debug::Cheats;
using velmor::event::Rating;

// One object plays the game and all four of its managers, so a test reads every effect of a cheat
// from a single place. It starts with one event for each rating, which lets a single action show
// how it treats each of them.
class FakeGame : public velmor::debug::ICheatGame,
                 public velmor::debug::ICheatProgression,
                 public velmor::debug::ICheatAchievements,
                 public velmor::debug::ICheatOptions,
                 public velmor::debug::ICheatSaveGame
{
public:
    ICheatProgression* GetProgression() override { return this; }
    ICheatAchievements* GetAchievements() override { return this; }
    ICheatOptions* GetOptions() override { return this; }
    ICheatSaveGame* GetSaveGame() override { return this; }
    korvstl::vector<zo::String> GetRaceEventIDs() override
    {
        // The ids come in the map's key order, and events added by a test are included.
        korvstl::vector<zo::String> ids;
        for (const auto& [id, rating] : ratings)
            ids.push_back(id);
        return ids;
    }

    int32_t GetSelectedCareer() const override { return career; }
    // A tier is selected in the racer career only.
    zo::String GetSelectedTierID(int32_t c) const override { return c == 2 ? tier : zo::String(); }
    zo::String GetSelectedEventID() const override { return selectedEvent; }
    Rating GetEventRating(const zo::String& id) const override
    {
        // Looks up with find so that reading an unknown id gives None without adding an event.
        auto it = ratings.find(id);
        return it == ratings.end() ? Rating::None : it->second;
    }
    void SetEventRating(const zo::String& id, Rating rating) override
    {
        // Every write is counted, even one that stores the rating already there, so a test can
        // tell a rating left alone from one written again.
        ratings[id] = rating;
        ++ratingsSet;
    }
    void SetTutorialComplete(bool complete) override { tutorialComplete = complete; }
    void UpdateProgression() override { ++updates; }
    void IncrementAllAchievementLevels() override { ++achievementRaises; }
    void SetTutorialMode(bool on) override { tutorialMode = on; }
    void SetCareerTutorialMode(bool on) override { careerTutorialMode = on; }
    void Save() override { ++saves; }
    void Reset(bool progress, bool options) override
    {
        // Keeps the arguments of each call in order, so a test can check both how often and with
        // which flags a reset was asked for.
        resets.push_back({progress, options});
        ratings.clear();
    }

    // The one career for which GetSelectedTierID returns a tier; any other value gives an empty
    // tier id.
    int32_t career = 2;
    zo::String tier = u"racer_tier_1";
    zo::String selectedEvent = u"gold_event";
    std::map<zo::String, Rating> ratings = {{u"gold_event", Rating::Gold},
                                            {u"silver_event", Rating::Silver},
                                            {u"bronze_event", Rating::Bronze},
                                            {u"new_event", Rating::None}};
    int ratingsSet = 0, updates = 0, saves = 0, achievementRaises = 0;
    // Each flag starts opposite to what completing the tutorial should leave, so an action that
    // did nothing would be noticed.
    bool tutorialComplete = false, tutorialMode = true, careerTutorialMode = true;
    std::vector<std::pair<bool, bool>> resets;
};

// Registers the cheat menu anew for each test and connects it to a fresh fake game. Tests act
// through the menu items by path, as a user would, and then read the results from the fake.
class CheatsMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The action list comes first because the registration on the next line puts its items
        // there.
        zo::debug::ActionList::Init();
        Cheats::OnInitialiseDebugMenu(u"Cheats");
        Cheats::SetGame(&game);
    }
    void TearDown() override
    {
        // Disconnects the game before the fixture destroys it, so the cheats are not left pointing
        // at a dead object.
        Cheats::SetGame(nullptr);
        zo::debug::ActionList::Shutdown();
    }
    static void Choose(const char16_t* path)
    {
        auto* item = velmortest::Item<zo::debug::FunctionAction>(zo::String(u"Cheats/") + path);
        // A failed assertion returns from this helper only: it prevents the null dereference
        // below, but the calling test carries on.
        ASSERT_NE(item, nullptr) << zo::StringToStdString(path);
        item->OnAction();
    }

    FakeGame game;
};

TEST_F(CheatsMenu, AllEventsAreRaisedNeverLowered)
{
    const struct
    {
        const char16_t* item;
        Rating gold, silver, bronze, none;
    } cases[] = {
        {u"Progression/Complete Events/1-Star All", Rating::Gold, Rating::Silver, Rating::Bronze, Rating::Bronze},
        {u"Progression/Complete Events/2-Star All", Rating::Gold, Rating::Silver, Rating::Silver, Rating::Silver},
        {u"Progression/Complete Events/3-Star All", Rating::Gold, Rating::Gold, Rating::Gold, Rating::Gold},
    };
    for (const auto& c : cases)
    {
        // Assigns into the same object, so the pointer handed to SetGame in SetUp stays valid
        // while ratings and counters go back to their starting values.
        game = FakeGame();
        Choose(c.item);
        EXPECT_EQ(game.ratings[u"gold_event"], c.gold);
        EXPECT_EQ(game.ratings[u"silver_event"], c.silver);
        EXPECT_EQ(game.ratings[u"bronze_event"], c.bronze);
        EXPECT_EQ(game.ratings[u"new_event"], c.none);
        // One update and one save for the whole action, however many events it raised.
        EXPECT_EQ(game.updates, 1);
        EXPECT_EQ(game.saves, 1);
    }
}

TEST_F(CheatsMenu, SelectedEventKeepsABetterRatingAndStillSaves)
{
    Choose(u"Progression/Complete Events/3-Star Selected"); // already gold
    EXPECT_EQ(game.ratings[u"gold_event"], Rating::Gold);
    // No write at all, rather than gold written over gold; the update and the save still happen.
    EXPECT_EQ(game.ratingsSet, 0);
    EXPECT_EQ(game.updates, 1);
    EXPECT_EQ(game.saves, 1);

    game.selectedEvent = u"new_event";
    Choose(u"Progression/Complete Events/2-Star Selected");
    EXPECT_EQ(game.ratings[u"new_event"], Rating::Silver);
    // The event is silver from the step before, so a one-star request must leave it there.
    Choose(u"Progression/Complete Events/1-Star Selected");
    EXPECT_EQ(game.ratings[u"new_event"], Rating::Silver);

    // No selected tier in the selected career, or no selected event: nothing at all.
    const int saves = game.saves;
    // Career 1 has no tier while an event is still selected. The second attempt restores career 2
    // and clears the event instead, so each condition is shown to stop the action alone.
    game.career = 1;
    Choose(u"Progression/Complete Events/3-Star Selected");
    game.career = 2;
    game.selectedEvent.clear();
    Choose(u"Progression/Complete Events/3-Star Selected");
    EXPECT_EQ(game.saves, saves);
    EXPECT_EQ(game.ratings[u"new_event"], Rating::Silver);
}

TEST_F(CheatsMenu, TutorialResetAndAchievements)
{
    Choose(u"Progression/Complete Tutorial");
    EXPECT_TRUE(game.tutorialComplete);
    EXPECT_FALSE(game.tutorialMode);
    EXPECT_FALSE(game.careerTutorialMode);
    EXPECT_EQ(game.saves, 0); // saved with the next save

    Choose(u"Progression/reset");
    // Exactly one reset, asking for the progress but not the options.
    EXPECT_EQ(game.resets, (std::vector<std::pair<bool, bool>>{{true, false}}));
    Choose(u"Achievements/Increment level for all");
    EXPECT_EQ(game.achievementRaises, 1);

    // "reset" clears the switches and leaves the progression alone.
    Cheats* cheats = Cheats::GetInstance();
    // These two items are toggles that start off, so one action turns each on. This gives the
    // later reset something to clear.
    velmortest::Item<zo::debug::BooleanValueAction>(u"Cheats/Invulnerability/Player")->OnAction();
    velmortest::Item<zo::debug::BooleanValueAction>(u"Cheats/Power Ups/Instant Recharge")->OnAction();
    EXPECT_TRUE(cheats->InvulnerabilityPlayer);
    // Still off, which shows that the player's item changed only its own switch.
    EXPECT_FALSE(cheats->InvulnerabilityOpponents);
    game.ratings[u"new_event"] = Rating::Bronze;
    Choose(u"reset");
    // The record is reset in place: the pointer taken earlier still refers to it, and the next
    // line compares its contents with a newly built one.
    EXPECT_EQ(Cheats::GetInstance(), cheats);
    EXPECT_TRUE(*cheats == Cheats());
    EXPECT_EQ(game.ratings[u"new_event"], Rating::Bronze);
    EXPECT_EQ(velmortest::ItemsBelow(u"Cheats/").size(), 15u);
}

// Chosen before the game's initialisation has made its managers, the actions log and do
// nothing; the selected-event action does nothing quietly.
TEST_F(CheatsMenu, BeforeTheGameExistsNothingHappens)
{
    // Undoes the connection made in SetUp, leaving the items registered with no game behind them.
    Cheats::SetGame(nullptr);
    zo::test::StderrCapture capture;
    for (const char16_t* item :
         {u"Progression/Complete Tutorial", u"Progression/Complete Events/3-Star Selected",
          u"Progression/Complete Events/3-Star All", u"Progression/reset", u"Achievements/Increment level for all"})
        Choose(item);
    // Capturing ends before the checks, so the log holds only what the chosen actions wrote.
    const std::string log = capture.Finish();
    EXPECT_NE(log.find("CompleteTutorial"), std::string::npos) << log;
    EXPECT_NE(log.find("CompleteAllEvents"), std::string::npos) << log;
    EXPECT_NE(log.find("ResetSaveData"), std::string::npos) << log;
    EXPECT_NE(log.find("IncrementAllAchievements"), std::string::npos) << log;
    EXPECT_EQ(log.find("CompleteSelectedEvent"), std::string::npos) << log;
    // The counters only ever go up from 0, so a sum of 0 means that each one is 0.
    EXPECT_EQ(game.updates + game.saves + game.achievementRaises, 0);
    EXPECT_TRUE(game.resets.empty());
}

} // namespace
