// The achievements over whole races of a fake race: what a stream of events pays at the race
// end, what it stores and reports, what quitting throws away, the developer cheat, and a save
// that holds impossible values.

#include "AchievementsFixture.h"

#include "velmor/debug/Cheats.h"
#include "velmor/debug/tests/MenuTestSupport.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/gamedata/FloatingPointAchievement.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "zo/debug/Actions.h"
#include "zo/tests/StderrCapture.h"

#include <cmath>
#include <string>
#include <vector>

namespace velmortest {
namespace {

using namespace velmor::gamedata;
using velmor::event::Rating;
using velmor::powerups::PowerUpID;
using velmor::powerups::PowerupSuccessEvent;
using Object = zo::serialization::Object;

TEST_F(AchievementsTest, AFirstStartMakesEmptyRecordsForEveryAchievement)
{
    ASSERT_EQ(Achievements().GetAchievements().size(), 48u);
    velmor::save::SaveGame::Access save(SaveGame());
    const Object record = save.GetRoot().Get<Object>(u"Achievements");
    ASSERT_TRUE(record.IsValid());
    EXPECT_EQ(record.GetFieldCount(), 2);
    for (const char16_t* career : {u"Cop", u"Racer"})
    {
        const Object careerRecord = record.Get<Object>(career);
        EXPECT_EQ(careerRecord.GetFieldCount(), 24) << zo::StringToStdString(career);
        EXPECT_EQ(careerRecord.Get<Object>(u"NITROUS").GetFieldCount(), 0);
    }
    EXPECT_TRUE(record.Get<Object>(u"Cop").Get<Object>(u"TUTORIAL").IsValid());
    EXPECT_TRUE(record.Get<Object>(u"Racer").Get<Object>(u"BREAKINGTHELAW").IsValid());
    for (const auto& logic : Achievements().GetAchievements())
        EXPECT_EQ(logic->GetLevel(), 0) << zo::StringToStdString(logic->GetKey());
}

TEST_F(AchievementsTest, ARaceIsPaidStoredAndReportedAtItsEnd)
{
    using namespace velmor::driveractions;
    auto race = Race(kCareerRacer);
    FakeDriver& driver = *race->driver;

    // Not in the in-race state: nothing counts.
    race->Enter(race->intro);
    Post(*race, NearMissEvent(), 5);
    race->Enter(race->inRace);

    Post(*race, NearMissEvent(), 30);
    Post(*race, PowerupSuccessEvent(PowerUpID::OilSlick, true), 5);
    Post(*race, PowerupSuccessEvent(PowerUpID::OilSlick, false), 5); // not the local player's
    Post(*race, PowerupSuccessEvent(PowerUpID::Overdrive, true));
    Post(*race, HandbrakeTurnEvent(), 4);

    // The first step only takes the position; then 5 m and a 12 m jump (a respawn) count.
    driver.position = Vectormath::Aos::Vector3(10.0f, 0.0f, 10.0f);
    Steps(1, 33);
    driver.position = Vectormath::Aos::Vector3(13.0f, 7.0f, 14.0f);
    Steps(1, 33);
    driver.position = Vectormath::Aos::Vector3(13.0f, 0.0f, 26.0f);
    Steps(1, 33);
    // 25 s drifting, then the drift ends and later steps add nothing.
    Post(*race, DriftBeganEvent());
    Steps(25, 1000);
    Post(*race, DriftEndedEvent());
    Steps(10, 1000);
    // 100 s of nitro.
    driver.powerUps->active = PowerUpID::Nitro;
    Steps(100, 1000);
    driver.powerUps->active.reset();
    // 300 km/h on the road; faster in the air does not count.
    driver.speed = 300.0f * 0.79f / 3.6f;
    Steps(1, 33);
    driver.speed = 120.0f;
    driver.onGround = false;
    Steps(1, 33);
    driver.onGround = true;
    driver.speed = 0.0f;

    // The race end: a quorvane win with silver; the interceptor's win is not the racer's.
    race->Enter(race->outro);
    Post(*race, NearMissEvent(), 5);
    Post(*race, velmor::event::WinQuorvaneEvent(Rating::Silver));
    Post(*race, velmor::event::WinInterceptorEvent(Rating::Gold));
    EXPECT_EQ(Level(ID::EventInterceptor, kCareerRacer), 0) << "events after the in-race state do not count";
    race->Enter(race->inRace);
    Post(*race, velmor::event::WinQuorvaneEvent(Rating::Silver));
    Post(*race, velmor::event::WinInterceptorEvent(Rating::Gold));
    EXPECT_EQ(Points(kCareerRacer), 0u) << "nothing is paid before the race end";
    EndRace();

    // Paid: near miss 1000 + 2500, oil slick 1000, quorvane 1000 + 2000, drift 5000, nitro 1000,
    // handbrake 1000, top speed 1000.
    EXPECT_EQ(Points(kCareerRacer), 15500u);
    EXPECT_EQ(Points(kCareerCop), 0u);
    const struct
    {
        ID id;
        int32_t level;
    } levels[] = {{ID::NearMiss, 2},  {ID::SpikeStripOilSlick, 1}, {ID::RoadblockOverdrive, 0}, {ID::Handbrake, 1},
                  {ID::Drift, 1},     {ID::Nitrous, 1},            {ID::Speed, 1},              {ID::Distance, 0},
                  {ID::EventInterceptor, 2}};
    for (const auto& l : levels)
    {
        EXPECT_EQ(Level(l.id, kCareerRacer), l.level) << l.id;
        EXPECT_EQ(Level(l.id, kCareerCop), 0) << l.id;
    }
    EXPECT_EQ(Saved<int32_t>(kCareerRacer, u"NEARMISS", u"Count"), 30);
    EXPECT_EQ(Saved<int32_t>(kCareerRacer, u"SPIKESTRIP_OILSLICK", u"Count"), 5);
    EXPECT_EQ(Saved<int32_t>(kCareerRacer, u"ROADBLOCK_OVERDRIVE", u"Count"), 1);
    EXPECT_EQ(Saved<int32_t>(kCareerRacer, u"EVENT_INTERCEPTOR", u"BestRating"), 2);
    EXPECT_FLOAT_EQ(Saved<float>(kCareerRacer, u"DRIFT", u"Value"), 25.0f);
    EXPECT_FLOAT_EQ(Saved<float>(kCareerRacer, u"NITROUS", u"Value"), 100.0f);
    EXPECT_NEAR(Saved<float>(kCareerRacer, u"SPEED", u"Value"), 300.0f, 0.01f);
    EXPECT_DOUBLE_EQ(Saved<double>(kCareerRacer, u"DISTANCE", u"Value"), 17.0);
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"NEARMISS", u"Count"), -1) << "the other career is not committed";

    // Reached, in list order, each once.
    EXPECT_EQ(Achievements().GetNewlyReached(),
              (std::vector<int32_t>{ID::Nitrous, ID::SpikeStripOilSlick, ID::EventInterceptor, ID::Drift, ID::NearMiss,
                                    ID::Handbrake, ID::Speed}));
    ASSERT_EQ(tracking.records().size(), 7u);
    const auto& nearMiss = tracking.records()[4].parameters;
    EXPECT_EQ(nearMiss.at("eventType"), "70007");
    EXPECT_EQ(nearMiss.at("keyType01"), "15");
    EXPECT_EQ(nearMiss.at("keyValue01"), "Name of Achievement or Key Event: Score 25 near misses.");
    EXPECT_EQ(nearMiss.at("keyType02"), "15");
    EXPECT_EQ(nearMiss.at("keyValue02"), "Type of Achievement: ACHIEVEMENT_CLOSECALL");
    EXPECT_EQ(nearMiss.at("keyType03"), "15");
    EXPECT_EQ(nearMiss.at("keyValue03"), "Level: 2");
    EXPECT_EQ(tracking.records()[2].parameters.at("keyValue01"),
              "Name of Achievement or Key Event: Get away in a Quorvane event with 2 stars.");
}

TEST_F(AchievementsTest, EachCareerCountsOnlyItsOwnWinsAndTheBestRatingIsPaidOnce)
{
    // Races one after the other, each ended: the win posted, what the cop's interceptor
    // achievement pays and its level after it. The interceptor and Quorvane wins share an id.
    const struct
    {
        bool interceptor; // else a Quorvane win
        Rating rating;
        uint32_t paid;
        int32_t level;
    } races[] = {
        {true, Rating::Silver, 3000, 2}, // levels 1 and 2
        {true, Rating::Bronze, 0, 2},    // worse than before: nothing
        {false, Rating::Gold, 0, 2},     // the racer's win
        {true, Rating::None, 0, 2},
        {true, Rating::Gold, 3000, 3},
    };
    for (const auto& r : races)
    {
        const uint32_t before = Points(kCareerCop);
        auto race = Race(kCareerCop);
        if (r.interceptor)
            Post(*race, velmor::event::WinInterceptorEvent(r.rating));
        else
            Post(*race, velmor::event::WinQuorvaneEvent(r.rating));
        EndRace();
        EXPECT_EQ(Points(kCareerCop) - before, r.paid);
        EXPECT_EQ(Level(ID::EventInterceptor, kCareerCop), r.level);
        EXPECT_EQ(Saved<int32_t>(kCareerCop, u"EVENT_INTERCEPTOR", u"BestRating"), r.level);
    }
    EXPECT_EQ(tracking.records().size(), 1u) << "reported once while the id is in the newly reached list";
    Achievements().ClearNewlyReached();

    auto racer = Race(kCareerRacer);
    Post(*racer, velmor::event::WinInterceptorEvent(Rating::Gold));
    Post(*racer, velmor::event::WinQuorvaneEvent(Rating::Bronze));
    EndRace();
    EXPECT_EQ(Level(ID::EventInterceptor, kCareerRacer), 1);
    EXPECT_EQ(Points(kCareerRacer), 1000u);
    EXPECT_EQ(Achievements().GetNewlyReached(), std::vector<int32_t>{ID::EventInterceptor});
    EXPECT_EQ(tracking.records().size(), 2u);
}

TEST_F(AchievementsTest, TopSpeedCountsOnlyOnTheRoadInARunningRace)
{
    const struct
    {
        const char* name;
        bool onGround, tutorial, inRace;
        float kph; // measured
    } cases[] = {
        {"on the road", true, false, true, 300.0f},
        {"in the air", false, false, true, 0.0f},
        {"in the tutorial", true, true, true, 0.0f},
        {"in the outro", true, false, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        Achievements().Reset();
        auto race = Race(kCareerCop);
        race->driver->onGround = c.onGround;
        race->race->tutorial = c.tutorial;
        if (!c.inRace)
            race->Enter(race->outro);
        race->driver->speed = 300.0f * 0.79f / 3.6f;
        Steps(3, 33);
        const auto* speed = Achievements().FindAchievement(ID::Speed, kCareerCop);
        EXPECT_NEAR(dynamic_cast<const velmor::gamedata::achievements::TopSpeedAchievement<5>*>(speed)->GetValue(),
                    c.kph, 0.01f)
            << c.name;
    }
}

TEST_F(AchievementsTest, TheTutorialCompletionCountsInAnyState)
{
    auto race = Race(kCareerCop);
    race->Enter(race->outro);
    Post(*race, velmor::event::TutorialCompletedEvent());
    Post(*race, velmor::driveractions::NearMissEvent(), 10);
    // The tutorial modes commit right after posting it.
    Achievements().Commit();
    EXPECT_EQ(Level(ID::TutorialOrTakedown, kCareerCop), 1);
    EXPECT_EQ(Level(ID::NearMiss, kCareerCop), 0);
    EXPECT_EQ(Points(kCareerCop), 5000u);
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"TUTORIAL", u"Count"), 1);
}

TEST_F(AchievementsTest, ABountyCrossingPaysTheNextLevelInTheSameRaceEnd)
{
    // The race's reward brings the racer to 797,500: the career-point achievement pays 3,000 for
    // its first level, which crosses 800,000, and the next step pays the second level.
    auto race = Race(kCareerRacer);
    Progression().SetCareerPoints(797500, kCareerRacer);
    EndRace();
    EXPECT_EQ(Points(kCareerRacer), 797500u + 3000u + 8000u);
    EXPECT_EQ(Level(ID::Bounty, kCareerRacer), 2);
    EXPECT_EQ(Saved<int32_t>(kCareerRacer, u"BOUNTY", u"Value"), 808500);
    EXPECT_EQ(Achievements().GetNewlyReached(), std::vector<int32_t>{ID::Bounty});
    ASSERT_EQ(tracking.records().size(), 1u);
    EXPECT_EQ(tracking.records()[0].parameters.at("keyValue03"), "Level: 1");
}

TEST_F(AchievementsTest, QuittingARaceRestoresTheSavedState)
{
    {
        auto race = Race(kCareerRacer);
        Post(*race, velmor::driveractions::NearMissEvent(), 10);
        EndRace();
    }
    const uint32_t points = Points(kCareerRacer);
    ASSERT_EQ(Level(ID::NearMiss, kCareerRacer), 1);
    ASSERT_TRUE(SaveFile());
    const std::string saved = files.Read(VarFile());

    auto race = Race(kCareerRacer);
    Post(*race, velmor::driveractions::NearMissEvent(), 40);
    Post(*race, velmor::driveractions::DriftBeganEvent());
    Steps(30, 1000);
    // The pause screen's quit.
    Achievements().Reset();
    EXPECT_EQ(Level(ID::NearMiss, kCareerRacer), 1);
    EXPECT_EQ(Level(ID::Drift, kCareerRacer), 0);
    EXPECT_EQ(Level(ID::NearMiss, kCareerCop), 0);
    // Drifting stopped with the reset: a later step adds nothing.
    Steps(30, 1000);
    EXPECT_EQ(Level(ID::Drift, kCareerRacer), 0);
    EXPECT_EQ(Points(kCareerRacer), points);
    ASSERT_TRUE(SaveFile());
    EXPECT_EQ(files.Read(VarFile()), saved);
}

TEST_F(AchievementsTest, TheCheatRaisesEveryLevelForTheNextCommit)
{
    velmor::debug::Cheats::IncrementAllAchievements();
    EXPECT_EQ(Points(kCareerCop), 300000u) << "the bounty achievement raises the career's points";
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"NEARMISS", u"Count"), -1) << "nothing stored before a commit";
    EXPECT_EQ(Level(ID::NearMiss, kCareerRacer), 1);

    Progression().SetSelectedCareer(kCareerCop);
    EndRace();
    // Level 1 of every cop achievement but the first two tiers' stars, which the ratings bring
    // back to 0; the sample game has no third or fourth tier to rate, so those keep theirs.
    const uint32_t paid = 15000 + 20000                     // tier 3 and 4 stars
                          + 1000 + 1000 + 1000 + 1000       // nitro, spike strip, roadblock, EMP
                          + 1000 + 1000 + 1000 + 1000       // the four event types
                          + 5000 + 1000 + 1000 + 1000       // drift, near miss, nudge, handbrake
                          + 5000 + 5000 + 1000 + 1000       // tutorial, clean driving, distance, speed
                          + 1000 + 1000 + 1000 + 3000;      // two-player races, props, bounty
    EXPECT_EQ(Points(kCareerCop), 300000u + paid);
    EXPECT_EQ(Level(ID::Tier1Rating, kCareerCop), 0);
    EXPECT_EQ(Level(ID::NearMiss, kCareerCop), 1);
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"NEARMISS", u"Count"), 10);
    EXPECT_EQ(Achievements().GetNewlyReached().size(), 22u);
    EXPECT_EQ(tracking.records().size(), 22u);
    // The racer career was not committed: a reset takes its raised levels back.
    Achievements().Reset();
    EXPECT_EQ(Level(ID::NearMiss, kCareerRacer), 0);
    EXPECT_EQ(Level(ID::NearMiss, kCareerCop), 1);

    // One achievement's own action.
    auto* drift = Item<zo::debug::FunctionAction>(u"Cheats/Achievements/Racer/DRIFT");
    ASSERT_NE(drift, nullptr);
    drift->OnAction();
    drift->OnAction();
    EXPECT_EQ(Level(ID::Drift, kCareerRacer), 2);
    EXPECT_EQ(ItemsBelow(u"Cheats/Achievements/").size(), 48u);
}

TEST_F(AchievementsTest, ASaveResetLeavesFreshRecords)
{
    {
        auto race = Race(kCareerCop);
        Post(*race, velmor::driveractions::NearMissEvent(), 25);
        EndRace();
    }
    ASSERT_EQ(Level(ID::NearMiss, kCareerCop), 2);
    velmor::debug::Cheats::ResetSaveData(true, false);
    EXPECT_EQ(Level(ID::NearMiss, kCareerCop), 0);
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"NEARMISS", u"Count"), -1);
    EXPECT_TRUE(Achievements().GetNewlyReached() == std::vector<int32_t>{ID::NearMiss}) << "the screen empties it";
}

TEST_F(AchievementsTest, ImpossibleSavedValuesAreCorrectedWhenLoaded)
{
    // Levels outside 0 to the maximum and negative counts and values, as a damaged or edited
    // save may hold them.
    {
        velmor::save::SaveGame::Access save(SaveGame());
        Object cop = save.GetRoot().Get<Object>(u"Achievements").Get<Object>(u"Cop");
        cop.Get<Object>(u"TIER1_RATING").Set<int32_t>(u"AwardedLevel", 99);
        cop.Get<Object>(u"EVENT_INTERCEPTOR").Set<int32_t>(u"BestRating", -5);
        cop.Get<Object>(u"NEARMISS").Set<int32_t>(u"Count", -3);
        cop.Get<Object>(u"NUDGE").Set<float>(u"Count", 1e20f);
        cop.Get<Object>(u"DISTANCE").Set<double>(u"Value", -10.0);
        cop.Get<Object>(u"SPEED").Set<float>(u"Value", std::nanf(""));
        cop.Get<Object>(u"BOUNTY").Set<int32_t>(u"Value", -5);
    }
    ASSERT_TRUE(SaveFile());
    zo::test::StderrCapture capture;
    Restart();
    const std::string log = capture.Finish();

    const struct
    {
        ID id;
        const char* key;
        int32_t level;
    } loaded[] = {
        {ID::Tier1Rating, "TIER1_RATING", 3},   {ID::EventInterceptor, "EVENT_INTERCEPTOR", 0},
        {ID::NearMiss, "NEARMISS", 0},           {ID::Nudge, "NUDGE", 5},
        {ID::Distance, "DISTANCE", 0},           {ID::Speed, "SPEED", 0},
        {ID::Bounty, "BOUNTY", 0},
    };
    for (const auto& l : loaded)
    {
        EXPECT_EQ(Level(l.id, kCareerCop), l.level) << l.key;
        EXPECT_NE(log.find(std::string("Cop/") + l.key), std::string::npos) << log;
    }

    // The next commit pays from level 0, not from before the start of the table.
    auto race = Race(kCareerCop);
    Post(*race, velmor::event::WinInterceptorEvent(Rating::Silver));
    Post(*race, velmor::driveractions::NearMissEvent(), 10);
    EndRace();
    EXPECT_EQ(Points(kCareerCop), 1000u + 2000u + 1000u);
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"EVENT_INTERCEPTOR", u"BestRating"), 2);
    EXPECT_EQ(Saved<int32_t>(kCareerCop, u"NEARMISS", u"Count"), 10);
}

} // namespace
} // namespace velmortest
