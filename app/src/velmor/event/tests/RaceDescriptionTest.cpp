// An event's description read from its record: the defaults, values that do not convert, the
// labels its environment variant gives, and the line names.

#include "velmor/event/description/RaceDescriptionComponent.h"

#include "zo/componentsold/ISceneLookup.h"
#include "zo/serialization/Database.h"

#include <gtest/gtest.h>

namespace {

using namespace velmor::event::description;
using velmor::powerups::PowerUpID;
using zo::serialization::Database;
using zo::serialization::Object;

// Description records resolve nothing.
class NoLookup : public zo::componentsold::ISceneLookup
{
public:
    // The records in these tests hold only plain strings, numbers and flags, so a null collection
    // and an empty component handle are enough to load them.
    zo::componentsold::AssetCollection* GetAssetCollection() override { return nullptr; }
    zo::componentsold::component_ptr<zo::componentsold::Component> FindComponent(
        const zo::String&, const zo::componentsold::ComponentType&) override
    {
        return {};
    }
};

// The record sets three keys. Every other value expected below is the component's own default, so
// changing a default in the component means changing it here too.
TEST(RaceDescription, DefaultsForWhatTheRecordLacks)
{
    Database db;
    Object record = db.CreateObject();
    record.Set<zo::String>(u"TrafficPopulation", u"many"); // does not convert: kept
    // This one flag turns off the Jammer alone: Nitro and EMP have no key in the record and stay
    // enabled.
    record.Set<bool>(u"JammerEnabled", false);
    // Read correctly although TrafficPopulation in the same record fails to convert, so one bad
    // value does not stop the rest from loading.
    record.Set<int32_t>(u"GoldReward", 7);
    NoLookup lookup;
    RaceDescriptionComponent race;
    race.LoadData(lookup, record);
    EXPECT_EQ(race.GoldReward, 7);
    EXPECT_EQ(race.SilverReward, 50000);
    EXPECT_EQ(race.BronzeReward, 20000);
    EXPECT_EQ(race.TrafficPopulation, 2);
    EXPECT_EQ(race.MinRespawnDelay, 4.0f);
    EXPECT_EQ(race.MaxRespawnDelay, 10.0f);
    EXPECT_EQ(race.EventsRequiredToUnlock, 0);
    EXPECT_TRUE(race.RankRequiredToUnlock.empty() && race.TrackFilename.empty());
    EXPECT_EQ(race.RaceTime, 0.0f);
    EXPECT_TRUE(race.IsCopEvent);
    EXPECT_FALSE(race.IsQuickRace);
    EXPECT_FALSE(race.IsPowerUpEnabled(PowerUpID::Jammer));
    EXPECT_TRUE(race.IsPowerUpEnabled(PowerUpID::Nitro));
    EXPECT_TRUE(race.IsPowerUpEnabled(PowerUpID::EMP));
}

// Labels come from words found anywhere in the variant name, with or without a path and extension.
// Where two words match, one takes precedence: coast_mountain_storm gives mountains,
// desert_dusk_night gives dusk and mountain_daynight gives day. With no match the labels are empty
// and the type is 0.
TEST(RaceDescription, LabelsFromTheEnvironmentVariant)
{
    const struct
    {
        const char16_t* variant;
        const char16_t* environment;
        int32_t type;
        const char16_t* timeOfDay;
    } cases[] = {
        {u"/published/environments/coast_day.prefabs.sb", u"UI_COASTAL", 1, u"UI_DAY"},
        {u"desert_dusk_night", u"UI_DESERT", 2, u"UI_DUSK"},
        {u"mountain_daynight", u"UI_MOUNTAINS", 3, u"UI_DAY"},
        {u"coast_mountain_storm", u"UI_MOUNTAINS", 3, u"UI_STORM"},
        {u"Mountain_Night", u"", 0, u""}, // the tests are case-sensitive
        {u"", u"", 0, u""},
    };
    for (const auto& c : cases)
    {
        RaceDescriptionComponent race;
        race.EnvironmentVariantFilename = c.variant;
        EXPECT_EQ(race.GetEnvironmentStringID(), c.environment) << zo::StringToStdString(c.variant);
        EXPECT_EQ(race.GetEnvironmentType(), c.type) << zo::StringToStdString(c.variant);
        EXPECT_EQ(race.GetTimeOfDayStringID(), c.timeOfDay) << zo::StringToStdString(c.variant);
    }
    // The setter takes effect only for a quick race: the career event keeps coast_day, and the
    // same call changes it to coast_storm once IsQuickRace is set. Assigning the field directly
    // bypasses that check.
    RaceDescriptionComponent career;
    career.EnvironmentVariantFilename = u"coast_day";
    career.SetEnvironmentVariantFilename(u"coast_storm");
    EXPECT_EQ(career.EnvironmentVariantFilename, u"coast_day");
    career.IsQuickRace = true;
    career.SetEnvironmentVariantFilename(u"coast_storm");
    EXPECT_EQ(career.EnvironmentVariantFilename, u"coast_storm");
}

TEST(RaceDescription, LineNamesAreStoredInLowerCase)
{
    Database db;
    // One record feeds both components, each reading its own key. Loading changes only the letter
    // case; the underscore and the space in the start line's name stay.
    Object record = db.CreateObject();
    record.Set<zo::String>(u"StartLineName", u"Start_Line 1");
    record.Set<zo::String>(u"FinishLineName", u"FINISH");
    NoLookup lookup;
    StartLineNameComponent start;
    start.LoadData(lookup, record);
    FinishLineNameComponent finish;
    finish.LoadData(lookup, record);
    EXPECT_EQ(start.StartLineName, u"start_line 1");
    EXPECT_EQ(finish.FinishLineName, u"finish");
    // The record has no lap count, so the default of 0 remains.
    EXPECT_EQ(finish.LapCount, 0);
}

} // namespace
