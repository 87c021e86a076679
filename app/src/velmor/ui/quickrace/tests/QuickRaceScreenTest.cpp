#include "QuickRaceTestSupport.h"

#include "velmor/event/EventStringDescription.h"

#include <functional>

using namespace quickracetest;

namespace {

// A player's steps on a screen just opened, and what it shows and would start then.
struct CascadeCase
{
    const char* name;
    std::function<void(QuickRaceLayoutLayer&)> steps;
    const char* side;   // the career box's key
    const char* chosen; // "event environment time car"
};

} // namespace

// Every change upstream rebuilds what lies below it: the side decides the cars and events, the
// environment the events and the times; a choice still offered stays, else the first entry.
TEST_F(QuickRaceTest, ChoicesCascadeFromTheSideAndTheEnvironment)
{
    const CascadeCase cases[] = {
        {"first visit shows the first environment, its first time and event, the side's car", [](auto&) {},
         "TEXT_COP", "cop_e03_mountain_crackdown UI_MOUNTAINS UI_DAY cop_car_01"},
        {"switching the side keeps the environment and takes the other side's event and car",
         [](auto& s) { Pick(s, 1, u"TEXT_RACER"); }, "TEXT_RACER",
         "racer_e03_mountain_eliminator UI_MOUNTAINS UI_DAY racer_car_01"},
        {"switching back restores the side's own choices",
         [](auto& s) {
             Pick(s, 3, u"UI_COASTAL");
             Pick(s, 4, u"UI_STORM");
             Pick(s, 1, u"TEXT_RACER");
             Pick(s, 3, u"UI_DESERT");
             Pick(s, 1, u"TEXT_COP");
         },
         "TEXT_COP", "cop_e01_coast_interceptor UI_COASTAL UI_STORM cop_car_01"},
        {"a time the new environment offers stays",
         [](auto& s) {
             Pick(s, 4, u"UI_STORM");
             Pick(s, 3, u"UI_COASTAL");
         },
         "TEXT_COP", "cop_e01_coast_interceptor UI_COASTAL UI_STORM cop_car_01"},
        {"a time the new environment lacks falls back to the first",
         [](auto& s) {
             Pick(s, 4, u"UI_STORM");
             Pick(s, 3, u"UI_DESERT");
         },
         "TEXT_COP", "cop_e02_desert_speedtrap UI_DESERT UI_DAY cop_car_01"},
    };
    for (const CascadeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuickRaceLayoutLayer* screen = Open();
        ASSERT_NE(screen, nullptr);
        c.steps(*screen);
        EXPECT_EQ(BoxKey(*screen, 1), c.side);
        EXPECT_EQ(Chosen(*screen), c.chosen);
        // The event box names the chosen event's type.
        const auto& race = screen->GetSelectedRace();
        ASSERT_TRUE(race);
        EXPECT_EQ(BoxKey(*screen, 2), zo::StringToStdString(velmor::event::EventStringDescription::GetEventTypeName(
                                          race->RaceTypeFilename, screen->GetCareer())));
        stack.Clear();
        factory.ClearScreenStack();
    }
}

// The random button draws the side first, so the event, time and car come from the new side's
// and environment's lists, never from the old ones.
TEST_F(QuickRaceTest, RandomDrawsEachListAfterTheOneAboveIt)
{
    QuickRaceLayoutLayer* screen = Open();
    ASSERT_NE(screen, nullptr);
    bool sawBothSides[2] = {false, false};
    for (int draw = 0; draw < 24; ++draw)
    {
        SCOPED_TRACE(draw);
        EXPECT_TRUE(screen->OnRandomPressed());
        const bool cop = screen->GetCareer() == kCareerCop;
        sawBothSides[cop ? 0 : 1] = true;
        const auto& race = screen->GetSelectedRace();
        const auto& car = screen->GetSelectedCar();
        ASSERT_TRUE(race && car);
        EXPECT_EQ(race->IsCopEvent, cop);
        EXPECT_EQ(car->IsCopCar, cop);
        EXPECT_EQ(race->GetEnvironmentStringID(), screen->GetBox(3)->GetCurrentItem());
        EXPECT_EQ(BoxKey(*screen, 1), cop ? "TEXT_COP" : "TEXT_RACER");
        // The time drawn is one the environment offers.
        const auto& times = QuickRaces().GetTimesOfDay();
        EXPECT_NE(std::find(times.begin(), times.end(), screen->GetBox(4)->GetCurrentItem()), times.end());
    }
    EXPECT_TRUE(sawBothSides[0] && sawBothSides[1]);
}

// Back and OK write both sides to the save game at once; the next visit opens on the selected
// career (Back leaves it, OK sets it) with each side's choices, also after a restart.
TEST_F(QuickRaceTest, ChoicesComeBackFromTheSaveGame)
{
    struct Case
    {
        const char* name;
        bool accept;
        bool restart;
        const char* reopenedSide;
    } cases[] = {{"back leaves the selected career", false, true, "TEXT_COP"},
                 {"OK makes the racer side the selected career", true, false, "TEXT_RACER"},
                 {"OK's choices are in the save game", true, true, "TEXT_COP"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Progression().SetSelectedCareer(kCareerCop);
        QuickRaceLayoutLayer* screen = Open();
        ASSERT_NE(screen, nullptr);
        Pick(*screen, 3, u"UI_COASTAL");
        Pick(*screen, 1, u"TEXT_RACER");
        Pick(*screen, 3, u"UI_DESERT");
        Pick(*screen, 4, u"UI_NIGHT");
        if (c.accept)
            EXPECT_TRUE(screen->OnAcceptPressed());
        else
            EXPECT_TRUE(screen->OnBackPressed());
        stack.Clear();
        factory.ClearScreenStack();

        if (c.restart)
        {
            // The race saves the selected career when it ends; a restart before that keeps
            // the side the save game had.
            Restart();
            FrontEnd::Attach(*data);
            AttachServices();
        }
        screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(BoxKey(*screen, 1), c.reopenedSide);
        Pick(*screen, 1, u"TEXT_RACER");
        EXPECT_EQ(Chosen(*screen), "racer_e02_desert_timeattack UI_DESERT UI_NIGHT racer_car_01");
        Pick(*screen, 1, u"TEXT_COP");
        EXPECT_EQ(Chosen(*screen), "cop_e01_coast_interceptor UI_COASTAL UI_DAY cop_car_01");
        stack.Clear();
        factory.ClearScreenStack();
    }
}

TEST_F(QuickRaceTest, OkStartsTheChosenRaceWithTheChosenCarAndTime)
{
    QuickRaceLayoutLayer* screen = Open();
    ASSERT_NE(screen, nullptr);
    Pick(*screen, 1, u"TEXT_RACER");
    Pick(*screen, 3, u"UI_COASTAL");
    Pick(*screen, 4, u"UI_DUSK");
    ASSERT_TRUE(screen->OnAcceptPressed());
    EXPECT_EQ(started, std::vector<std::string>{"racer_e01_coast_roadrace"});
    EXPECT_EQ(Progression().GetSelectedCareer(), kCareerRacer);
    ASSERT_TRUE(QuickRaces().SelectedRace && QuickRaces().SelectedCar);
    EXPECT_EQ(QuickRaces().SelectedCar->CarIdentifier, u"racer_car_01");
    EXPECT_NE(QuickRaces().SelectedRace->EnvironmentVariantFilename.find(u"_dusk"), zo::String::npos);
    // The next visit restores the choices and ends the quick-race mark.
    stack.Clear();
    factory.ClearScreenStack();
    screen = Open();
    EXPECT_EQ(Chosen(*screen), "racer_e01_coast_roadrace UI_COASTAL UI_DUSK racer_car_01");
    EXPECT_FALSE(QuickRaces().SelectedRace);
}

// An event still loading reads the chosen car: a second OK then starts nothing and leaves the
// chosen car as the loader found it; once the load has ended OK starts the race.
TEST_F(QuickRaceTest, OkStartsNothingWhileAnEventStillLoads)
{
    QuickRaceLayoutLayer* screen = Open();
    ASSERT_NE(screen, nullptr);
    Pick(*screen, 1, u"TEXT_RACER");
    {
        const auto loading = Progression().HoldCarChoice();
        EXPECT_FALSE(screen->OnAcceptPressed());
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(QuickRaces().SelectedCar) << "the loader's car is not written over";
    }
    ASSERT_TRUE(screen->OnAcceptPressed());
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(QuickRaces().SelectedCar);
}

// OK never hands the race set-up an empty event or car: an environment without events for the
// side leaves nothing to start (OK stays disabled), and a remembered car that is locked now
// gives way to the car the box shows.
TEST_F(QuickRaceTest, OkNeedsAnEventAndACarTheScreenOffers)
{
    // The cop's mountain event moved to the desert: the mountains offer the cop nothing.
    for (const auto& race : QuickRaces().GetEvents())
        if (race->EventID == u"cop_e03_mountain_crackdown")
            race->SetEnvironmentVariantFilename(u"/published/environments/desert_day.prefabs.sb");
    QuickRaceLayoutLayer* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(BoxKey(*screen, 3), "UI_MOUNTAINS");
    Pick(*screen, 3, u"UI_DESERT");
    ASSERT_TRUE(screen->GetSelectedRace());
    Pick(*screen, 3, u"UI_MOUNTAINS");
    EXPECT_EQ(screen->GetBox(2)->GetItemCount(), 0);
    EXPECT_FALSE(screen->GetSelectedRace());
    EXPECT_FALSE(screen->CanAccept());
    EXPECT_FALSE(screen->OnAcceptPressed());
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(QuickRaces().SelectedRace);

    // A remembered cop car the player no longer has (the kept car of the last quick race too).
    stack.Clear();
    factory.ClearScreenStack();
    // A race type no box offers still marks the choices as remembered.
    const velmor::gamedata::QuickRaceInfo remembered{u"TEXT_COP", u"gone", u"UI_COASTAL", u"UI_DAY", u"cop_car_02"};
    const auto locked = Description().GetCarDescription(u"cop_car_02", kCareerCop);
    ASSERT_TRUE(locked);
    ASSERT_FALSE(Progression().IsCarUnlocked(u"cop_car_02"));
    QuickRaces().SelectedCar = locked;
    Progression().SetQuickRaceInfo(remembered, kCareerCop);
    screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Chosen(*screen), "cop_e01_coast_interceptor UI_COASTAL UI_DAY cop_car_01");
    ASSERT_TRUE(screen->OnAcceptPressed());
    EXPECT_EQ(started, std::vector<std::string>{"cop_e01_coast_interceptor"});
    EXPECT_EQ(QuickRaces().SelectedCar->CarIdentifier, u"cop_car_01");
}

TEST_F(QuickRaceTest, BackReturnsToTheMainMenu)
{
    QuickRaceLayoutLayer* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->OnBackPressed());
    EXPECT_TRUE(Settle(16));
    EXPECT_TRUE(started.empty());
}
