// The checkpoint modes on the sample circuit, driven through their race states with crossings
// posted as the check-line manager posts them: the time attack's countdown, lines in order and
// medals by time left; the speed trap's whole-mph score, medals, warnings and its police car
// (when it comes, where it spawns, what a takedown gives); the route queries and the events
// that cannot run.

#include "velmor/event/tests/RaceTestSupport.h"

#include "general/components/EventsComponent.h"
#include "general/ui/FadeLayer.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/ai/CopSpawner.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverAction.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/event/TimeAttackComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/Options.h"
#include "velmor/powerups/NitroPowerUp.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/save/SaveGame.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "zo/BackgroundLayer.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"
#include "zo/componentsold/ISceneLookup.h"

#include <memory>

#include <algorithm>
#include <map>

namespace velmor::event::test {
namespace {

using description::SpeedTrapDescriptionComponent;
using description::TimeAttackDescriptionComponent;

template <class Mode, class Description>
class CheckpointFixture : public CoastDayRace
{
protected:
    void SetUp() override
    {
        CoastDayRace::SetUp();
        if (IsSkipped())
            return;
        player = AddRacer(*scene, coast.cache, 20.0f);
        ASSERT_TRUE(player);
        player->AddEventListener(&driverEvents);
        // The car's place on the track, as its first physics step would find it.
        player->GetTrackPositionComponent()->UpdateFromTransformComponent();
        event = std::make_shared<Actor>(u"event");
        race_description = component_ptr<description::RaceDescriptionComponent>(description::RaceDescriptionComponent::Create());
        event->AddComponent(component_ptr<Component>(race_description));
        auto* start = new description::StartLineNameComponent();
        start->StartLineName = u"start_line";
        event->AddComponent(component_ptr<Component>(start));
        description = component_ptr<Description>(Description::Create());
        description->CheckpointSequenceName = u"route";
        event->AddComponent(component_ptr<Component>(description));
        rules = std::make_shared<Actor>(u"rules");
        race = component_ptr<Mode>(Mode::Create());
        rules->AddComponent(component_ptr<Component>(race));
        task.SetScene(scene);
        task.SetRaceDescription(race_description);
        task.SetLocalDriver(player);
    }

    void TearDown() override { RaceComponent::SetRaceInProgress(nullptr); }

    // Check lines at these main-path distances, in route order, as the list named "route".
    void Route(const std::vector<float>& distances)
    {
        korvstl::vector<component_ptr<track::CheckLineComponent>> lines;
        for (size_t i = 0; i < distances.size(); ++i)
        {
            auto actor = std::make_shared<Actor>(zo::StringFromCString(("line_" + std::to_string(i)).c_str()));
            actor->AddComponent(component_ptr<Component>(
                new track::TrackFixedPositionComponent(scene->GetTrackComponent()->GetMainPath(), distances[i], 0.0f)));
            actor->AddComponent(component_ptr<Component>(new track::CheckLineComponent()));
            scene->AddRootActor(actor);
            lines.push_back(component_ptr<track::CheckLineComponent>(actor->GetComponent(track::CheckLineComponent::Type())));
        }
        auto list = std::make_shared<Actor>(u"route");
        auto* component = new track::CheckLineListComponent();
        component->SetCheckLines(lines);
        list->AddComponent(component_ptr<Component>(component));
        scene->AddRootActor(list);
        route = lines;
    }

    void Load()
    {
        race->LoadData(lookup, zo::serialization::Object());
        race->Initialize(task);
        ASSERT_FALSE(race->IsRefused()) << zo::StringToStdString(race->GetRefusal());
        // The outros last long enough to be seen as the current state.
        for (const auto& outro : {race->GetPlayerWinOutro(), race->GetPlayerLoseOutro()})
        {
            auto hold = race->template CreatePlaceholderState<state::TimedCallbackComponent>(outro->GetActor().get());
            hold->SetTriggerTime(10.0f);
        }
    }

    void Step(int ms = 100)
    {
        race->FixedUpdate(zo::Timestep{ms});
        race->FrameUpdate(zo::Timestep{ms});
    }

    // Through the intro into the running race.
    void Enter()
    {
        race->StartRace();
        for (int i = 0; i < 100 && !race->IsInRaceState(); ++i)
            Step();
        ASSERT_TRUE(race->IsInRaceState());
    }

    void Cross(size_t line, int direction = track::CrossedCheckLineEvent::kForwards)
    {
        race->Event(track::CrossedCheckLineEvent(route[line], player, direction));
    }

    // The car passes the trap at this scaled speed (metres per second).
    void Speed(float scaled) { player->GetCar()->m_ForwardSpeed = scaled * debug::Tweaks::GetInstance()->CarsSpeedScale; }

    // A check line's flash, crossing the first line of a route (below).
    void ExpectCheckLineToFlashWithoutHidingTheRoad();

    std::shared_ptr<RatedEventResult> Result() const
    {
        return std::dynamic_pointer_cast<RatedEventResult>(race->GetEventResult(player));
    }

public:
    std::shared_ptr<car::RaycastDriver> player;
    std::shared_ptr<Actor> event, rules;
    component_ptr<description::RaceDescriptionComponent> race_description;
    component_ptr<Description> description;
    component_ptr<Mode> race;
    korvstl::vector<component_ptr<track::CheckLineComponent>> route;
    EventLoaderTask task;
    NoLookup lookup;
    EventCounter driverEvents;
};

// ---- Ratings at the boundaries --------------------------------------------------------------

TEST(CheckpointRatings, BoundariesPerMode)
{
    struct TimeCase
    {
        float left;
        Rating rating;
    };
    // Defaults: gold from 20 s left, silver from 10 s.
    for (const TimeCase& c : {TimeCase{20.0f, Rating::Gold}, TimeCase{19.99f, Rating::Silver},
                              TimeCase{10.0f, Rating::Silver}, TimeCase{9.99f, Rating::Bronze},
                              TimeCase{0.01f, Rating::Bronze}})
        EXPECT_EQ(TimeAttackComponent::RateTimeLeft(c.left, 20.0f, 10.0f), c.rating) << c.left << " s left";

    struct ScoreCase
    {
        int score;
        int32_t type;
        Rating rating;
    };
    // Defaults: gold 200, silver 150, bronze 100; below bronze a failure with no medal.
    for (const ScoreCase& c : {ScoreCase{200, EventResult::kWin, Rating::Gold}, ScoreCase{199, EventResult::kWin, Rating::Silver},
                               ScoreCase{150, EventResult::kWin, Rating::Silver}, ScoreCase{149, EventResult::kWin, Rating::Bronze},
                               ScoreCase{100, EventResult::kWin, Rating::Bronze}, ScoreCase{99, EventResult::kLoss, Rating::None}})
    {
        const RatedEventResult r = SpeedTrapComponent::RateScore(c.score, 200, 150, 100);
        EXPECT_EQ(r.m_ResultType, c.type) << c.score;
        EXPECT_EQ(r.m_Rating, c.rating) << c.score;
    }
    // Whole miles per hour, truncated: 29.9 m/s is 66.88 mph.
    EXPECT_EQ(SpeedTrapComponent::WholeMph(29.9f), 66);
    EXPECT_EQ(SpeedTrapComponent::WholeMph(-29.9f), 66);
}

// ---- Time attack ----------------------------------------------------------------------------

using TimeAttack = CheckpointFixture<TimeAttackComponent, TimeAttackDescriptionComponent>;

TEST_F(TimeAttack, LinesCountInOrderEachAddsItsSecondsAndTheFinishRatesByTimeLeft)
{
    Route({150.0f, 300.0f, 450.0f, 600.0f});
    Load();
    Enter();
    EXPECT_FLOAT_EQ(race->GetTimeRemaining(), 20.0f);
    ASSERT_EQ(race->GetNumCheckpoints(), 4);
    EXPECT_TRUE(race->GetRaceTimer() == race->GetRecords().front()->timer) << "the player's countdown is the race timer";

    // Out of order, or against the route: nothing counts, the first gate stays the one shown.
    Cross(1);
    Cross(0, track::CrossedCheckLineEvent::kBackwards);
    EXPECT_EQ(race->GetNumCheckLinesCrossed(), 0);
    EXPECT_FLOAT_EQ(race->GetTimeRemaining(), 20.0f);

    Cross(0);
    EXPECT_EQ(race->GetNumCheckLinesCrossed(), 1);
    EXPECT_FLOAT_EQ(race->GetTimeRemaining(), 30.0f);
    Cross(0);
    EXPECT_FLOAT_EQ(race->GetTimeRemaining(), 30.0f) << "a line counts once";
    // The first of four arms the three-left warning 2.5 s on (message time 2 s + 0.5 s).
    EXPECT_FLOAT_EQ(race->GetThreeLeftTime(), 27.5f);
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(driverEvents[1136], 1);
    EXPECT_FLOAT_EQ(race->GetThreeLeftTime(), -1.0f);

    Cross(1);
    Cross(2);
    EXPECT_EQ(race->GetNumCheckLinesCrossed(), 3);
    race->GetRaceTimer()->SetSeconds(15.0f);
    Cross(3);
    ASSERT_TRUE(Result());
    EXPECT_EQ(Result()->m_ResultType, EventResult::kWin);
    EXPECT_EQ(Result()->m_Rating, Rating::Silver);
    EXPECT_TRUE(race->RaceCompleteFlagSet());
    EXPECT_EQ(race->GetCurrentState().get(), race->GetPlayerWinOutro().get());
    EXPECT_FALSE(race->GetRaceTimer()->m_Running) << "the finish keeps the time left";
    EXPECT_FLOAT_EQ(race->GetTimeRemaining(), 15.0f);
    // The results screen's line gives the time left beside its label.
    const auto strings = EventStringDescription::GetEventDescription(8, EventStringDescription::RaceHandle(race));
    EXPECT_EQ(strings.firstLabelId, u"UI_TIMEREMAINING");
    EXPECT_EQ(zo::StringToStdString(strings.firstValue), "00:15");
}

TEST_F(TimeAttack, CountdownAtZeroLosesAndLaterCrossingsAreIgnored)
{
    Route({150.0f, 300.0f});
    description->InitialTime = 1.0f;
    Load();
    Enter();
    for (int i = 0; i < 11; ++i)
        Step();
    ASSERT_TRUE(Result());
    EXPECT_EQ(Result()->m_ResultType, EventResult::kLoss);
    EXPECT_EQ(Result()->m_Rating, Rating::None);
    EXPECT_FLOAT_EQ(race->GetTimeRemaining(), 0.0f);
    EXPECT_EQ(race->GetCurrentState().get(), race->GetPlayerLoseOutro().get());
    Cross(0);
    EXPECT_EQ(race->GetNumCheckLinesCrossed(), 0) << "the race has left the in-race state";
    // Out of time, the results screen's line counts the checkpoints made of the route's.
    const auto strings = EventStringDescription::GetEventDescription(8, EventStringDescription::RaceHandle(race));
    EXPECT_EQ(strings.firstLabelId, u"UI_CHECKPOINTS_HIT");
    EXPECT_EQ(zo::StringToStdString(strings.firstValue), "0/2");
}

// ---- Route queries and events that cannot run -----------------------------------------------

TEST_F(TimeAttack, CheckpointSplinePointInfoOnlyForLinesOfTheRoute)
{
    Route({150.0f, 300.0f, 450.0f});
    Load();
    const track::TrackSplinePointInfo second = route[1]->GetFixedPosition()->GetSplinePointInfo();
    EXPECT_FLOAT_EQ(race->GetCheckpointSplinePointInfo(1).coordinate.distance, second.coordinate.distance);
    for (const int index : {-1, 3, 1000})
    {
        const track::TrackSplinePointInfo none = race->GetCheckpointSplinePointInfo(index);
        EXPECT_FLOAT_EQ(none.coordinate.distance, 0.0f) << index;
        EXPECT_FLOAT_EQ(Vectormath::Aos::length(none.position), 0.0f) << index;
    }
    EXPECT_FLOAT_EQ(race->GetCheckpointLocation(2), 1.0f);
    EXPECT_NEAR(race->GetCheckpointLocation(0), 150.0f / 450.0f, 1e-4f);
}

TEST_F(TimeAttack, BrokenEventsAreRefusedWithAMessage)
{
    struct Case
    {
        const char* what;
        std::function<void(TimeAttack&)> breakIt;
        const char16_t* message;
    };
    const Case cases[] = {
        {"no start line", [](TimeAttack& t) { dynamic_cast<description::StartLineNameComponent*>(
                                                   t.event->GetComponent(description::StartLineNameComponent::Type()).get())
                                                   ->StartLineName = u"nowhere"; },
         u"the start line \"nowhere\" is not on the track"},
        {"no route", [](TimeAttack& t) { t.description->CheckpointSequenceName = u"elsewhere"; },
         u"the event's route has no check lines"},
        {"no player car", [](TimeAttack& t) { t.task.SetLocalDriver(nullptr); }, u"the event has no player car"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Route({150.0f});
        c.breakIt(*this);
        race->LoadData(lookup, zo::serialization::Object());
        race->Initialize(task);
        EXPECT_TRUE(race->IsRefused()) << c.what;
        EXPECT_EQ(zo::StringToStdString(race->GetRefusal()), zo::StringToStdString(c.message)) << c.what;
    }
}

// ---- Speed trap -----------------------------------------------------------------------------

using SpeedTrap = CheckpointFixture<SpeedTrapComponent, SpeedTrapDescriptionComponent>;

TEST_F(SpeedTrap, WithoutItsDescriptionTheEventIsRefused)
{
    Route({150.0f});
    event->RemoveComponent(description.get());
    race->LoadData(lookup, zo::serialization::Object());
    race->Initialize(task);
    EXPECT_EQ(zo::StringToStdString(race->GetRefusal()), "the speed trap has no speed trap description");
}

TEST_F(SpeedTrap, WholeMphAreSummedAndTheLastTrapRates)
{
    struct Case
    {
        float speeds[4]; // scaled m/s at each trap
        int score;
        int32_t type;
        Rating rating;
    };
    // 29.9 m/s is 66 mph, 30 m/s 67, 22.4 m/s 50, 22.35 m/s 49.
    const Case cases[] = {
        {{29.9f, 29.9f, 30.0f, 0.0f}, 199, EventResult::kWin, Rating::Silver},
        {{30.0f, 30.0f, 29.9f, 0.1f}, 200, EventResult::kWin, Rating::Gold},
        {{22.4f, 22.4f, 0.0f, 0.0f}, 100, EventResult::kWin, Rating::Bronze},
        // Below bronze: a failure, and still the win outro.
        {{22.4f, 22.35f, 0.0f, 0.0f}, 99, EventResult::kLoss, Rating::None},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Route({150.0f, 300.0f, 450.0f, 600.0f});
        Load();
        Enter();
        for (size_t i = 0; i < 4; ++i)
        {
            Speed(c.speeds[i]);
            Cross(i);
        }
        EXPECT_FLOAT_EQ(race->GetSpeedTrapValue(player), float(c.score));
        ASSERT_TRUE(Result());
        EXPECT_EQ(Result()->m_ResultType, c.type) << c.score;
        EXPECT_EQ(Result()->m_Rating, c.rating) << c.score;
        EXPECT_EQ(race->GetCurrentState().get(), race->GetPlayerWinOutro().get()) << c.score;
        EXPECT_FALSE(race->GetRaceTimer()->m_Running);
        // The results screen's line gives the score beside its label, in the player's unit.
        auto& services = RaceServices::Get();
        const auto savedOptions = services.options;
        for (const bool kph : {false, true})
        {
            services.options = std::make_shared<gamedata::Options>(std::make_shared<save::SaveGame>());
            services.options->UseKPH.SetValue(kph);
            const auto strings = EventStringDescription::GetEventDescription(7, EventStringDescription::RaceHandle(race));
            EXPECT_EQ(strings.firstLabelId, u"UI_SPEEDSCORE");
            EXPECT_EQ(zo::StringToStdString(strings.firstValue), std::to_string(kph ? int(c.score * 1.609344f) : c.score))
                << (kph ? "km/h" : "mph");
        }
        services.options = savedOptions;
    }
}

TEST_F(SpeedTrap, OutOfOrderTrapsDoNothingAndCountdownWarningsComeOnce)
{
    Route({150.0f, 300.0f, 450.0f, 600.0f});
    description->TimeLimit = 61.0f;
    Load();
    Enter();
    Speed(30.0f);
    Cross(2);
    EXPECT_EQ(race->GetNumCheckLinesCrossed(), 0);
    Cross(0);
    Cross(1);
    EXPECT_EQ(race->GetNumCheckLinesCrossed(), 2);
    EXPECT_FLOAT_EQ(race->GetSpeedTrapValue(player), 134.0f);
    // The first of four armed the three-left warning; the third would arm the one-left one.
    EXPECT_NEAR(race->GetThreeLeftTime(), 61.0f - 2.5f, 1e-4f);
    for (int i = 0; i < 35; ++i)
        Step(1000);
    EXPECT_EQ(driverEvents[1132], 1) << "one minute left";
    EXPECT_EQ(driverEvents[1133], 1) << "thirty seconds left";
    EXPECT_EQ(driverEvents[1136], 1);
    EXPECT_EQ(driverEvents[1137], 0);
    for (int i = 0; i < 30 && !Result(); ++i)
        Step(1000);
    ASSERT_TRUE(Result());
    EXPECT_EQ(Result()->m_ResultType, EventResult::kLoss);
    EXPECT_EQ(race->GetCurrentState().get(), race->GetPlayerLoseOutro().get()) << "time ran out";
    EXPECT_FLOAT_EQ(race->GetRaceTimer()->GetSeconds(), 0.0f);
}

// The police car: an opponent with the sample racer car's description.
class SpeedTrapCop : public SpeedTrap
{
protected:
    void SetUp() override
    {
        SpeedTrap::SetUp();
        if (IsSkipped())
            return;
        gamedata::RegisterGameDataComponentTypes(); // the car descriptions
        description->Opponent.PrefabName = u"racer_car_01.prefabs.sb";
        description->Opponent.Health = 40.0f;
        // The racer's nitro, to be filled by a takedown.
        player->SetPowerUpManager(std::make_shared<powerups::PowerUpManager>());
    }
};

// The first trap brings the police car on every route, also where it arms a countdown warning
// (two traps: one left; four: three left), as on the sample circuit's four-trap route.
TEST_F(SpeedTrapCop, EveryRouteBringsTheCopAfterItsFirstTrap)
{
    struct Case
    {
        std::vector<float> route;
        bool cop;
    };
    const Case cases[] = {{{150.0f, 300.0f}, true},
                          {{150.0f, 300.0f, 450.0f}, true},
                          {{150.0f, 300.0f, 450.0f, 600.0f}, true},
                          {{150.0f, 300.0f, 450.0f, 600.0f, 750.0f}, true}};
    for (const Case& c : cases)
    {
        SetUp();
        Route(c.route);
        Load();
        ASSERT_TRUE(race->GetCop()) << c.route.size();
        Enter();
        EXPECT_EQ(race->GetCopSpawner()->GetState(), car::CopSpawner::OutOfPlay);
        Speed(30.0f);
        Cross(0);
        EXPECT_EQ(race->GetCopSpawner()->GetState() == car::CopSpawner::RespawnPending, c.cop) << c.route.size() << " traps";
    }
}

TEST_F(SpeedTrapCop, SpawnsAheadThreeSecondsAfterTheFirstTrapAndATakedownFillsNitro)
{
    Route({150.0f, 300.0f, 450.0f});
    // The loader's scorer; the car loading makes the racer the scene's player.
    scene->SetPlayer(player);
    auto actions = std::make_shared<driveractions::DriverActionManager>(scene);
    task.SetDriverActionManager(actions);
    Load();
    ASSERT_TRUE(actions->GetDriverAction(u"CopTakedownAction")) << "the racer scores a takedown";
    ASSERT_TRUE(race->GetCop());
    EXPECT_FLOAT_EQ(race->GetCop()->GetHealth()->GetMaxHealth(), 40.0f);
    auto* nitroState = powerups::PowerUpManager::Of(player->GetPowerUpManager())->GetState(powerups::PowerUpID::Nitro);
    ASSERT_TRUE(nitroState) << "the racer carries the nitro alone";
    EXPECT_FALSE(powerups::PowerUpManager::Of(player->GetPowerUpManager())->GetState(powerups::PowerUpID::Overdrive));
    Enter();
    EXPECT_FALSE(race->GetCop()->IsEnabled()) << "out of play until the first trap";
    Cross(0);
    int steps = 0;
    while (!race->IsCopSpawned() && steps < 100)
    {
        Step();
        ++steps;
    }
    ASSERT_TRUE(race->IsCopSpawned());
    EXPECT_NEAR(steps * 0.1f, 3.0f, 0.15f);
    EXPECT_NEAR(race->GetCopSpawner()->CalculatedSplineDistanceBetweenCopRacer(*player), 60.0f, 0.5f);
    EXPECT_EQ(race->GetCurrentState().get(), race->GetSpawnOpponentState().get());
    for (int i = 0; i < 20 && !race->IsInRaceState(); ++i)
        Step();
    ASSERT_TRUE(race->IsInRaceState()) << "back to the race after the spawn cinematic";

    // The takedown: the crash cinematic, then the nitro full and 1082 at the racer's car once.
    EventCounter carEvents;
    component_ptr<general::components::EventsComponent> events(
        player->GetVehicleActor()->GetComponent(general::components::EventsComponent::Type()));
    ASSERT_TRUE(events);
    events->RegisterEvent(&carEvents);
    auto* nitro = dynamic_cast<powerups::NitroPowerUp*>(nitroState->GetPowerUp().get());
    ASSERT_TRUE(nitro);
    nitro->SetLevel(0.0f);
    const int pointsBefore = actions->GetTotalPoints();
    race->GetCop()->GetHealth()->SetHealth(0.0f);
    race->FixedUpdate(zo::Timestep{100});
    EXPECT_EQ(race->GetCurrentState().get(), race->GetCopCrashOutro().get());
    for (int i = 0; i < 20 && !race->IsInRaceState(); ++i)
        Step();
    ASSERT_TRUE(race->IsInRaceState());
    EXPECT_FLOAT_EQ(nitro->GetLevel(), 1.0f);
    EXPECT_EQ(carEvents[1082], 1);
    // Scored once, and reported once to the player's driver for the achievements.
    EXPECT_EQ(actions->GetTotalPoints() - pointsBefore,
              static_cast<int>(debug::Tweaks::GetInstance()->DriverActionsCopTakedownPoints) * actions->GetComboMultiplier());
    EXPECT_TRUE(actions->GetDriverAction(u"CopTakedownAction")->m_ComboCounted);
    EXPECT_EQ(driverEvents[1082], 1);
    EXPECT_EQ(race->GetCopSpawner()->GetState(), car::CopSpawner::Crashed);
    events->UnregisterEvent(&carEvents);
}

// ---- The check lines' flash -------------------------------------------------------------------

// The race's layer as far as the modes' flashes reach it: each flash is the race layer's own
// additive fade, kept here to be stepped.
class FlashRecorder : public RaceDisplay
{
public:
    FlashRecorder() { SetCurrent(this); }
    ~FlashRecorder() override { SetCurrent(nullptr); }
    zo::Layer& GetRaceLayer() override { return layer; }
    std::shared_ptr<RaceScene> GetRaceScene() const override { return scene; }
    const component_ptr<RaceComponent>& GetRaceComponent() const override { return race; }
    const std::shared_ptr<driveractions::DriverActionManager>& GetDriverActionManager() const override
    {
        return actions;
    }
    RaceHUD* GetRaceHUD() const override { return nullptr; }
    void PlayWhiteFlash(float seconds) override { PlayColouredFlash(seconds, 205.0f, 205.0f, 205.0f, 255.0f); }
    void PlayColouredFlash(float seconds, float red, float green, float blue, float alpha) override
    {
        flashes.push_back(std::make_shared<general::ui::SFXQuadLayer>(seconds, red, green, blue, alpha));
    }
    void SetSimulationSpeed(float) override {}

    // What the additive flash puts on every pixel, 0 to 255, frame by frame at 60 a second
    // until it has gone.
    static std::vector<float> AddedLight(general::ui::SFXQuadLayer& flash)
    {
        std::vector<float> added;
        while (flash.m_Alpha > 0.0f && added.size() < 600)
        {
            added.push_back(std::max({flash.m_Red, flash.m_Green, flash.m_Blue}) *
                            float(general::ui::SFXQuadLayer::DrawnAlpha(std::clamp(flash.m_Alpha, 0.0f, 255.0f))) /
                            255.0f);
            flash.OnUpdate(zo::Timestep{16});
        }
        return added;
    }

    zo::BackgroundLayer layer{0, "flash test"};
    std::shared_ptr<layers::VLMScene> scene;
    component_ptr<RaceComponent> race;
    std::shared_ptr<driveractions::DriverActionManager> actions;
    std::vector<std::shared_ptr<general::ui::SFXQuadLayer>> flashes;
};

// A check line crossed lightens the picture for a moment: the road (a light grey of 150 on 255
// at most, in sunshine) never washes out to white, and the flash is gone within a third of a
// second; crossing after crossing, the player keeps the road in sight.
template <class Mode, class Description>
void CheckpointFixture<Mode, Description>::ExpectCheckLineToFlashWithoutHidingTheRoad()
{
    FlashRecorder display;
    Route({150.0f, 300.0f, 450.0f, 600.0f});
    Load();
    Enter();
    Speed(30.0f);
    Cross(0);
    ASSERT_EQ(display.flashes.size(), 1u);
    const std::vector<float> added = FlashRecorder::AddedLight(*display.flashes.front());
    ASSERT_FALSE(added.empty());
    EXPECT_LT(*std::max_element(added.begin(), added.end()), 255.0f - 150.0f) << "the road stays a road";
    EXPECT_LE(added.size() * 16, 350u) << "gone in a blink";
}

TEST_F(TimeAttack, ACheckLineFlashesWithoutHidingTheRoad)
{
    ExpectCheckLineToFlashWithoutHidingTheRoad();
}

TEST_F(SpeedTrap, ATrapFlashesWithoutHidingTheRoad)
{
    ExpectCheckLineToFlashWithoutHidingTheRoad();
}

} // namespace
} // namespace velmor::event::test
