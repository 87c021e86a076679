// The front end's rules as tables: star requirement texts and reward lines, the European
// wording of the terms, the automatic event choice, the map scroll, the hub's rank bar, the main
// menu's front item and the event page of a tier.

#include "velmor/event/EventStringDescription.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/menus/ActiveAcceptenceLayoutLayer.h"
#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/MainMenuLayoutLayer.h"
#include "velmor/ui/menus/StarRequirements.h"
#include "zo/PosixFileSystem.h"
#include "zo/TextManager.h"
#include "zo/VFS.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace velmor::ui;
using velmor::event::EventStringDescription;
using velmor::event::Rating;

// The fixture holds no state of its own; it only makes sure the string table is there before a
// test asks for a text.
class MenuRules : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so the tests share one mount and one loaded table.
    static void SetUpTestSuite()
    {
        // The mount has to precede the load, because the string table is looked up in this folder.
        // The English strings are chosen since the expected texts below are English sentences.
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(),
                                 zo::StringFromCString(VELMOR_DATA_DIR "/published/stringdata/ENG_US"),
                                 general::ui::LocaleUtilities::kStringDataFolder);
        zo::TextManager::GetInstance()->LoadStringTable(general::ui::LocaleUtilities::kStringTableIPhone);
    }
};

// Checks the finished sentences rather than the keys, so a changed string in the game data fails
// here just as a changed rule does.
TEST_F(MenuRules, StarRequirementTexts)
{
    // Keeps the struct's defaults, from which the expected numbers below follow: 3, 2, 1 racers,
    // 40, 60, 90 seconds and 200 miles per hour for gold.
    StarTargets targets;
    // Also the defaults, whose bronze target is already 1; the name marks what the case is about.
    StarTargets oneToBeat;
    StarTargets twoToBeat;
    // Only the bronze entry changes, which moves the bronze text from the sentence for one racer
    // to the numbered one.
    twoToBeat.OpponentsToBeat[2] = 2;
    struct Case
    {
        int32_t type;
        // Null stands for an event without a mode description. APB, road race and eliminator must
        // still give a text then, while crackdown must give none.
        const StarTargets* targets;
        Rating rating;
        bool kph;
        const char* text;
    };
    // The last three rows cover the empty results: a rating below gold, a rating past bronze, and
    // a type without a text even though targets are given.
    const Case cases[] = {
        // The APB reads the road race's key and the road race the APB's; the texts behind the
        // keys were written for the mode that shows them.
        {EventStringDescription::kAPB, nullptr, Rating::Gold, false, "Be 1st to bust the suspect"},
        {EventStringDescription::kRoadRace, nullptr, Rating::Silver, false, "Finish 2nd"},
        {EventStringDescription::kAPB, nullptr, Rating::Bronze, false, "Be 3rd to bust the suspect"},
        {EventStringDescription::kCrackdown, &targets, Rating::Gold, false, "Stop 3 racers"},
        {EventStringDescription::kCrackdown, &oneToBeat, Rating::Bronze, false, "Stop a racer"},
        {EventStringDescription::kCrackdown, &twoToBeat, Rating::Bronze, false, "Stop 2 racers"},
        {EventStringDescription::kCrackdown, nullptr, Rating::Gold, false, ""}, // no mode description
        {EventStringDescription::kEliminator, nullptr, Rating::Silver, false, "Finish in the top 2"},
        {EventStringDescription::kEliminator, nullptr, Rating::Bronze, false, "Survive the first round"},
        // 90 - 40 and 90 - 60 seconds to spare; whole seconds as minutes.
        {EventStringDescription::kInterceptorCop, &targets, Rating::Gold, false, "Bust the racer with 0:50 to spare"},
        {EventStringDescription::kInterceptorCop, &targets, Rating::Silver, false, "Bust the racer with 0:30 to spare"},
        {EventStringDescription::kInterceptorCop, &targets, Rating::Bronze, false, "Bust the racer"},
        {EventStringDescription::kInterceptorRacer, &targets, Rating::Gold, false, "Escape within 0:40"},
        {EventStringDescription::kInterceptorRacer, &targets, Rating::Bronze, false, "Escape within 1:30"},
        {EventStringDescription::kSpeedTrap, &targets, Rating::Gold, false, "Score 200 in the speed traps"},
        {EventStringDescription::kSpeedTrap, &targets, Rating::Gold, true, "Score 321 in the speed traps"},
        {EventStringDescription::kTimeAttack, &targets, Rating::Gold, false, "Finish with 20.00 s left"},
        {EventStringDescription::kTimeAttack, &targets, Rating::Bronze, false, "Finish in time"},
        {EventStringDescription::kQuorvane, &targets, Rating::Gold, false, "Finish with 2:00 left"},
        {EventStringDescription::kQuorvane, &targets, Rating::Silver, false, "Finish with 1:00 left"},
        {EventStringDescription::kAPB, nullptr, Rating(-1), false, ""},
        {EventStringDescription::kAPB, nullptr, Rating::None, false, ""},
        {EventStringDescription::kNone, &targets, Rating::Gold, false, ""},
    };
    for (const Case& c : cases)
    {
        // Names the type and rating of a failing row, since the loop would otherwise report the
        // same source position for each.
        SCOPED_TRACE(std::to_string(c.type) + " rating " + std::to_string(int(c.rating)));
        EXPECT_EQ(zo::StringToStdString(StarRequirements::GetText(c.type, c.targets, c.rating, c.kph)), c.text);
    }
}

TEST_F(MenuRules, TheEventTypeComesFromTheRaceTypeFileAndTheCareer)
{
    // The type is found from a word in the file's path, so the folder and the ending do not
    // matter. The second argument is the career.
    EXPECT_EQ(EventStringDescription::GetEventType(u"/published/racetypes/crackdown.prefabs.sb", 1), 2);
    // The same file gives 4 or 5 depending on the career alone, as the interceptor has a cop and a
    // racer side with different texts.
    EXPECT_EQ(EventStringDescription::GetEventType(u"/published/racetypes/interceptor.prefabs.sb", 1), 4);
    EXPECT_EQ(EventStringDescription::GetEventType(u"/published/racetypes/interceptor.prefabs.sb", 2), 5);
    // "roadrace" is tested before "apb".
    EXPECT_EQ(EventStringDescription::GetEventType(u"apb_roadrace", 2), 6);
    // The match is case-sensitive: a capital C finds nothing and the result is 0, outside the 1 to
    // 9 that have requirement texts.
    EXPECT_EQ(EventStringDescription::GetEventType(u"Crackdown", 1), 0);
    // The name comes back as a text key, not as translated text.
    EXPECT_EQ(zo::StringToStdString(EventStringDescription::GetEventTypeName(u"quorvane", 2)), "UI_QUORVANE");
}

// Walks the three lines through each rating, from no star to gold. Earning a star lowers the
// amount of its own line and those of the lesser stars, while the better stars keep the whole
// reward.
TEST_F(MenuRules, RewardLinesByRating)
{
    struct Case
    {
        Rating current;
        // Each line has its own reward, so a row can give the three lines different amounts and
        // catch a mix-up between them.
        int32_t bronze, silver, gold;
        int64_t bronzeShown, silverShown, goldShown;
    };
    // In the last row 2147483647 x 3 is 6442450941, past 32 bits, although the quotient 1610612735
    // would fit again. The expected value is therefore widened before it is multiplied.
    const Case cases[] = {
        {Rating::None, 20000, 50000, 100000, 20000, 50000, 100000},
        {Rating::Bronze, 20000, 50000, 100000, 10000, 50000, 100000},
        {Rating::Silver, 20000, 50000, 100000, 10000, 25000, 100000},
        {Rating::Gold, 20000, 50000, 100000, 10000, 25000, 75000},
        // Odd rewards truncate: gold 15 / 4, bronze 5 / 2; 999 x 3 / 4 is 749.
        {Rating::Gold, 5, 7, 5, 2, 3, 3},
        {Rating::Gold, 1000, 1000, 999, 500, 500, 749},
        // Three times a large gold reward does not fit 32 bits.
        {Rating::Gold, 0, 0, INT_MAX, 0, 0, int64_t(INT_MAX) * 3 / 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.current));
        EXPECT_EQ(StarRequirements::GetRewardShown(StarRequirements::kBronzeLine, c.bronze, c.current), c.bronzeShown);
        EXPECT_EQ(StarRequirements::GetRewardShown(StarRequirements::kSilverLine, c.silver, c.current), c.silverShown);
        EXPECT_EQ(StarRequirements::GetRewardShown(StarRequirements::kGoldLine, c.gold, c.current), c.goldShown);
    }
}

// Two conditions must hold together: the identifier ends in ".bv" or "_row_wf", and the region is
// on the list or empty.
TEST_F(MenuRules, EuropeanWordingByEditionAndRegion)
{
    struct Case
    {
        const char* identifier;
        const char* region;
        bool european;
    };
    // Each failing condition is tried with the other one met: "DE" with a plain identifier, and
    // "US" with both endings. "NO" shows that the list reaches beyond the member states of the
    // European Union.
    const Case cases[] = {
        {"com.velmor.game.bv", "DE", true},
        {"com.velmor.game", "DE", false},
        {"com.velmor.game_row_wf", "US", false},
        {"com.velmor.game_row_wf", "NO", true},
        {"com.velmor.game.bv", "", true}, // a locale without a region
        {"com.bv.game.bv", "DE", false},  // the first ".bv" is not the ending
        {".bv", "FR", true},
        {"bv", "DE", false},
        {"_row_wf", "GB", true},
        // Whole codes only: one letter of "EE" or "ES" is no region of the list.
        {"com.velmor.game.bv", "E", false},
        {"com.velmor.game.bv", "S", false},
        {"com.velmor.game.bv", "E ", false},
        {"com.velmor.game.bv", "US", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.identifier) + " / " + c.region);
        EXPECT_EQ(ActiveAcceptenceLayoutLayer::IsEuropeanUnionRegion(c.identifier, c.region), c.european);
    }
}

TEST_F(MenuRules, AutomaticEventChoice)
{
    using Selection = EventSelectLayoutLayer::AutoSelection;
    // Unplayed events by index: 3 and 5 here, 0 and 1 in the next list. Two candidates on each
    // side let the cases tell the nearest event from the farthest: from event 2 the answers are 3
    // and 1, not 5 and 0.
    const std::vector<bool> later{false, false, false, true, false, true};
    const std::vector<bool> earlier{true, true, false, false, false, false};
    const std::vector<bool> none(6, false);
    struct Case
    {
        const char* name;
        // Filled by position, so the rows depend on the order of the struct's members. Swapping
        // two neighbouring members of the same type would still compile and change what the rows
        // mean.
        Selection in;
        int32_t chosen;
    };
    // The order of preference shows in the middle rows, each of which takes away the winner of the
    // one before: the new event 1, then the remembered 4, then the first unplayed 3, then -1 for
    // no choice.
    const Case cases[] = {
        {"first completion: the next later unplayed", {true, true, 2, true, -1, 4, later}, 3},
        {"first completion: the nearest earlier", {true, true, 2, true, -1, 4, earlier}, 1},
        {"first completion: none unplayed keeps it", {true, true, 2, true, -1, 4, none}, 2},
        {"first completion: not on the page", {true, true, -1, true, -1, 4, later}, 3},
        {"first completion: nothing at all", {true, true, -1, true, -1, 4, none}, 0},
        {"a repeat keeps the selection", {true, true, 2, false, 1, 4, later}, 2},
        {"no unfinished event: the new one first", {true, false, 2, false, 1, 4, later}, 1},
        {"then the tier's remembered one", {true, false, 2, false, -1, 4, later}, 4},
        {"then the first unplayed", {true, false, -1, false, -1, -1, later}, 3},
        {"then none", {true, false, -1, false, -1, -1, none}, -1},
        {"a locked tier: only a new event", {false, true, 2, true, -1, 4, later}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // -1 means no event is chosen, which differs from 0, the first event on the page.
        EXPECT_EQ(EventSelectLayoutLayer::ChooseEvent(c.in), c.chosen);
    }
}

// The offset is a fraction of the view's height: the map's excess over the view, spread over three
// steps, plus 0.01.
TEST_F(MenuRules, MapOffsetByTier)
{
    struct Case
    {
        float map, view;
        int32_t tier;
        float offset;
    };
    // For 1280 in 640 the excess is one whole view, so tier 1 moves up a third and tier 3 all of
    // it. For 320 the excess is -0.5, and a third of that turns the move into +1/6. Tier 0 stays
    // at exactly 0, without the 0.01.
    const Case cases[] = {
        {1280, 640, 0, 0.0f},
        {1280, 640, 1, 0.01f - 1.0f / 3.0f},
        {1280, 640, 3, 0.01f - 1.0f},
        {640, 640, 2, 0.0f},                  // exactly as tall as the view
        {320, 640, 1, 0.01f + 1.0f / 6.0f},   // shorter: moves down
        {1280, 0, 1, 0.0f},                   // no view
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.map) + " in " + std::to_string(c.view) + ", tier " + std::to_string(c.tier));
        // Thirds have no exact float value, so a small tolerance replaces equality.
        EXPECT_NEAR(EventSelectLayoutLayer::GetEventMapAnchorYOffset(c.map, c.view, c.tier), c.offset, 1e-5f);
    }
}

// The fill is the share of the way from the current rank's requirement to the next one's, held at
// zero from below.
TEST_F(MenuRules, RankBarFill)
{
    struct Case
    {
        const char* name;
        float points;
        int32_t current, next;
        bool hasNext;
        float fill;
    };
    // The last rows guard the edges: the top rank is full whatever its next value says, equal
    // requirements would divide 0 by 0, and 0 points against 1000 would give -1 without the lower
    // limit.
    const Case cases[] = {
        {"at a rank's threshold", 250000, 250000, 500000, true, 0.0f},
        {"one below the next", 249999, 0, 250000, true, 249999.0f / 250000.0f},
        {"half way", 125000, 0, 250000, true, 0.5f},
        {"top rank", 900000, 250000, 0, false, 1.0f},
        {"two ranks with one requirement", 0, 0, 0, true, 0.0f},
        {"below the first rank", 0, 1000, 2000, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(CareerLayoutLayer::GetRankBarFill(c.points, c.current, c.next, c.hasNext), c.fill);
    }
}

// Returning to the main menu brings the item of the screen just left to the front, and several
// screens can share an item, such as 21 and 24.
TEST_F(MenuRules, FrontItemByPreviousScreen)
{
    const std::pair<int32_t, int32_t> cases[] = {{17, 0}, {21, 2}, {24, 2}, {28, 3}, {29, 3}, {30, 4},
                                                 {35, 1}, {38, 5}, {12, 4}, {0, 4}};
    for (const auto& [previous, front] : cases)
    {
        SCOPED_TRACE(previous);
        // 4 stands for the menu's own start item: screens without an item leave it.
        EXPECT_EQ(MainMenuLayoutLayer::GetFrontItem(previous, 4), front);
    }
}

// Each career has four consecutive pages: 8 to 11 for career 1 and 12 to 15 for career 2, so the
// page is the career's first plus the tier.
TEST_F(MenuRules, EventPageOfATier)
{
    EXPECT_EQ(EventSelectLayoutLayer::GetEventSelectScreen(2, 1), 10);
    EXPECT_EQ(EventSelectLayoutLayer::GetEventSelectScreen(0, 2), 12);
    EXPECT_EQ(EventSelectLayoutLayer::GetEventSelectScreen(3, 2), 15);
    // A tier of -1 falls back to the career's first page instead of landing on 7, the details
    // page.
    EXPECT_EQ(EventSelectLayoutLayer::GetEventSelectScreen(-1, 1), 8);
    EXPECT_EQ(EventSelectLayoutLayer::GetTierIndexOfScreen(13), 1);
    // A screen that is no event page answers tier 0, so this result alone does not prove the
    // screen is one; IsEventSelectScreen does.
    EXPECT_EQ(EventSelectLayoutLayer::GetTierIndexOfScreen(7), 0);
    EXPECT_TRUE(EventSelectLayoutLayer::IsEventSelectScreen(15));
    // 7 and 16 lie directly on either side of the range and must both be refused.
    EXPECT_FALSE(EventSelectLayoutLayer::IsEventSelectScreen(7));
    EXPECT_FALSE(EventSelectLayoutLayer::IsEventSelectScreen(16));
}

} // namespace
