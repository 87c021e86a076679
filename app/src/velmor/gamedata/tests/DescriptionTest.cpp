// The sample game description as the start-up loads it: the careers and what they list, the
// lookups by career, by mask and by ID, the rank rules, the two-player and quick-race lists
// and the debug entries of the events.

#include "GameDataFixture.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/debug/tests/MenuTestSupport.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/sound/PositionalSoundComponent.h"
#include "velmor/sound/RepeatingSoundComponent.h"
#include "zo/debug/Actions.h"

#include <vector>

namespace velmortest {
namespace {

using namespace velmor::gamedata;
using velmor::event::Rating;
using velmor::event::description::RaceDescriptionComponent;

// Turns a list of description handles into their IDs, in list order, so that a whole list can be
// compared at once. Each handle is dereferenced without a check, so a null one must not be in the
// list.
template <class Handles>
std::vector<zo::String> IDs(const Handles& handles)
{
    std::vector<zo::String> ids;
    for (const auto& handle : handles)
    {
        // The ID field has a different name in cars, races and the other descriptions. The choice
        // has to be made with if constexpr: in a plain if every branch would be compiled for every
        // type, and a rank has no CarIdentifier. The decay strips the reference and const that
        // dereferencing adds, without which the comparison would not match.
        if constexpr (std::is_same_v<std::decay_t<decltype(*handle)>, velmor::car::CarDescriptionComponent>)
            ids.push_back(handle->CarIdentifier);
        else if constexpr (std::is_same_v<std::decay_t<decltype(*handle)>, RaceDescriptionComponent>)
            ids.push_back(handle->EventID);
        else
            ids.push_back(handle->ID);
    }
    return ids;
}

using IDList = std::vector<zo::String>;

// Each test gets its own freshly started game data, so one may refill lists, change a race's
// variant or destroy the data without disturbing the next.
class DescriptionTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        Start();
    }
};

TEST_F(DescriptionTest, BothCareersLoadWithWhatTheyList)
{
    GameDescriptionComponent& game = Description();
    auto cop = game.GetCareerDescription(kCareerCop);
    auto racer = game.GetCareerDescription(kCareerRacer);
    // Stops the test here if a career is missing, since both handles are dereferenced from now on.
    ASSERT_TRUE(cop && racer);
    EXPECT_EQ(cop->ID, u"career_cop");
    EXPECT_EQ(racer->ID, u"career_racer");
    EXPECT_TRUE(cop->IsCopCareer);
    EXPECT_FALSE(racer->IsCopCareer);

    // Masks list the cop career first; the race list goes tier by tier.
    EXPECT_EQ(IDs(game.GetRankDescriptions(kCareerBoth)),
              (IDList{u"cop_rank_01", u"cop_rank_02", u"racer_rank_01", u"racer_rank_02"}));
    EXPECT_EQ(IDs(game.GetCarDescriptions(kCareerBoth)),
              (IDList{u"cop_car_01", u"cop_car_02", u"racer_car_01", u"racer_car_02"}));
    // A mask with no career bit set selects nothing; it does not fall back to a career.
    EXPECT_TRUE(game.GetCarDescriptions(CareerType(0)).empty());
    EXPECT_EQ(IDs(game.GetRaceDescriptions(kCareerRacer)),
              (IDList{u"racer_e01_coast_roadrace", u"racer_e02_desert_timeattack", u"racer_e03_mountain_eliminator",
                      u"racer_e04_desert_roadrace", u"racer_e05_mountain_quorvane", u"racer_e06_coast_timeattack",
                      u"racer_e07_coast_speedtrap", u"racer_e08_coast_interceptor", u"racer_e09_coast_quorvane"}));
    std::vector<GameDescriptionComponent::TierHandle> tiers;
    // Unlike the other lists, the tiers are written into a vector that the caller owns.
    game.GetTierDescriptions(tiers, kCareerBoth);
    EXPECT_EQ(IDs(tiers), (IDList{u"cop_tier_01", u"cop_tier_02", u"racer_tier_01", u"racer_tier_02"}));

    // Every child knows its side, its parent and the path it came from.
    for (const auto& race : game.GetRaceDescriptions(kCareerBoth))
    {
        ASSERT_TRUE(race->Tier);
        // The side is stored separately in race, tier and career, so the copies are compared with
        // each other along the chain of parents.
        EXPECT_EQ(race->IsCopEvent, race->Tier->IsCopTier);
        EXPECT_EQ(race->Tier->Owner->IsCopCareer, race->IsCopEvent);
        EXPECT_EQ(race->EventPrefabPath, u"/published/event/" + race->EventID + u".prefabs.sb");
        EXPECT_FALSE(race->IsQuickRace);
    }
    for (const auto& car : game.GetCarDescriptions(kCareerBoth))
        EXPECT_EQ(car->IsCopCar, car->Career->IsCopCareer);
    // Ranks are found by ID alone, with no career given, so rank IDs have to differ between the
    // careers.
    const auto rank = game.GetRankDescription(u"racer_rank_02");
    ASSERT_TRUE(rank);
    EXPECT_FALSE(rank->IsCopRank);
    EXPECT_EQ(rank->CareerPointsRequired, 250000);
    // Compares addresses: the owner is the very career object that the lookup returns, not an
    // equal copy.
    EXPECT_EQ(rank->Owner.get(), racer.get());
}

// The types are looked up by name, and the result must be the same type object that the class
// itself returns.
TEST_F(DescriptionTest, StartUpRegistersTheSoundsThatScenesPlace)
{
    using zo::componentsold::ComponentType;
    EXPECT_EQ(ComponentType::GetComponentType(u"PositionalSoundComponent"),
              &velmor::sound::PositionalSoundComponent::Type());
    EXPECT_EQ(ComponentType::GetComponentType(u"RepeatingSoundComponent"),
              &velmor::sound::RepeatingSoundComponent::Type());
}

TEST_F(DescriptionTest, LookupsByCareerAndByID)
{
    GameDescriptionComponent& game = Description();
    EXPECT_EQ(game.GetStartingTierID(kCareerCop), u"cop_tier_01");
    EXPECT_EQ(game.GetStartingTierID(kCareerBoth), u"racer_tier_01"); // any other value: racer
    EXPECT_EQ(game.GetStartingCarIDs(kCareerCop), (IDList{u"cop_car_01"}));
    EXPECT_EQ(game.GetStartingCarIDs(kCareerRacer), (IDList{u"racer_car_01"}));
    // The index counts from 0 within the given career's own list, so the racer's second car has
    // index 1.
    EXPECT_EQ(game.GetCarDescriptionIndex(u"racer_car_02", kCareerRacer), 1);
    // A car that is not in the list also gives 0, the index of cop_car_01. The handle lookup on
    // the next line tells the two apart, as it returns null.
    EXPECT_EQ(game.GetCarDescriptionIndex(u"racer_car_02", kCareerCop), 0); // not a cop car
    EXPECT_FALSE(game.GetCarDescription(u"racer_car_02", kCareerCop));
    EXPECT_EQ(game.GetRaceDescription(kCareerCop, u"cop_tier_02", u"cop_e05_mountain_quorvane")->RankRequiredToUnlock,
              u"cop_rank_02");
    // The event exists, but in cop_tier_02. The lookup searches only the tier it is given.
    EXPECT_FALSE(game.GetRaceDescription(kCareerCop, u"cop_tier_01", u"cop_e05_mountain_quorvane"));
    EXPECT_EQ(game.GetTierDescription(u"racer_tier_02")->RatingRequiredToUnlock, Rating::Silver);
    EXPECT_FALSE(game.GetTierDescription(u"no_tier"));
    EXPECT_FALSE(game.GetRankDescription(u""));

    // The by-ID race lookup refills the race list: a list taken before lists both careers.
    const auto& list = game.GetRaceDescriptions(kCareerCop);
    EXPECT_EQ(game.GetRaceDescription(u"racer_e02_desert_timeattack")->EventID, u"racer_e02_desert_timeattack");
    // The list is held by reference, so it shows the refill: 7 cop events and 9 racer events make
    // 16. Code that needs a list to stay as it was must copy it before looking up a race by ID.
    EXPECT_EQ(list.size(), 16u);
    EXPECT_FALSE(game.GetRaceDescription(u"mp_coast_quorvane")); // not a career event
}

// A rank is reached at exactly its requirement: 249999 still gives the first rank and 250000 the
// second. Below every requirement, as with -5, the current rank falls back to the first one, and
// that is also the next, because its 0 points are not yet reached.
TEST_F(DescriptionTest, RanksByCareerPoints)
{
    GameDescriptionComponent& game = Description();
    // Ranks need 0 and 250000 points; comparisons are signed.
    const struct
    {
        int32_t points;
        const char16_t* current;
        const char16_t* next; // empty: none
    } cases[] = {
        {-5, u"cop_rank_01", u"cop_rank_01"},
        {0, u"cop_rank_01", u"cop_rank_02"},
        {249999, u"cop_rank_01", u"cop_rank_02"},
        {250000, u"cop_rank_02", u""},
        {INT32_MAX, u"cop_rank_02", u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(game.GetCurrentRank(kCareerCop, c.points)->ID, c.current) << c.points;
        const auto next = game.GetNextRank(kCareerCop, c.points);
        // At the top rank there is no next one and the handle is null, which is turned into an
        // empty string to match the table.
        EXPECT_EQ(next ? next->ID : zo::String(), c.next) << c.points;
    }
    // The rank rules read 3 as the cop career, where the lookups by career read the racer's.
    EXPECT_EQ(game.GetCurrentRank(kCareerBoth, 0)->ID, u"cop_rank_01");
    EXPECT_EQ(game.GetCareerDescription(kCareerBoth)->ID, u"career_racer");
    EXPECT_EQ(game.GetCurrentRank(kCareerRacer, 300000)->ID, u"racer_rank_02");
}

TEST_F(DescriptionTest, TwoPlayerAndQuickRaceLists)
{
    const auto& multiplayer = data->GetMultiplayerEventsDescription();
    ASSERT_TRUE(multiplayer);
    EXPECT_EQ(multiplayer->Events.filenames, (IDList{u"mp_coast_quorvane", u"mp_coast_interceptor"}));
    // The filenames are what the list names and the descriptions are what was loaded from them.
    // The count must be right before front and back are read.
    ASSERT_EQ(multiplayer->Events.descriptions.size(), 2u);
    EXPECT_EQ(multiplayer->Events.descriptions.back()->EventPrefabPath, u"/published/event/mp_coast_interceptor.prefabs.sb");
    const auto& duel = multiplayer->Events.descriptions.front();
    EXPECT_EQ(duel->EventPrefabPath, u"/published/event/mp_coast_quorvane.prefabs.sb");
    EXPECT_TRUE(duel->IsCopEvent);
    EXPECT_FALSE(duel->IsQuickRace);
    EXPECT_EQ(duel->TrafficPopulation, 0);

    QuickRaceEventsDescriptionComponent& quick = *data->GetQuickRaceEventsDescription();
    EXPECT_EQ(quick.GetEvents().size(), 6u);
    // Separate instances of the career's event prefabs.
    EXPECT_NE(quick.GetEvents().front().get(),
              Description().GetRaceDescription(u"cop_e01_coast_interceptor").get());
    // The times of day are state left by the latest call of GetRaceDescriptions, so the order of
    // the calls below matters.
    EXPECT_EQ(quick.GetTimesOfDay(), (IDList{u"UI_DAY"})); // before any filter
    EXPECT_EQ(IDs(quick.GetRaceDescriptions(kCareerCop, u"UI_DESERT")), (IDList{u"cop_e02_desert_speedtrap"}));
    EXPECT_EQ(IDs(quick.GetRaceDescriptions(kCareerRacer, u"UI_MOUNTAINS")), (IDList{u"racer_e03_mountain_eliminator"}));
    // Here too a mask of both careers is read as the racer's: the answer is the same as on the
    // line above.
    EXPECT_EQ(IDs(quick.GetRaceDescriptions(kCareerBoth, u"UI_MOUNTAINS")), (IDList{u"racer_e03_mountain_eliminator"}));
    EXPECT_EQ(quick.GetTimesOfDay(), (IDList{u"UI_DAY", u"UI_NIGHT", u"UI_STORM"}));
    // Called only for its effect on the times of day: the coast offers dusk where the mountains
    // offered night.
    quick.GetRaceDescriptions(kCareerCop, u"UI_COASTAL");
    EXPECT_EQ(quick.GetTimesOfDay(), (IDList{u"UI_DAY", u"UI_DUSK", u"UI_STORM"}));
}

TEST_F(DescriptionTest, TimeOfDayOfAQuickRace)
{
    QuickRaceEventsDescriptionComponent& quick = *data->GetQuickRaceEventsDescription();
    const auto race = quick.GetRaceDescriptions(kCareerCop, u"UI_COASTAL").front();
    ASSERT_TRUE(race->IsQuickRace);
    EXPECT_EQ(race->EnvironmentVariantFilename, u"/published/environments/coast_day.prefabs.sb");
    // The rows build on each other, as all of them change the same race. After UI_DUSK the two
    // unknown names must leave coast_dusk in place, and the last row shows that a valid name still
    // works after them.
    const struct
    {
        const char16_t* timeOfDay;
        const char16_t* variant;
    } cases[] = {
        {u"UI_STORM", u"/published/environments/coast_storm.prefabs.sb"},
        {u"UI_DUSK", u"/published/environments/coast_dusk.prefabs.sb"},
        // Not a time of day: the event keeps its variant rather than losing it.
        {u"UI_FOG", u"/published/environments/coast_dusk.prefabs.sb"},
        {u"", u"/published/environments/coast_dusk.prefabs.sb"},
        {u"UI_DAY", u"/published/environments/coast_day.prefabs.sb"},
    };
    for (const auto& c : cases)
    {
        quick.ChangeTimeOfDay(race, c.timeOfDay);
        EXPECT_EQ(race->EnvironmentVariantFilename, c.variant) << zo::StringToStdString(c.timeOfDay);
        // Only the variant changes; the race stays on the coast whatever the time of day.
        EXPECT_EQ(race->GetEnvironmentStringID(), u"UI_COASTAL");
    }
    // A career event is not the quick-race list's to change.
    const auto career = Description().GetRaceDescription(u"cop_e01_coast_interceptor");
    // UI_STORM did change the quick race in the first row, so the unchanged variant here comes
    // from the kind of event and not from the name.
    quick.ChangeTimeOfDay(career, u"UI_STORM");
    EXPECT_EQ(career->EnvironmentVariantFilename, u"/published/environments/coast_day.prefabs.sb");
}

TEST_F(DescriptionTest, EveryCareerEventHasADebugEntryUnderItsSide)
{
    const auto cop = ItemsBelow(u"Event/Cop/");
    const auto racer = ItemsBelow(u"Event/Racer/");
    ASSERT_EQ(cop.size(), 7u);
    ASSERT_EQ(racer.size(), 9u);
    // The path ends in a name such as EVENT_COP_01, not in the event's ID,
    // cop_e01_coast_interceptor.
    EXPECT_EQ(cop.front().path, u"Event/Cop/EVENT_COP_01");
    EXPECT_EQ(racer.back().path, u"Event/Racer/EVENT_RACER_09");

    std::vector<zo::String> loaded;
    // Puts a recorder in place of the loading, so an entry's action can be checked without
    // starting a race. The function belongs to the class, not to one tier, and stays set after
    // this test unless it is cleared.
    TierDescriptionComponent::SetLoadEventFunction(
        [&loaded](const TierDescriptionComponent::RaceHandle& race, bool fade) {
            EXPECT_TRUE(fade);
            loaded.push_back(race->EventID);
        });
    Item<zo::debug::FunctionAction>(u"Event/Racer/EVENT_RACER_02")->OnAction();
    EXPECT_EQ(loaded, (IDList{u"racer_e02_desert_timeattack"}));
    // Once the descriptions are gone the entry does nothing.
    auto* entry = Item<zo::debug::FunctionAction>(u"Event/Cop/EVENT_COP_01");
    // The entry was fetched first because it outlives the game data. Its action therefore has to
    // cope with descriptions that are gone, and the count stays at the 1 from the racer event.
    data.reset();
    entry->OnAction();
    EXPECT_EQ(loaded.size(), 1u);
    // The recorder refers to the local vector, which ends with this test; left in place, a later
    // load would write through a dangling reference.
    TierDescriptionComponent::SetLoadEventFunction(nullptr);
}

} // namespace
} // namespace velmortest
