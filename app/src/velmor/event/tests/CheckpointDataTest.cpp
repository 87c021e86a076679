// The sample checkpoint events as the game loads them: the speed trap's and the time attack's
// event prefabs with their descriptions, their rules prefabs with the race states, and the
// circuit's four-line route from the start line.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/event/TimeAttackComponent.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/state/CarCinematicComponents.h"
#include "velmor/gamedata/GameData.h"

namespace velmor::event::test {
namespace {

// Fixture that pairs an event prefab with its rules prefab. SetUp provides the scene and the
// player's car, Load fills the task from both prefabs, and each test then hands that task to the
// mode's Initialize.
class CheckpointData : public CoastDayRace
{
protected:
    void SetUp() override
    {
        CoastDayRace::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the scene is used.
        if (IsSkipped())
            return;
        // Done before Load runs, so the types are registered by the time the prefabs are
        // deserialized.
        gamedata::RegisterGameDataComponentTypes();
        player = AddRacer(*scene, coast.cache, 20.0f);
        ASSERT_TRUE(player);
    }

    // The event's description and its rules, loaded from the sample data.
    template <class Mode>
    component_ptr<Mode> Load(const char16_t* eventPath, const char16_t* rulesPath)
    {
        // Both actors are kept in members, so they outlive this call and the tests can still query
        // the event afterwards.
        event = zo::componentsold::SceneDeserializer::DeserializePrefab(eventPath, u"root", coast.cache, {});
        rules = zo::componentsold::SceneDeserializer::DeserializePrefab(rulesPath, u"root", coast.cache, {});
        // On a failed load race stays null and the task is left unfilled. The tests therefore
        // assert mode and race together before they go on.
        if (!event || !rules)
            return {};
        race = component_ptr<description::RaceDescriptionComponent>(
            event->GetComponent(description::RaceDescriptionComponent::Type()));
        task.SetScene(scene);
        task.SetRaceDescription(race);
        task.SetLocalDriver(player);
        // The mode sits on the rules actor, while its descriptions sit on the event actor.
        return component_ptr<Mode>(rules->GetComponent(Mode::Type()));
    }

    std::shared_ptr<car::RaycastDriver> player;
    std::shared_ptr<Actor> event, rules;
    component_ptr<description::RaceDescriptionComponent> race;
    EventLoaderTask task;
};

TEST_F(CheckpointData, SpeedTrapEventRunsTheFourLineRoute)
{
    auto mode = Load<SpeedTrapComponent>(u"/published/event/racer_e07_coast_speedtrap.prefabs.sb",
                                         u"/published/racetypes/speedtrap.prefabs.sb");
    ASSERT_TRUE(mode && race);
    // The event must name the same rules file that this test loads by hand.
    EXPECT_EQ(race->RaceTypeFilename, u"/published/racetypes/speedtrap.prefabs.sb");
    component_ptr<description::SpeedTrapDescriptionComponent> description(
        event->GetComponent(description::SpeedTrapDescriptionComponent::Type()));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->GetStartLineName(), u"start_line");
    // Differs from the default gold score of 200, so it shows that the value was read from the
    // prefab.
    EXPECT_EQ(description->GoldSpeedScore, 260);
    EXPECT_EQ(description->Opponent.PrefabName, u"racer_car_01.prefabs.sb");
    EXPECT_FLOAT_EQ(description->Opponent.Health, 60.0f);
    EXPECT_TRUE(component_ptr<Component>(event->GetComponent(description::RaceDescriptionComponent::Type())) == race)
        << "the race description is found as itself, never as a checkpoint description";

    mode->Initialize(task);
    // Asserted before the route queries, so that a refused event stops here and prints its reason.
    ASSERT_FALSE(mode->IsRefused()) << zo::StringToStdString(mode->GetRefusal());
    EXPECT_EQ(mode->GetNumCheckpoints(), 4);
    EXPECT_FALSE(mode->IsPathBackwards());
    EXPECT_NEAR(mode->GetRouteLength(), 1000.0f, 0.01f);
    EXPECT_NEAR(mode->GetCheckpointLocation(0), 0.25f, 1e-4f);
    // The wreck outro is the explode car, an outro.
    ASSERT_TRUE(mode->GetPlayerCrashOutro());
    // The cinematic is found by type on the outro's own actor, so a different kind of crash state
    // there would leave explode null.
    component_ptr<state::ExplodeCarCinematicComponent> explode(
        mode->GetPlayerCrashOutro()->GetActor()->GetComponent(state::ExplodeCarCinematicComponent::Type()));
    ASSERT_TRUE(explode);
    EXPECT_TRUE(explode->m_IsOutro);
    EXPECT_EQ(mode->GetCopCrashOutro()->GetTarget(), state::kTargetCop);
}

TEST_F(CheckpointData, TimeAttackEventRunsTheFourLineRoute)
{
    auto mode = Load<TimeAttackComponent>(u"/published/event/racer_e06_coast_timeattack.prefabs.sb",
                                          u"/published/racetypes/timeattack.prefabs.sb");
    ASSERT_TRUE(mode && race);
    mode->Initialize(task);
    ASSERT_FALSE(mode->IsRefused()) << zo::StringToStdString(mode->GetRefusal());
    EXPECT_EQ(mode->GetNumCheckpoints(), 4);
    // A description left at its defaults adds 10 seconds a line, so 12 can only come from the
    // prefab.
    EXPECT_FLOAT_EQ(mode->GetTimeAddedPerCheckpoint(), 12.0f);
}

} // namespace
} // namespace velmor::event::test
