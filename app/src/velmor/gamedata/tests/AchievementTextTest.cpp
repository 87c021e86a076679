// What the player reads of an achievement: title ids, descriptions with the level's
// requirement (one or many, stars, units in both systems, rounded to 5) and badge colours.

#include "AchievementsFixture.h"

#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/achievements/AchievementStringDescription.h"

namespace velmortest {
namespace {

using namespace velmor::gamedata;
using velmor::gamedata::achievements::AchievementInfo;
using velmor::gamedata::achievements::AchievementStringDescription;

// The base SetUp loads the English string table before it starts the game data. Descriptions are
// compared as finished sentences, so new wording in that table needs a change here too.
class AchievementTextTest : public AchievementsTest
{
protected:
    // The level goes through unclamped, so a test can ask for 0 or 6 as well as for 1 to 5.
    AchievementInfo Info(ID id, CareerType career, int32_t level)
    {
        return AchievementStringDescription::GetAchievementInfo(Achievements(), id, career, level);
    }
};

// The title is compared as a string id, the description as translated text. Both can depend on the
// career: EventInterceptor and TutorialOrTakedown give cop and racer different titles and tasks
// under one id.
TEST_F(AchievementTextTest, TitlesAndDescriptionsForOneAndMany)
{
    // Neighbouring levels pin the choice of wording. Handbrake needs one turn at level 1 and 5 at
    // level 2, so its text changes from singular to plural. For the tier ratings the level is the
    // star count written as a word: level 3 reads "three stars". An id of 24 gets empty strings.
    const struct
    {
        ID id;
        CareerType career;
        int32_t level;
        const char* title;
        const char* description;
    } cases[] = {
        {ID::NearMiss, kCareerCop, 1, "ACHIEVEMENT_CLOSECALL", "Score 10 near misses."},
        {ID::Handbrake, kCareerRacer, 1, "ACHIEVEMENT_STUNTDRIVER", "Pull off a handbrake 180."},
        {ID::Handbrake, kCareerRacer, 2, "ACHIEVEMENT_STUNTDRIVER", "Pull off 5 handbrake 180s."},
        {ID::EventInterceptor, kCareerCop, 1, "ACHIEVEMENT_COP_INTERCEPTOR",
         "Win an interceptor event with one star or more."},
        {ID::EventInterceptor, kCareerCop, 2, "ACHIEVEMENT_COP_INTERCEPTOR", "Win an interceptor event with 2 stars."},
        {ID::EventInterceptor, kCareerRacer, 1, "ACHIEVEMENT_RACER_QUORVANE",
         "Get away in a Quorvane event with one star or more."},
        {ID::TutorialOrTakedown, kCareerCop, 1, "ACHIEVEMENT_COPTUTORIAL", "Complete your police training."},
        {ID::TutorialOrTakedown, kCareerRacer, 1, "RACER_ACHIEVEMENT_TAKEDOWN", "Take down a police car."},
        {ID::TutorialOrTakedown, kCareerRacer, 2, "RACER_ACHIEVEMENT_TAKEDOWN", "Take down 10 police cars."},
        {ID::Nitrous, kCareerCop, 1, "ACHIEVEMENT_NITROUSFIEND", "Burn nitro for 100 seconds."},
        {ID::Bounty, kCareerRacer, 1, "ACHIEVEMENT_HIGHROLLER", "Build up a bounty of 300,000."},
        {ID::Tier1Rating, kCareerCop, 1, "ACHIEVEMENT_COP_1STAR", "Earn at least one star in every event of the first tier."},
        {ID::Tier2Rating, kCareerRacer, 3, "ACHIEVEMENT_RACER_2STAR", "Earn three stars in every event of the second tier."},
        {ID::Tier4Rating, kCareerCop, 2, "ACHIEVEMENT_COP_TIER4",
         "Earn at least two stars in every event of the fourth tier."},
        // A star level of 0 names a text the tables need not hold.
        {ID::Tier1Rating, kCareerCop, 0, "ACHIEVEMENT_COP_1STAR", "XXXXXXACHIEVEMENT_DESCRIPTION_0_STARS_TIER1XXXXXX"},
        {ID(24), kCareerCop, 1, "", ""},
    };
    for (const auto& c : cases)
    {
        const AchievementInfo info = Info(c.id, c.career, c.level);
        EXPECT_EQ(zo::StringToStdString(info.title), c.title) << c.id << " level " << c.level;
        EXPECT_EQ(zo::StringToStdString(info.description), c.description) << c.id << " level " << c.level;
    }
}

// Rounding goes to the nearest multiple, not down: 83 km shows as 85, but 51.6 miles as 50. 25 km
// is about 15.5 miles and shows as 15. The metric speed of 288 km/h is no multiple of five and
// appears as it is.
TEST_F(AchievementTextTest, UnitsFollowThePlayersChoiceRoundedToFive)
{
    const struct
    {
        ID id;
        int32_t level;
        const char* metric;
        const char* imperial;
    } cases[] = {
        {ID::Speed, 1, "Reach a top speed of 288 km/h.", "Reach a top speed of 180 mph."},
        {ID::Speed, 5, "Reach a top speed of 440 km/h.", "Reach a top speed of 275 mph."},
        // 50 clean runs of 83 m: 4.15 km, 2.58 miles.
        {ID::CleanDriving, 1, "Drive 5 km at speed without a scratch.", "Drive 5 miles at speed without a scratch."},
        // 1000 clean runs: 83 km, 51.6 miles.
        {ID::CleanDriving, 5, "Drive 85 km at speed without a scratch.", "Drive 50 miles at speed without a scratch."},
        {ID::Distance, 1, "Drive 25 km.", "Drive 15 miles."},
        {ID::Distance, 5, "Drive 500 km.", "Drive 310 miles."},
    };
    for (bool metric : {true, false})
    {
        // Set before the texts are made, because the description takes the unit chosen at the time
        // of the call.
        Options().UseKPH.SetValue(metric);
        for (const auto& c : cases)
            EXPECT_EQ(zo::StringToStdString(Info(c.id, kCareerRacer, c.level).description),
                      metric ? c.metric : c.imperial)
                << c.id << " level " << c.level;
    }
}

// At level 5 the career decides: cop and racer get 0xFF0000FF, while kCareerBoth gets the same
// white as level 6, which lies above the top level.
TEST_F(AchievementTextTest, BadgeColoursByLevel)
{
    const struct
    {
        int32_t level;
        CareerType career;
        uint32_t argb;
    } cases[] = {
        {0, kCareerCop, 0xFF4D4D4D},   {1, kCareerCop, 0xFFFFFFFF},   {2, kCareerRacer, 0xFF72FAFF},
        {3, kCareerCop, 0xFF00B4FF},   {4, kCareerCop, 0xFF006CFF},   {5, kCareerCop, 0xFF0000FF},
        {5, kCareerRacer, 0xFF0000FF}, {5, kCareerBoth, 0xFFFFFFFF}, {6, kCareerCop, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AchievementStringDescription::GetAchievementColor(ID::Speed, c.career, c.level).GetARGB(), c.argb)
            << "level " << c.level;
        // NearMiss here and Speed above must agree, so the colour follows level and career, not
        // which of these two achievements is asked for. It also ties the colour in the info to the
        // direct lookup.
        EXPECT_EQ(Info(ID::NearMiss, c.career, c.level).colour.GetARGB(), c.argb) << "level " << c.level;
    }
}

} // namespace
} // namespace velmortest
