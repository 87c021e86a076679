// The progression over the sample data: a new player's unlocks, the unlock rules as tables,
// a scripted run of ratings and points with the exact new unlocks, rating changes and paint
// it gives, a restart that derives the same state, and stored values that name nothing.

#include "GameDataFixture.h"

#include "velmor/debug/Cheats.h"
#include "velmor/gamedata/CarProgression.h"
#include "velmor/gamedata/RankProgression.h"
#include "velmor/gamedata/TierProgression.h"
#include "zo/serialization/Database.h"

#include <map>
#include <sstream>

namespace velmortest {
namespace {

using namespace velmor::gamedata;
using velmor::event::Rating;
using velmor::powerups::PowerUpID;
using zo::serialization::Array;
using zo::serialization::Object;

// Events 1 to 3 of each career belong to its first tier, and the first two are open from the
// beginning. The fourth ones wait for the second tier, and kCop5 needs the second cop rank as
// well.
const zo::String kCop1 = u"cop_e01_coast_interceptor";
const zo::String kCop2 = u"cop_e02_desert_speedtrap";
const zo::String kCop3 = u"cop_e03_mountain_crackdown";
const zo::String kCop4 = u"cop_e04_coast_interceptor";
const zo::String kCop5 = u"cop_e05_mountain_quorvane";
const zo::String kRacer1 = u"racer_e01_coast_roadrace";
const zo::String kRacer2 = u"racer_e02_desert_timeattack";
const zo::String kRacer3 = u"racer_e03_mountain_eliminator";
const zo::String kRacer4 = u"racer_e04_desert_roadrace";

struct Unlock
{
    const char16_t* id;
    ProgressionType type;
};

// Starts the game data before each test and turns progress into texts and lists that are compared
// whole, so an unlock too many fails a test just as a missing one does. Tests reach a state in two
// ways: Derive() sets ratings and points and evaluates them as a start would, while the scripted
// tests change the running manager and call UpdateProgression() to collect what is new.
class ProgressionTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        Start();
    }

    // The new unlocks of every kind, in the manager's order, as text.
    std::string NewUnlocks()
    {
        UnlockList unlocks;
        // Asking does not use the list up; it stays until ResetNewUnlocks is called.
        Progression().GetNewUnlocks(unlocks, kProgressionAll);
        std::string text;
        // The kind is printed as its number: 1 for an event, 2 for a tier, 4 for a rank and 8 for
        // a car. A newly opened second cop tier thus gives "cop_tier_02:2 ", with the closing
        // space.
        for (const auto& unlock : unlocks)
            text += zo::StringToStdString(unlock->ID) + ":" + std::to_string(unlock->Type) + " ";
        return text;
    }

    // Prints each change as two digits, the rating before and the rating won, where gold is 0,
    // silver 1, bronze 2 and none 3. A jump is reported once for each rating it passes, best first
    // and always from the old rating: none to silver gives "31 32 ", bronze to gold gives "20 21
    // ".
    std::string NewRatings()
    {
        std::string text;
        for (const auto& [previous, won] : Progression().GetEventNewRatingsAchieved())
            text += std::to_string(int(previous)) + std::to_string(int(won)) + " ";
        return text;
    }

    // Everything the progression derives and stores, item by item.
    std::string State()
    {
        ProgressionManager& p = Progression();
        std::ostringstream out;
        for (const auto& rank : Description().GetRankDescriptions(kCareerBoth))
            out << zo::StringToStdString(rank->ID) << "=" << p.IsRankUnlocked(rank->ID) << " ";
        std::vector<GameDescriptionComponent::TierHandle> tiers;
        Description().GetTierDescriptions(tiers, kCareerBoth);
        for (const auto& tier : tiers)
            out << zo::StringToStdString(tier->ID) << "=" << p.IsTierUnlocked(tier->ID) << " ";
        // The unlock flag and the rating digit stand side by side: "=13" is an open event without
        // a rating, "=03" a locked one.
        for (const zo::String& id : data->GetRaceEventIDs())
            out << zo::StringToStdString(id) << "=" << p.IsEventUnlocked(id) << int(p.GetEventRating(id)) << " ";
        for (const auto& car : Description().GetCarDescriptions(kCareerBoth))
        {
            int hsv[3];
            // Reading the paint can create the car's record in the save, so taking the state is
            // not a pure read.
            p.GetCarColorHSV(car->CarIdentifier, hsv);
            // Only the colour is printed in hexadecimal; without the switch back to decimal, the
            // numbers after it would change base too. An open racer_car_01 in its default paint
            // gives "racer_car_01=1ffc80a14/356,95,78 ".
            out << zo::StringToStdString(car->CarIdentifier) << "=" << p.IsCarUnlocked(car->CarIdentifier) << std::hex
                << p.GetCarColor(car->CarIdentifier).GetARGB() << std::dec << "/" << hsv[0] << "," << hsv[1] << ","
                << hsv[2] << " ";
        }
        out << p.GetCareerPoints(kCareerCop) << "," << p.GetCareerPoints(kCareerRacer) << " "
            << zo::StringToStdString(p.GetSelectedCar(kCareerCop)) << " "
            << zo::StringToStdString(p.GetSelectedCar(kCareerRacer));
        return out.str();
    }

    // The unlocked items of a kind.
    std::vector<zo::String> Unlocked(ProgressionType kind)
    {
        // The kind is compared for equality, so this takes one kind at a time; a combination such
        // as kProgressionAll gives an empty list. The items keep the order of the descriptions,
        // which the expected lists rely on.
        ProgressionManager& p = Progression();
        std::vector<zo::String> unlocked;
        if (kind == kProgressionRanks)
            for (const auto& rank : Description().GetRankDescriptions(kCareerBoth))
                if (p.IsRankUnlocked(rank->ID))
                    unlocked.push_back(rank->ID);
        if (kind == kProgressionTiers)
        {
            std::vector<GameDescriptionComponent::TierHandle> tiers;
            Description().GetTierDescriptions(tiers, kCareerBoth);
            for (const auto& tier : tiers)
                if (p.IsTierUnlocked(tier->ID))
                    unlocked.push_back(tier->ID);
        }
        if (kind == kProgressionEvents)
            for (const zo::String& id : data->GetRaceEventIDs())
                if (p.IsEventUnlocked(id))
                    unlocked.push_back(id);
        if (kind == kProgressionCars)
            for (const auto& car : Description().GetCarDescriptions(kCareerBoth))
                if (p.IsCarUnlocked(car->CarIdentifier))
                    unlocked.push_back(car->CarIdentifier);
        return unlocked;
    }

    // Back to a new player's progress, then the ratings and points given, evaluated as at a
    // start.
    void Derive(const std::map<zo::String, Rating>& ratings, uint32_t copPoints, uint32_t racerPoints)
    {
        ProgressionManager& p = Progression();
        // A rating can only improve through SetEventRating, so without this reset a table row
        // would keep the better ratings of the rows before it.
        p.ResetProgression();
        // Ratings are taken for locked events too: the third event of a tier is still closed when
        // its rating is set here.
        for (const auto& [id, rating] : ratings)
            p.SetEventRating(id, rating);
        p.SetCareerPoints(copPoints, kCareerCop);
        p.SetCareerPoints(racerPoints, kCareerRacer);
        // Evaluates the unlocks once, after all the inputs are in place, so the order in which
        // they were set has no effect on the result.
        p.InitProgression();
    }
};

using IDList = std::vector<zo::String>;

TEST_F(ProgressionTest, ANewPlayerHasWhatTheDescriptionOpensWithoutNewUnlocks)
{
    // The lists are exact: the third events are missing because they wait for two completed ones,
    // and the second ranks, tiers and cars are missing as well.
    EXPECT_EQ(Unlocked(kProgressionRanks), (IDList{u"cop_rank_01", u"racer_rank_01"}));
    EXPECT_EQ(Unlocked(kProgressionTiers), (IDList{u"cop_tier_01", u"racer_tier_01"}));
    EXPECT_EQ(Unlocked(kProgressionEvents), (IDList{kCop1, kCop2, kRacer1, kRacer2}));
    EXPECT_EQ(Unlocked(kProgressionCars), (IDList{u"cop_car_01", u"racer_car_01"}));
    ProgressionManager& p = Progression();
    EXPECT_FALSE(p.HasNewUnlocks(kProgressionAll));
    EXPECT_EQ(p.GetCareerPoints(kCareerCop), 0u);
    EXPECT_EQ(p.GetQuickRaceInfo(kCareerRacer), QuickRaceInfo());
    EXPECT_EQ(p.GetSelectedCar(kCareerCop), u"cop_car_01");
    EXPECT_EQ(p.GetSelectedCar(kCareerRacer), u"racer_car_01");
    EXPECT_EQ(p.GetSelectedTierID(kCareerRacer), u"racer_tier_01");
    EXPECT_FALSE(p.IsTutorialComplete());
    EXPECT_TRUE(Options().TutorialActive);
    EXPECT_TRUE(Options().CareerChoicePending);
    // Selections read as the starting cars without being stored.
    velmor::save::SaveGame::Access save(SaveGame());
    EXPECT_FALSE(save.GetRoot().HasField(u"CarSelectedCop"));
}

TEST_F(ProgressionTest, RankAndCarUnlocksFollowSignedCareerPoints)
{
    // The second ranks need 250000 points; points are stored unsigned and compared signed.
    const struct
    {
        // The rows take both sides of the threshold and of the sign. 0x7FFFFFFF is the largest
        // positive value and passes, while 0x80000000 reads as -2147483648 and 0xFFFFFFFF as -1,
        // both below 250000.
        uint32_t points;
        bool secondRank;
    } cases[] = {{0, false}, {249999, false}, {250000, true}, {0x7FFFFFFF, true}, {0x80000000u, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
    {
        Derive({}, c.points, 0);
        EXPECT_EQ(Progression().IsRankUnlocked(u"cop_rank_02"), c.secondRank) << c.points;
        EXPECT_EQ(Progression().IsCarUnlocked(u"cop_car_02"), c.secondRank) << c.points;
        // No event is rated here, so the second cop tier stays closed and the rank alone does not
        // open the event.
        EXPECT_EQ(Progression().IsEventUnlocked(kCop5), false) << "its tier is locked";
        EXPECT_FALSE(Progression().IsRankUnlocked(u"racer_rank_02"));
        // The index counts from zero, so 0 is the first rank, which is open from the beginning,
        // and 1 the second.
        EXPECT_EQ(Progression().GetRankProgression().GetMaxRankUnlockIndex(kCareerCop), c.secondRank ? 1 : 0);
        EXPECT_EQ(Progression().GetRankProgression().GetMaxRankUnlockIndex(kCareerBoth), 0); // the racer's
    }
}

TEST_F(ProgressionTest, TiersOpenByEventsOfThePreviousTierAtTheirRating)
{
    // The racer's second tier needs 3 events of the first at silver or better; the cop's needs
    // 2 at bronze or better.
    const Rating G = Rating::Gold, S = Rating::Silver, B = Rating::Bronze, N = Rating::None;
    const struct
    {
        // The same three ratings go to the first three events of both careers, so one row tests
        // two rules. With gold, gold and bronze the racer has only two events at silver or better
        // and stays closed, while the cop has three at bronze or better and opens.
        Rating first, second, third;
        bool racerTier2, copTier2;
    } cases[] = {
        {S, S, S, true, true},  {G, G, G, true, true},  {G, G, B, false, true},
        {G, S, N, false, true}, {B, N, N, false, false}, {N, N, N, false, false},
    };
    for (const auto& c : cases)
    {
        Derive({{kRacer1, c.first}, {kRacer2, c.second}, {kRacer3, c.third},
                {kCop1, c.first}, {kCop2, c.second}, {kCop3, c.third}},
               0, 0);
        EXPECT_EQ(Progression().IsTierUnlocked(u"racer_tier_02"), c.racerTier2);
        EXPECT_EQ(Progression().IsTierUnlocked(u"cop_tier_02"), c.copTier2);
        // An event of a tier opens with its tier.
        EXPECT_EQ(Progression().IsEventUnlocked(kRacer4), c.racerTier2);
        EXPECT_EQ(Progression().IsEventUnlocked(kCop4), c.copTier2);
        // The index counts from zero as the one for ranks does: 1 means that the second tier is
        // open.
        EXPECT_EQ(Progression().GetTierProgression().GetMaxTierUnlockIndex(kCareerRacer), c.racerTier2 ? 1 : 0);
    }
}

TEST_F(ProgressionTest, EventsOpenByCompletedEventsOfTheirOwnTier)
{
    // The third event of each first tier needs 2 completed (bronze or better) events of that
    // tier, whatever rating the next tier asks for; events of other tiers do not count.
    const struct
    {
        std::map<zo::String, Rating> ratings;
        bool third;
        // The number required less the number completed, not stopped at zero. No completed event
        // leaves 2, two leave 0, and three leave 2 - 3 = -1, where the rated kCop3 counts towards
        // its own requirement. In the last row the two racer golds add nothing, so one cop gold
        // leaves 1.
        int32_t stillNeeded;
    } cases[] = {
        {{}, false, 2},
        {{{kCop1, Rating::Bronze}}, false, 1},
        {{{kCop1, Rating::Bronze}, {kCop2, Rating::Bronze}}, true, 0},
        {{{kCop1, Rating::Gold}, {kCop2, Rating::Silver}, {kCop3, Rating::Gold}}, true, -1},
        {{{kCop1, Rating::Gold}, {kRacer1, Rating::Gold}, {kRacer2, Rating::Gold}}, false, 1},
    };
    for (const auto& c : cases)
    {
        Derive(c.ratings, 0, 0);
        EXPECT_EQ(Progression().IsEventUnlocked(kCop3), c.third);
        EXPECT_EQ(Progression().GetAdditionalEventsCompletedRequiredToUnlock(kCop3), c.stillNeeded);
    }
    // The last cop event also names a rank.
    Derive({{kCop1, Rating::Gold}, {kCop2, Rating::Gold}}, 0, 0);
    // Two golds are enough for the tier, so what still holds the event back is the rank, whose
    // name is returned.
    EXPECT_TRUE(Progression().IsTierUnlocked(u"cop_tier_02"));
    EXPECT_FALSE(Progression().IsEventUnlocked(kCop5));
    EXPECT_EQ(Progression().GetAdditionalRankRequiredToUnlockEvent(kCop5), u"cop_rank_02");
    // The same ratings with enough points for the second rank: both conditions are met, and the
    // name of the missing rank becomes empty.
    Derive({{kCop1, Rating::Gold}, {kCop2, Rating::Gold}}, 250000, 0);
    EXPECT_TRUE(Progression().IsEventUnlocked(kCop5));
    EXPECT_EQ(Progression().GetAdditionalRankRequiredToUnlockEvent(kCop5), u"");
}

TEST_F(ProgressionTest, AScriptedCareerGivesExactlyItsUnlocksRatingsAndPaint)
{
    ProgressionManager& p = Progression();
    // The steps build on each other, so their order matters: each lists only what it adds to the
    // progress of the steps before it. That is why 120000 points give nothing and 250000 give the
    // rank.
    const struct Step
    {
        std::function<void(ProgressionManager&)> play;
        const char* newRatings;
        const char* newUnlocks;
    } steps[] = {
        {[](ProgressionManager& m) { m.SetEventRating(kCop1, Rating::Bronze); }, "32 ", ""},
        // The second completed event opens the tier's third event, the next tier and its
        // first event: tiers before events, each kind in description order.
        {[](ProgressionManager& m) { m.SetEventRating(kCop2, Rating::Silver); }, "31 32 ",
         "cop_tier_02:2 cop_e03_mountain_crackdown:1 cop_e04_coast_interceptor:1 "},
        // A worse rating, or none, changes nothing.
        {[](ProgressionManager& m) { m.SetEventRating(kCop2, Rating::Bronze); }, "", ""},
        {[](ProgressionManager& m) { m.SetEventRating(kCop2, Rating::None); }, "", ""},
        {[](ProgressionManager& m) { m.SetEventRating(kCop1, Rating::Gold); }, "20 21 ", ""},
        // Points: rank first, then what the rank opens.
        {[](ProgressionManager& m) { m.SetCareerPoints(120000, kCareerCop); }, "", ""},
        {[](ProgressionManager& m) { m.SetCareerPoints(250000, kCareerCop); }, "",
         "cop_rank_02:4 cop_e05_mountain_quorvane:1 cop_car_02:8 "},
        {[](ProgressionManager& m) {
             // Three ratings before a single update pile up in one list, in the order they were
             // set: three changes for the gold, two for the silver and one for the bronze. Two
             // completed events open the third, but the next tier wants three at silver or better
             // and has two until the following step.
             m.SetEventRating(kRacer1, Rating::Gold);
             m.SetEventRating(kRacer2, Rating::Silver);
             m.SetEventRating(kRacer3, Rating::Bronze);
         },
         "30 31 32 31 32 32 ", "racer_e03_mountain_eliminator:1 "},
        {[](ProgressionManager& m) { m.SetEventRating(kRacer3, Rating::Silver); }, "21 ",
         "racer_tier_02:2 racer_e04_desert_roadrace:1 "},
        {[](ProgressionManager& m) { m.SetCareerPoints(400000, kCareerRacer); }, "",
         "racer_rank_02:4 racer_e05_mountain_quorvane:1 racer_car_02:8 "},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        steps[i].play(p);
        // The setters only store the progress; this compares it with the unlock rules and collects
        // what has newly opened.
        p.UpdateProgression();
        EXPECT_EQ(NewRatings(), steps[i].newRatings) << "step " << i;
        EXPECT_EQ(NewUnlocks(), steps[i].newUnlocks) << "step " << i;
        // Asking twice gives the same; the screens empty the lists.
        EXPECT_EQ(NewUnlocks(), steps[i].newUnlocks) << "step " << i;
        // Both lists grow until they are emptied, so without these two calls the next step would
        // show this step's entries again.
        p.ResetEventNewRatingsAchieved();
        p.ResetNewUnlocks(kProgressionAll);
    }

    // Paint: the first read makes the record from the car's default colour.
    int hsv[3];
    p.GetCarColorHSV(u"racer_car_01", hsv);
    EXPECT_EQ(p.GetCarColor(u"racer_car_01").GetARGB(), 0xFFC80A14u);
    EXPECT_EQ((std::vector<int>{hsv[0], hsv[1], hsv[2]}), (std::vector<int>{356, 95, 78}));
    // The colour and its hue, saturation and value are set by separate calls. State() prints both,
    // so the comparison after the restart covers the two of them.
    p.SetCarColor(u"cop_car_02", zo::Color(0xFF00FF00u));
    p.SetCarColorHSV(u"cop_car_02", 120, 100, 100);
    // The car is still locked by neither call's concern: it goes to the selection of its own
    // career, leaving the other career's car alone.
    p.SetSelectedCar(u"cop_car_02");
    p.SetSelectedCar(u"racer_car_02"); // its own career, whatever the selected one
    EXPECT_EQ(p.GetSelectedCar(kCareerCop), u"cop_car_02");
    EXPECT_EQ(p.GetSelectedCar(kCareerRacer), u"racer_car_02");

    // A restart derives the same state from the file, with nothing new to show.
    const std::string before = State();
    ASSERT_TRUE(SaveFile());
    // From here on p refers to a manager that went with the old game data; the checks below fetch
    // the new one through Progression().
    Restart();
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(Progression().HasNewUnlocks(kProgressionAll));
    EXPECT_TRUE(Progression().GetEventNewRatingsAchieved().empty());
}

TEST_F(ProgressionTest, HueSaturationAndValueOfDefaultColours)
{
    const struct
    {
        uint32_t argb;
        // Hue is in degrees, the other two in percent, and fractions are cut off. For red 200,
        // green 10 and blue 20 the value is 200 / 255 = 78.4, giving 78, and the saturation is 190
        // / 200 = 95. The hue is 60 * (10 - 20) / 190 = -3.16, which becomes 356.84 on the circle,
        // giving 356. Greys have no hue and black has no saturation either, so those read as 0.
        int hue, saturation, value;
    } cases[] = {
        {0xFFC80A14, 356, 95, 78}, // red 200, green 10, blue 20
        {0xFFFFFFFF, 0, 0, 100},   {0xFF000000, 0, 0, 0},     {0xFF00FF00, 120, 100, 100},
        {0xFF0000FF, 240, 100, 100}, {0xFFFFFF00, 60, 100, 100}, // red wins a tie with green
        {0xFF00FFFF, 180, 100, 100}, // green wins a tie with blue
    };
    for (const auto& c : cases)
    {
        int hsv[3];
        CarProgression::ComputeHSV(zo::Color(c.argb), hsv);
        EXPECT_EQ((std::vector<int>{hsv[0], hsv[1], hsv[2]}), (std::vector<int>{c.hue, c.saturation, c.value}))
            << std::hex << c.argb;
    }
}

TEST_F(ProgressionTest, ANeverChosenPaintFollowsAChangedDefaultOnce)
{
    ProgressionManager& p = Progression();
    {
        velmor::save::SaveGame::Access save(SaveGame());
        Object record = p.GetCarProgression().GetCarObject(u"racer_car_02");
        // The object refers to the record inside the save, so this changes what the progression
        // reads next.
        record.Set<uint32_t>(u"CarColor", 0xFF123456u); // an older default
    }
    // The car was never painted by choice, so the stored colour gives way to the default of the
    // present data.
    EXPECT_EQ(p.GetCarColor(u"racer_car_02").GetARGB(), 0xFFFAAA00u);
    {
        velmor::save::SaveGame::Access save(SaveGame());
        Object record = p.GetCarProgression().GetCarObject(u"racer_car_02");
        // That one read has set the flag, which stops the colour from following the default again.
        // The fallback is false, so a missing flag fails the check.
        EXPECT_TRUE(record.Get<bool>(u"CarHasChangedColor", false));
    }
    p.SetCarColorHSV(u"racer_car_02", 1, 2, 3);
    // Hue, saturation and value are kept beside the colour and do not alter it.
    EXPECT_EQ(p.GetCarColor(u"racer_car_02").GetARGB(), 0xFFFAAA00u);
}

TEST_F(ProgressionTest, StoredValuesThatNameNothingReadAsDefaultsAndAreKept)
{
    {
        // The values are planted straight in the save root, since the setters of the running
        // progression are not meant to be part of this test. The block closes the access before
        // the file is written and the game data replaced.
        velmor::save::SaveGame::Access save(SaveGame());
        Object root = save.GetRoot();
        root.Set<zo::String>(u"SelectedEvent", u"removed_event");
        root.Set<zo::String>(u"cop_tier_01EVENT_SELECTED", kRacer1); // another tier's event
        // The counterpart to the line above: the event does belong to this tier, so this selection
        // has to survive the restart.
        root.Set<zo::String>(u"racer_tier_01EVENT_SELECTED", kRacer2);
        root.Set<zo::String>(u"CarSelectedCop", u"racer_car_02"); // the other career's car
        root.Set<zo::String>(u"CarSelectedRacer", u"removed_car");
        root.Set<zo::String>(u"RacerQuickRaceCareer", u"racer");
        root.Set<zo::String>(u"RacerQuickRaceRaceType", u"roadrace");
        root.Set<zo::String>(u"RacerQuickRaceEnvironment", u"UI_MOON");
        root.Set<zo::String>(u"RacerQuickRaceCondition", u"UI_STORM");
        root.Set<zo::String>(u"RacerQuickRaceCar", u"cop_car_01");
        // An event record of an older data set, and one of a known event.
        Array events = save.GetDatabase().CreateArray({zo::serialization::PrimitiveType::ObjectRef, 0}, 2);
        Object orphan = save.GetDatabase().CreateObject();
        orphan.Set<zo::String>(u"EventID", u"removed_event");
        orphan.Set<bool>(u"EventGoldRatingAchieved", true);
        Object known = save.GetDatabase().CreateObject();
        known.Set<zo::String>(u"EventID", kCop2);
        known.Set<bool>(u"EventBronzeRatingAchieved", true);
        events.Set<Object>(0, orphan);
        events.Set<Object>(1, known);
        // Takes the place of the event list in the root. The records get their meaning at the next
        // start, when they are matched with the events of the data by their EventID.
        root.Set<Array>(u"Events", events);
    }
    ASSERT_TRUE(SaveFile());
    Restart();

    ProgressionManager& p = Progression();
    EXPECT_EQ(p.GetSelectedEventID(), u"");
    EXPECT_EQ(p.GetSelectedEventIDInTier(u"cop_tier_01"), u"");
    EXPECT_EQ(p.GetSelectedEventIDInTier(u"racer_tier_01"), kRacer2);
    EXPECT_EQ(p.GetSelectedCar(kCareerCop), u"cop_car_01");
    EXPECT_EQ(p.GetSelectedCar(kCareerRacer), u"racer_car_01");
    // Each field is judged by itself: a name that is unknown or does not fit reads as empty, while
    // the fields around it keep their values.
    const QuickRaceInfo quick = p.GetQuickRaceInfo(kCareerRacer);
    EXPECT_EQ(quick.Career, u"racer");
    EXPECT_EQ(quick.RaceType, u"roadrace");
    EXPECT_EQ(quick.Environment, u"");
    EXPECT_EQ(quick.Condition, u"UI_STORM");
    EXPECT_EQ(quick.Car, u""); // a cop car in the racer's choice
    EXPECT_EQ(p.GetEventRating(kCop2), Rating::Bronze);
    EXPECT_FALSE(p.IsEventUnlocked(u"removed_event"));
    EXPECT_EQ(p.GetEventRating(u"removed_event"), Rating::None);

    // The orphan record is written back as it was; the known one was attached, not copied.
    ASSERT_TRUE(SaveFile());
    // A second round through the file, because the check is on what the progression writes back
    // after it has loaded the planted records.
    Restart();
    velmor::save::SaveGame::Access save(SaveGame());
    const Array events = save.GetRoot().Get<Array>(u"Events");
    int orphans = 0;
    int knownRecords = 0;
    // Goes through the whole list, since the place of a record and the number of records for other
    // events are not fixed here.
    for (int i = 0; i < events.Size(); ++i)
    {
        const Object record = events.Get<Object>(i);
        // A record counts only if its gold flag is still set; the fallback of false leaves out one
        // that kept its name but lost its content.
        orphans += record.Get<zo::String>(u"EventID") == u"removed_event" && record.Get<bool>(u"EventGoldRatingAchieved", false);
        knownRecords += record.Get<zo::String>(u"EventID") == kCop2;
    }
    EXPECT_EQ(orphans, 1);
    EXPECT_EQ(knownRecords, 1);
    // The raw text is still there although GetSelectedCar answered with the starting car: reading
    // a default does not overwrite what is stored.
    EXPECT_EQ(save.GetRoot().Get<zo::String>(u"CarSelectedRacer"), u"removed_car");
}

TEST_F(ProgressionTest, SelectionsMarksAndTips)
{
    ProgressionManager& p = Progression();
    // Selecting an event also makes it the selection of the tier it belongs to, and leaves the
    // other tiers alone.
    p.SetSelectedEventID(kRacer2);
    EXPECT_EQ(p.GetSelectedEventID(), kRacer2);
    EXPECT_EQ(p.GetSelectedEventIDInTier(u"racer_tier_01"), kRacer2);
    EXPECT_EQ(p.GetSelectedEventIDInTier(u"cop_tier_01"), u"");
    // This tier is still locked for a new player, and the selection is taken all the same.
    p.SetSelectedTierID(u"racer_tier_02", kCareerRacer);
    p.SetSelectedTierID(u"cop_tier_02", kCareerBoth); // names no single career: nothing
    EXPECT_EQ(p.GetSelectedTierID(kCareerRacer), u"racer_tier_02");
    EXPECT_EQ(p.GetSelectedTierID(kCareerCop), u"cop_tier_01");

    p.SetPowerupEventPlayed(PowerUpID::Nitro, true);
    p.SetPowerupEventPlayed(PowerUpID::EMP, true);
    EXPECT_FALSE(p.GetPowerupEventPlayed(PowerUpID::Nitro));
    EXPECT_TRUE(p.GetPowerupEventPlayed(PowerUpID::EMP));
    EXPECT_FALSE(p.GetPowerupEventPlayed(PowerUpID(7)));

    EXPECT_FALSE(p.HasTipBeenDisplayed(u"TUTORIAL_FIRSTRANK_UNLOCKED"));
    {
        velmor::save::SaveGame::Access save(SaveGame());
        // The access is opened after the query above, which is the call that has to create the
        // object.
        EXPECT_TRUE(save.GetRoot().Get<Object>(u"Tips").IsValid()); // a query makes it
    }
    p.MarkTipAsDisplayed(u"TUTORIAL_FIRSTRANK_UNLOCKED");
    EXPECT_TRUE(p.HasTipBeenDisplayed(u"TUTORIAL_FIRSTRANK_UNLOCKED"));

    p.SetCareerPoints(500, kCareerBoth); // any value but 2 is the cop career
    EXPECT_EQ(p.GetCareerPoints(kCareerCop), 500u);
    EXPECT_FALSE(p.IsCareerComplete(kCareerRacer, Rating::Bronze));
    // Even when no rating at all is asked for, a career without results does not count as
    // complete.
    EXPECT_FALSE(p.IsCareerComplete(kCareerRacer, Rating::None));
}

TEST_F(ProgressionTest, AChangeOfCareerIsReportedToUsageTracking)
{
    ProgressionManager& p = Progression();
    const struct
    {
        CareerType career;
        // Each row is compared with the career set by the row before, so the order matters: the
        // second cop row reports nothing because the cop was already set. A value that is neither
        // single career is reported as "Unknown".
        const char* reported; // empty: nothing
    } cases[] = {{kCareerRacer, ""}, {kCareerCop, "Swapped to Cop"}, {kCareerCop, ""},
                 {kCareerRacer, "Swapped to Racer"}, {kCareerBoth, "Unknown"}};
    for (const auto& c : cases)
    {
        // Empties the journal, so that the count below covers this row's call alone.
        tracking.clear();
        p.SetLastCareerRaced(c.career);
        if (*c.reported == '\0')
        {
            EXPECT_TRUE(tracking.records().empty());
            continue;
        }
        // Stops the test when there is no record, since the lines below read the first one.
        ASSERT_EQ(tracking.records().size(), 1u);
        const auto& parameters = tracking.records()[0].parameters;
        EXPECT_EQ(parameters.at("eventType"), "1091");
        EXPECT_EQ(parameters.at("keyType01"), "15");
        EXPECT_EQ(parameters.at("keyValue01"), c.reported);
        // The event carries a single key and value, so there is no second pair.
        EXPECT_EQ(parameters.count("keyType02"), 0u);
    }
}

TEST_F(ProgressionTest, AResetLeavesANewPlayerButKeepsRatingChangesAndOptions)
{
    ProgressionManager& p = Progression();
    // Taken before anything is changed, as the yardstick for the state after the reset and after
    // the restart.
    const std::string fresh = State();
    Options().UseKPH.SetValue(true);
    p.SetEventRating(kCop1, Rating::Gold);
    p.SetEventRating(kCop2, Rating::Gold);
    p.SetCareerPoints(300000, kCareerCop);
    p.SetQuickRaceInfo({u"cop", u"interceptor", u"UI_COASTAL", u"UI_DAY", u"cop_car_01"}, kCareerCop);
    p.MarkTipAsDisplayed(u"TIP");
    p.SetTutorialComplete(true);
    p.SetSelectedCar(u"cop_car_02");
    p.UpdateProgression();
    // Makes sure that the steps above really changed the state; otherwise the comparison after the
    // reset would prove nothing.
    ASSERT_NE(State(), fresh);

    // The reset works on the running game data, so p stays in use here, unlike after a restart.
    SaveGame().Reset(true, false);
    EXPECT_EQ(State(), fresh);
    EXPECT_FALSE(p.HasNewUnlocks(kProgressionAll));
    // The list of rating changes is not part of the stored progress and outlasts the reset, while
    // the new unlocks are dropped.
    EXPECT_FALSE(p.GetEventNewRatingsAchieved().empty());
    // The quick race, the tips and the tutorial are not part of State(), so they are asked for one
    // by one.
    EXPECT_EQ(p.GetQuickRaceInfo(kCareerCop), QuickRaceInfo());
    EXPECT_FALSE(p.HasTipBeenDisplayed(u"TIP"));
    EXPECT_FALSE(p.IsTutorialComplete());
    EXPECT_TRUE(Options().UseKPH.GetValue());
    // And so the file holds it.
    Restart();
    EXPECT_EQ(State(), fresh);
    EXPECT_TRUE(Options().UseKPH.GetValue());
}

TEST_F(ProgressionTest, TheCheatsReachTheProgressionAndTheSaveFile)
{
    using velmor::debug::Cheats;
    // Rates every race event, the locked ones included. Three silvers in the racer's first tier
    // are just what its second tier needs.
    Cheats::CompleteAllEvents(Rating::Silver);
    for (const zo::String& id : data->GetRaceEventIDs())
        EXPECT_EQ(Progression().GetEventRating(id), Rating::Silver);
    EXPECT_TRUE(Progression().IsTierUnlocked(u"racer_tier_02"));
    Cheats::CompleteTutorial();
    // The tutorial is recorded in two places, two flags in the options and one in the progression,
    // and the cheat has to reach both.
    EXPECT_FALSE(Options().TutorialActive);
    EXPECT_FALSE(Options().CareerChoicePending);
    EXPECT_TRUE(Progression().IsTutorialComplete());

    // The next cheat works on the selected event, so the selection has to come first. Only kCop1
    // rises to gold; kCop2 keeps the silver from before.
    Progression().SetSelectedEventID(kCop1);
    Cheats::CompleteSelectedEvent(Rating::Gold);
    Restart(); // the cheats saved
    EXPECT_EQ(Progression().GetEventRating(kCop1), Rating::Gold);
    EXPECT_EQ(Progression().GetEventRating(kCop2), Rating::Silver);
    EXPECT_FALSE(Options().TutorialActive); // completed before the save

    Cheats::ResetSaveData(true, false);
    // The rating is read after another restart, so the reset must have reached the file and not
    // only the running progression.
    Restart();
    EXPECT_EQ(Progression().GetEventRating(kCop1), Rating::None);
}

} // namespace
} // namespace velmortest
