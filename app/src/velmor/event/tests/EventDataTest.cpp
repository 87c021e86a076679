// The event's data pieces: the starting grid, the objectives, the event type by class and by
// file name, the place texts, and how long each mode's intro lasts.

#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/StartingGridComponent.h"
#include "velmor/event/objectives/EventObjectivesComponent.h"
#include "velmor/event/tests/RaceTestSupport.h"
#include "velmor/layers/TutorialHUD.h"
#include "zo/m3g/ObjectCache.h"

namespace velmor::event::test {
namespace {

using Slot = StartingGridComponent::Slot;

TEST(StartingGrid, SlotsByFileRankAndDirection)
{
    StartingGridComponent made; // the mode's own grid: rows 5 m apart, files at -3 and 2
    StartingGridComponent read;
    read.GridRankOffset = 5.7f; // acts as 5
    read.GridLeftFrontOffset = 2.9f;
    read.GridRightFrontOffset = 0.0f;
    read.GridLeftFileOffset = 3.8f;
    read.GridRightFileOffset = -3.2f;
    StartingGridComponent tie;
    tie.GridLeftFileOffset = tie.GridRightFileOffset = 1.0f;
    tie.GridLeftFrontOffset = 1.0f;
    tie.GridRightFrontOffset = 4.0f;
    struct Case
    {
        const StartingGridComponent* grid;
        int slot;
        bool backwards;
        Slot expected;
    };
    const Case cases[] = {
        {&made, 0, false, {0, -3}}, {&made, 1, false, {0, 2}},  {&made, 2, false, {5, -3}}, {&made, 5, false, {10, 2}},
        // truncated values; the right file has the smaller offset
        {&read, 0, false, {0, -3}}, {&read, 1, false, {2, 3}},  {&read, 3, false, {7, 3}},
        // driven backwards the sides change places
        {&read, 0, true, {0, -3}},  {&read, 1, true, {2, 3}},   {&made, 0, true, {0, -3}},
        // a tie: even slots right, or left when backwards (after the exchange)
        {&tie, 0, false, {4, 1}},   {&tie, 1, false, {1, 1}},   {&tie, 0, true, {4, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.grid->GetSlot(c.slot, c.backwards), c.expected)
            << "slot " << c.slot << (c.backwards ? " backwards" : "");
}

// Every mode's intro as its rules file builds it, run on its own in 16 ms frames: the event's
// description comes 2 s in, takes half a second to slide in and half a second to slide away
// once the countdown reaches its last half second. An intro that ends sooner leaves the
// description over the whole race.
TEST(RaceTypeData, IntroLeavesTheDescriptionTimeToComeAndGoBeforeGo)
{
    track::test::CoastTrack coast; // mounts the data
    RegisterTypes();
    static zo::m3g::ObjectCache models; // the intros' cutscenes load through the model cache
    zo::m3g::Loader::SetDefaultObjectCache(models);
    const float needed = 2.0f + 2.0f * layers::TutorialHUD::TEXT_TRANSITION_DURATION_SECS;
    for (const char16_t* file : {u"roadrace", u"eliminator", u"timeattack", u"speedtrap", u"interceptor", u"quorvane",
                                 u"crackdown"})
    {
        const std::string name = zo::StringToStdString(file);
        const auto rules = zo::componentsold::SceneDeserializer::DeserializePrefab(
            zo::String(u"/published/racetypes/") + file + u".prefabs.sb", u"root", coast.cache, {});
        ASSERT_TRUE(rules) << name;
        std::vector<component_ptr<RaceComponent>> races;
        Actor::GetComponentsInChildren<RaceComponent>(rules, races);
        ASSERT_EQ(races.size(), 1u) << name;
        const auto& intro = races.front()->GetIntroState();
        ASSERT_TRUE(intro) << name;
        intro->Reset();
        intro->Activate();
        for (int frame = 0; frame < 1000 && !intro->IsFinished(); ++frame)
        {
            intro->FixedUpdate(zo::Timestep{16});
            intro->FrameUpdate(zo::Timestep{16});
        }
        ASSERT_TRUE(intro->IsFinished()) << name << ": the intro ends";
        EXPECT_GE(intro->GetFrameTime(), needed) << name;
    }
}

TEST(Objectives, FirstEntryOfARatingWins)
{
    objectives::ValueBasedObjectivesComponent objectives;
    objectives.Entries = {{0, 10.0f, 500}, {1, 5.0f, 200}, {0, 20.0f, 900}};
    EXPECT_EQ(objectives.GetReward(Rating::Gold), 500);
    EXPECT_EQ(objectives.GetReward(Rating::Silver), 200);
    EXPECT_EQ(objectives.GetReward(Rating::Bronze), 0);
    EXPECT_EQ(objectives.GetReward(Rating::None), 0);
    objectives::EventObjectivesComponent none;
    EXPECT_EQ(none.GetReward(Rating::Gold), 0);
}

TEST(EventStrings, TypeByFileNameAndPlaceTexts)
{
    struct Case
    {
        const char16_t* name;
        gamedata::CareerType career;
        EventStringDescription::EventType type;
    };
    const Case cases[] = {
        {u"racer_e01_coast_roadrace", gamedata::kCareerRacer, 6},
        {u"cop_roadrace_apb", gamedata::kCareerCop, 6}, // road race is tested before APB
        {u"cop_apb_01", gamedata::kCareerCop, 1},
        {u"cop_e01_coast_interceptor", gamedata::kCareerCop, 4},
        {u"cop_e01_coast_interceptor", gamedata::kCareerRacer, 5},
        {u"eliminator_crackdown", gamedata::kCareerCop, 2},
        {u"racer_e02_desert_timeattack", gamedata::kCareerRacer, 8},
        {u"cop_e02_desert_speedtrap", gamedata::kCareerCop, 7},
        {u"mp_coast_quorvane", gamedata::kCareerCop, 9},
        {u"showroom", gamedata::kCareerCop, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventStringDescription::GetEventType(c.name, c.career), c.type) << zo::StringToStdString(c.name);
    EXPECT_EQ(EventStringDescription::GetEventTypeName(u"x_interceptor", gamedata::kCareerRacer), u"UI_INTERCEPTOR");
    EXPECT_TRUE(EventStringDescription::GetEventTypeName(u"x", gamedata::kCareerRacer).empty());

    EXPECT_FALSE(EventStringDescription::GetResultString(1).empty());
    EXPECT_FALSE(EventStringDescription::GetResultString(4).empty());
    EXPECT_FALSE(EventStringDescription::GetResultString(5).empty()) << "a road race's last of five has its place";
    EXPECT_TRUE(EventStringDescription::GetResultString(6).empty());
    EXPECT_TRUE(EventStringDescription::GetResultString(0).empty());

    // Without a race: ids and "UI_TIME" only.
    const auto strings = EventStringDescription::GetEventDescription(6, {});
    EXPECT_EQ(strings.nameId, u"UI_ROADRACE");
    EXPECT_EQ(strings.secondLabelId, u"UI_TIME");
    EXPECT_TRUE(strings.firstValue.empty());
    EXPECT_TRUE(strings.secondValue.empty());
}

TEST(EventStrings, TypeByRaceClass)
{
    RegisterTypes();
    RoadRaceComponent road;
    EliminatorComponent eliminator;
    RaceComponent plain;
    using Handle = EventStringDescription::RaceHandle;
    // Without a progression the selected career is the cop's: a road race is an APB.
    EXPECT_EQ(EventStringDescription::GetEventType(Handle(&road)), 1);
    EXPECT_EQ(EventStringDescription::GetEventType(Handle(&eliminator)), 3);
    EXPECT_EQ(EventStringDescription::GetEventType(Handle(&plain)), 0);
    // The results screen's line for a crackdown gives its takedowns beside the label.
    CrackdownComponent crackdown;
    const auto strings = EventStringDescription::GetEventDescription(2, Handle(&crackdown));
    EXPECT_EQ(strings.firstLabelId, u"UI_TAKEDOWNS");
    EXPECT_EQ(strings.firstValue, u"0") << "no racer taken down yet";
}

} // namespace
} // namespace velmor::event::test
