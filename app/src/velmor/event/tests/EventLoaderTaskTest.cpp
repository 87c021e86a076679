// The event loader on the sample road race: behind a loading screen on its own worker thread it
// builds the scene, the rules, traffic, five cars each with its autopilot, the check lines, the
// camera and the race layer, cleans up before it reports completion and hands the layer over
// on a tap; the race then runs with every car on its autopilot. Each broken event file fails
// the load with its message instead of building half a race.

#include "velmor/event/tests/RaceTestSupport.h"

#include "multiplayer/Peer.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/MultiplayerCarController.h"
#include "velmor/car/ai/MultiplayerTestAIController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/event/state/TutorialStateComponent.h"
#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/tests/GameDataFixture.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/multiplayer/Settings.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/traffic/TrafficManager.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/BackgroundLayer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/Scene.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include <thread>

namespace velmor::event::test {
namespace {

// SetUp reads this event for the shared description, and the broken-file test reads it again for
// each of its cases, so that every case edits a description of its own.
constexpr const char16_t* kEvent = u"/published/event/racer_e01_coast_roadrace.prefabs.sb";

// The test's event mode: the player's car and the event's opponents on a two-file grid behind
// the start line, each with its power-ups; nothing else (no states).
class LoaderTestRaceComponent : public RaceComponent
{
public:
    ZO_COMPONENT(LoaderTestRaceComponent);

    // Builds the whole grid on the loader's thread: the player first, then the opponents in list
    // order, then the optional helicopter and the start line. The base class's Initialize comes
    // last. A driver that cannot be loaded ends the method early, so neither the remaining cars
    // nor the base class's part is run.
    void Initialize(EventLoaderTask& task) override
    {
        // Counted before either early return, so the sample race test can tell that one load calls
        // this method exactly once.
        ++initializations;
        // An empty std::function would throw if it were called, hence the check. The car choice
        // test uses the hook to stop the loader just before the player's car is read on the next
        // line.
        if (s_BeforeDrivers)
            s_BeforeDrivers();
        // Kept in a field so that a test can compare, after the load, the car the race was given
        // with the car that was selected when the load began.
        playerCar = GetPlayerCarDescription();
        auto player = LoadRaycastDriver(task, u"player", playerCar, CreatePlayerController(task), true, false,
                                        zo::Color::WHITE);
        if (!player)
            return;
        // The player takes slot 0 and the opponents count up from 1 in the order of the event's
        // list. With four opponents the grid uses slots 0 to 4, two files wide and three rows
        // deep.
        Place(*player, 0);
        const auto opponents = track::test::Get<OpponentsComponent>(task.GetRaceDescription()->GetActor());
        int slot = 1;
        // The conditional yields a temporary copy of the list, which the range-for keeps alive for
        // the whole loop. An event without an OpponentsComponent gives an empty list and a grid
        // that holds just the player.
        for (const auto& opponent : opponents ? opponents->Opponents : korvstl::vector<OpponentsComponent::OpponentDescription>{})
        {
            auto prefab = zo::componentsold::SceneDeserializer::DeserializePrefab(
                u"/published/cars/" + opponent.PrefabName, EventLoaderTask::kPrefabRoot, task.GetObjectCache(), {});
            // The car description passed to the driver below is a component of this prefab's
            // actor, so the race holds on to the actor for as long as it lives itself.
            m_Descriptions.push_back(prefab);
            auto controller = CreateAIController(task, opponent, 0, true, false);
            auto driver = LoadRaycastDriver(task, opponent.DriverName, track::test::Get<car::CarDescriptionComponent>(prefab), controller,
                                            false, false, opponent.Colour);
            if (!driver)
                return;
            Place(*driver, slot++);
        }
        if (s_LoadChopper)
            task.LoadChopper();
        // The lookup needs the task's scene and matches the line's name exactly, as
        // LinesAreFoundByTheirExactName shows.
        startLine = GetPositionOfLine(u"start_line", task.GetScene());
        RaceComponent::Initialize(task);
    }

    int initializations = 0;
    Handle<car::CarDescriptionComponent> playerCar; // the car the load gave the player
    Handle<track::TrackFixedPositionComponent> startLine;
    // Static because the loader creates the component itself from the rules prefab: before the
    // load a test has no instance on which to set a switch. The value outlives a test, so TearDown
    // puts it back.
    static inline bool s_LoadChopper = false;
    // Runs on the loader thread before the drivers are read and loaded.
    static inline std::function<void()> s_BeforeDrivers;

protected:
    // Straight into a race that runs until the test ends.
    void OnStartRace() override
    {
        // One placeholder state is made the in-race state and also named as the next state, so
        // AdvanceState goes straight from the start into the race without an intro.
        SetInRaceState(StateHandle(CreatePlaceholderState<state::InRaceStateComponent>()));
        SetNextState(GetInRaceState());
        AdvanceState(false);
    }
    // Gives a driver its power-ups as it joins the race. The sample race test relies on this when
    // it expects nitro to be available in every car.
    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override
    {
        LoadPowerUps(std::dynamic_pointer_cast<car::RaycastDriver>(driver), false);
    }

private:
    // Two files, 8 m apart, behind the start line (distance 0 of the loop).
    void Place(car::RaycastDriver& driver, int slot)
    {
        // Place is called before the base class's Initialize, so the race must already know its
        // scene by the time the first driver has been loaded.
        const auto scene = GetVLMScene();
        // The integer division puts two slots in each row. Slots 0 and 1 stand 10 m before the end
        // of the loop, slots 2 and 3 stand 18 m before it and slot 4 stands 26 m before it. The
        // end of the loop is also its start, so these places lie just behind the line at distance
        // 0.
        const float distance = track::test::kMainLength - 10.0f - 8.0f * static_cast<float>(slot / 2);
        // Even slots stand 2.5 to the negative side of the centre line and odd slots 2.5 to the
        // positive side. The player in slot 0 and the first opponent in slot 1 therefore start
        // side by side.
        const track::TrackSplinePointInfo at =
            scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, slot % 2 ? 2.5f : -2.5f});
        const auto& body = driver.GetRigidBodyComponent();
        // Turns the car about the vertical so that its local -Z axis points along the road. A
        // tangent of (0, 0, -1) gives an angle of 0, and a tangent of (1, 0, 0) gives minus a
        // quarter turn. The tangent's height is left out, so a slope does not pitch the car.
        body->SetRotation(Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
        // The body starts 0.7 above the road point, so it settles onto the surface instead of
        // starting inside it.
        body->SetPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
        // The body was moved directly, so the track position has to be worked out again from the
        // new transform. Without this step it would still describe the place the car had before.
        driver.GetTrackPositionComponent()->UpdateFromTransformComponent();
    }

    korvstl::vector<std::shared_ptr<Actor>> m_Descriptions;
};

ZO_COMPONENT_TYPE(LoaderTestRaceComponent, RaceComponent, {.loads = true});

// Waits (at most four minutes) for the loader to finish, serving its hand-offs to the main
// thread as the loading screen's draw does: the texture files a track names are handed over for
// upload, and a loader left waiting for them would never finish.
bool WaitForWorker(general::ui::LayerLoaderTask& task)
{
    // A steady clock is used so that a change of the system time can neither shorten nor stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    // The loop ends on completion, on failure or at the deadline, and the function does not say
    // which. Callers therefore check HasFailed and GetProgress themselves.
    while (task.GetProgress() < 1.0f && !task.HasFailed() && std::chrono::steady_clock::now() < deadline)
        task.UpdateRender(nullptr); // waits up to one frame period for a hand-off
    // Progress can reach its end a moment before the worker thread has returned. Waiting for the
    // threads as well means that the caller looks at a load that is no longer running.
    return zo::IThread::WaitForThreads(60000);
}

// Common ground for the tests: game data in the racer career, the race services filled in, and a
// freshly read event whose rules are swapped for LoaderTestRaceComponent's. The event is read anew
// for every test, so a test may edit the description freely. The cache belongs to the fixture and
// outlives the tasks that load through it.
class EventLoad : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
#ifndef VELMOR_EVENT_FIXTURES
        // GTEST_SKIP returns from SetUp and the test body is not run, though TearDown still is.
        // The rest of the set-up is compiled only when the fixture folder is defined, because
        // Mount needs its path.
        GTEST_SKIP() << "the rules prefab was not built";
#else
        Mount(VELMOR_EVENT_FIXTURES, u"/racetest");
        track::test::CoastTrack coast; // the component types
        RegisterTypes();
        // The rules prefab under /racetest holds a component of this type, so the type must be
        // registered before a load reads that prefab.
        ComponentType::RegisterComponentType(LoaderTestRaceComponent::Type());
        Start();
        Progression().SetSelectedCareer(gamedata::kCareerRacer);
        // The brace assignment replaces the whole record and leaves the members it does not name
        // at their defaults. That is why the game description is set after it, and why the cop
        // tutorial test has to supply the options itself.
        RaceServices::Get() = {data->GetProgressionManager(), data->GetAchievementsObject(), data->GetSaveGameObject()};
        RaceServices::Get().game = data->GetGameDescription();
        ui::LayoutLayerFactory::GetInstance()->SetLayoutDataLoaded(true);
        event = zo::componentsold::SceneDeserializer::DeserializePrefab(kEvent, EventLoaderTask::kPrefabRoot, cache, {});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // event and its description without checking them again.
        ASSERT_TRUE(event);
        description = Get<description::RaceDescriptionComponent>(event);
        ASSERT_TRUE(description);
        // The road race's own rules come with their mode; the loader takes any race component.
        description->RaceTypeFilename = u"/racetest/loader_rules.prefabs.sb";
#endif
    }

    void TearDown() override
    {
        // These statics are shared by the whole test program. A switch left on would load a
        // helicopter in the next test, and a hook left behind would refer to locals of a test that
        // has ended.
        LoaderTestRaceComponent::s_LoadChopper = false;
        LoaderTestRaceComponent::s_BeforeDrivers = nullptr;
        // The services refer to objects of the fixture's game data, so they are cleared before the
        // base class takes that data down.
        RaceServices::Get() = {};
        GameDataTest::TearDown();
    }

    // A null actor gives a null component, so the result of a failed read can be passed straight
    // in and one assertion on the component covers both failures.
    template <class T>
    static component_ptr<T> Get(const std::shared_ptr<Actor>& actor)
    {
        return actor ? component_ptr<T>(actor->GetComponent(T::Type())) : component_ptr<T>();
    }

    // Runs the load to its end on a worker thread.
    std::shared_ptr<EventLoaderTask> Load(const component_ptr<description::RaceDescriptionComponent>& race)
    {
        // Calls Run directly on a plain thread, with no loading screen involved. The join before
        // the return makes everything the worker wrote visible to the caller, so the tests can
        // inspect the task without locks.
        auto task = std::make_shared<EventLoaderTask>(race, &cache);
        std::thread worker([&task] { task->Run(); });
        worker.join();
        return task;
    }

    std::shared_ptr<Actor> event;
    component_ptr<description::RaceDescriptionComponent> description;
};

TEST_F(EventLoad, LoadsTheSampleRaceBehindTheLoadingScreenAndRunsItOnAutopilot)
{
    auto task = std::make_shared<EventLoaderTask>(description, &cache);
    EXPECT_FALSE(task->GetGameLayer()) << "no layer before the load completes";
    // No thread is made in this test: the loading screen starts the load, and WaitForWorker then
    // plays the part of its draw. The task is shared because both the screen and the test use it.
    auto screen = std::make_shared<layers::LoadingScreenLayer>(task, false);
    zo::LayerStack stack;
    stack.Push(std::make_shared<zo::BackgroundLayer>(0xFF000000u, "Background"));
    stack.Push(screen);
    ASSERT_TRUE(WaitForWorker(*task));
    ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    // An exact comparison is right here, since completion is reported as 1 and is not the sum of
    // the steps' shares; ProgressBySevenths shows those staying below it.
    ASSERT_EQ(task->GetProgress(), 1.0f);
    EXPECT_EQ(task->GetStep(), EventLoaderTask::kStepDone);

    // What the worker built.
    const auto scene = task->GetScene();
    ASSERT_TRUE(scene && scene->GetTrackComponent());
    auto race = component_ptr<LoaderTestRaceComponent>(task->GetRaceComponent());
    ASSERT_TRUE(race);
    EXPECT_EQ(race->initializations, 1);
    EXPECT_EQ(race->GetVLMScene(), scene);
    ASSERT_TRUE(scene->GetTrafficManager());
    EXPECT_FALSE(scene->GetTrafficManager()->GetPool().empty());
    // The same drivers are checked through the race and through the scene, and the local driver
    // through the race and the task, because each keeps its own way to them.
    ASSERT_EQ(race->GetDrivers().size(), 5u) << "the player and the event's four opponents";
    EXPECT_EQ(scene->GetDrivers().size(), 5u);
    EXPECT_EQ(race->GetLocalDriver(), scene->GetPlayer());
    EXPECT_EQ(task->GetLocalDriver(), scene->GetPlayer());
    for (const auto& driver : race->GetDrivers())
    {
        // The autopilot is a controller beside the driver's default one. The player's car keeps
        // its player controller as the default and still has an AI controller that the race can
        // switch to.
        auto* autopilot = dynamic_cast<car::AICarController*>(driver->m_AIController.get());
        ASSERT_TRUE(autopilot) << "every car has its autopilot";
        EXPECT_TRUE(autopilot->m_SimpleMode);
        EXPECT_TRUE(driver->m_DefaultController);
        EXPECT_TRUE(driver->GetPowerUpManager()->IsPowerUpAvailable(powerups::PowerUpID::Nitro));
    }
    // The player was loaded first, so index 1 is the first opponent. An opponent's default
    // controller is itself an AI controller.
    EXPECT_TRUE(dynamic_cast<car::AICarController*>(race->GetDrivers()[1]->m_DefaultController.get()));
    EXPECT_TRUE(race->startLine) << "the circuit's start line";
    EXPECT_TRUE(scene->GetCheckLineManager());
    ASSERT_TRUE(scene->GetScene()->camera);
    EXPECT_EQ(scene->GetCameraControllerManager()->GetCameraComponent(), scene->GetScene()->camera);
    EXPECT_EQ(task->GetModeLabel(), u"SinglePlayer Racer");
    EXPECT_EQ(zo::StringToStdString(task->GetTrackingCarLabel()), "n racer_car_01") << "the maker without its first four letters";

    // The race layer with its scorer, which watches every car but the player's.
    const auto layer = task->GetRaceLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(task->GetGameLayer(), layer);
    ASSERT_EQ(layer->GetDriverActionManager(), task->GetDriverActionManager());
    EXPECT_TRUE(layer->GetDriverActionManager()->GetDriverAction(u"NearMissAction"));
    EXPECT_TRUE(layer->GetDriverActionManager()->GetDriverAction(u"PowerupAction"));
    EXPECT_TRUE(layer->GetHUD());

    // Cleaned up before completion: nothing held for loading, no hand-off to the finished task.
    EXPECT_EQ(cache.GetFileCount(), 0u);
    // The cache outlives the task, so a pointer left here would lead the next upload to a task
    // that has finished or gone. It is read with load() because the loader and the main thread
    // share it.
    EXPECT_EQ(cache.uploadTask.load(), nullptr);
    EXPECT_FALSE(cache.textureFilenameFilter);
    // The clean-up also empties the names of the track pieces' actors, so code that runs after the
    // load cannot find a piece by its name.
    for (const auto& piece : scene->GetTrackComponent()->GetTrackPieces())
        EXPECT_TRUE(piece->GetActor()->GetName().empty());

    // The tap hands the race layer over on this (the main) thread.
    stack.OnEvent(zo::PointerReleaseEvent(5, 5, 0));
    stack.OnEvent(zo::PointerReleaseEvent(5, 5, 0));
    bool inserted = false;
    // The hand-over may take several frames. The loop updates the stack up to 200 times and stops
    // once the race layer is in it; the layers are read after each update because the update is
    // what changes them.
    for (int i = 0; i < 200 && !inserted; ++i)
    {
        stack.OnUpdate(zo::Timestep{33});
        for (const auto& l : stack.GetLayers())
            inserted |= l == layer;
    }
    ASSERT_TRUE(inserted);
    EXPECT_EQ(layers::RaceLayer::GetCurrent(), layer.get());

    // Every car on its autopilot, traffic on: a few hundred steps round the loop.
    const RaceComponent::DriverStateMod autopilot = RaceComponent::kEnable | RaceComponent::kAutopilotController |
                                                    RaceComponent::kControllerActive | RaceComponent::kDynamic |
                                                    RaceComponent::kCollisionGroupCars;
    // Both driver arguments get the same flags, so the player's car goes onto its autopilot like
    // the opponents. The next check confirms that its current controller has changed from the
    // default one to the AI one.
    race->SetDriverStates(autopilot, autopilot, RaceComponent::kTrafficOn);
    const auto player = scene->GetPlayer();
    ASSERT_EQ(player->GetCurrentController(), player->m_AIController);
    const float start = player->GetTrackPositionComponent()->GetMainPathDistance();
    float travelled = 0.0f, last = start;
    for (int i = 0; i < 300; ++i)
    {
        stack.OnUpdate(zo::Timestep{33});
        const float now = player->GetTrackPositionComponent()->GetMainPathDistance();
        float delta = now - last;
        // Distance along the loop falls back to 0 at the start line, and the player starts just 10
        // m before it. On a loop of length L, a step from L-1 to 2 gives a delta of 3-L, which is
        // below -L/2, and adding L makes it the true 3. A small roll backwards stays above the
        // limit and counts as negative.
        if (delta < -track::test::kMainLength / 2)
            delta += track::test::kMainLength;
        travelled += delta;
        last = now;
    }
    EXPECT_GT(travelled, 100.0f) << "the autopilot drives the player's car on along the road";
    EXPECT_EQ(RaceComponent::GetRaceInProgress(), race.get());
    EXPECT_TRUE(layer->GetDriverActionManager()->IsRaceActive()) << "the scorer runs with the race";
    EXPECT_TRUE(player->IsOnTrack());
    // Takes the layers down while the race, the scene and the fixture's services still exist, so
    // that nothing they do on removal meets a missing object.
    stack.Clear();
}

// The sample road race with its own rules: loaded through the task, then run from its intro into
// the race with every car on its autopilot.
TEST_F(EventLoad, TheSampleRoadRaceRunsItsOwnRulesFromTheIntroIntoTheRace)
{
    // Replaces the test rules that SetUp put in with the sample data's own, so the load makes a
    // RoadRaceComponent instead of the test's component.
    description->RaceTypeFilename = u"/published/racetypes/roadrace.prefabs.sb";
    auto task = Load(description);
    ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    ASSERT_EQ(task->GetProgress(), 1.0f);
    const auto scene = task->GetScene();
    auto race = component_ptr<RoadRaceComponent>(task->GetRaceComponent());
    ASSERT_TRUE(race) << "the road race's own mode";
    EXPECT_TRUE(race->GetLoadError().empty()) << zo::StringToStdString(race->GetLoadError());
    ASSERT_EQ(race->GetDrivers().size(), 5u) << "the player and the event's four opponents, loaded by the mode";
    EXPECT_EQ(race->GetLocalDriver(), scene->GetPlayer());
    EXPECT_EQ(race->GetNumLapsRequired(), 2);
    EXPECT_TRUE(race->GetFinishLineMesh()) << "the finish gate on the finish line";
    for (const auto& info : race->GetRacerDescriptions())
        EXPECT_TRUE(info.startPosition) << "every car on the grid";
    ASSERT_TRUE(task->GetDriverActionManager());
    EXPECT_TRUE(task->GetDriverActionManager()->GetDriverAction(u"MovingUpAction"));

    const auto layer = task->GetRaceLayer();
    ASSERT_TRUE(layer);
    zo::LayerStack stack;
    // The layer is pushed directly, since this load had no loading screen to hand it over. No
    // update has run yet, which is why the race must still be in its intro on the next line.
    stack.Push(layer);
    EXPECT_FALSE(race->IsInRaceState()) << "the intro first";
    const RaceComponent::DriverStateMod autopilot = RaceComponent::kEnable | RaceComponent::kAutopilotController |
                                                    RaceComponent::kControllerActive | RaceComponent::kDynamic |
                                                    RaceComponent::kCollisionGroupCars;
    int frames = 0;
    // The intro is given at most 600 frames, so one that never ends fails the assertion below
    // instead of hanging the test.
    for (; frames < 600 && !race->IsInRaceState(); ++frames)
        stack.OnUpdate(zo::Timestep{33});
    ASSERT_TRUE(race->IsInRaceState()) << "the intro hands over to the race";
    // The autopilot is switched on once the intro has handed over, so the flags are applied to the
    // race state in which the cars are then watched.
    race->SetDriverStates(autopilot, autopilot, RaceComponent::kTrafficOn);
    const auto player = std::dynamic_pointer_cast<car::RaycastDriver>(race->GetLocalDriver());
    ASSERT_TRUE(player);
    ASSERT_EQ(player->GetCurrentController(), player->m_AIController);
    for (int i = 0; i < 150; ++i)
        stack.OnUpdate(zo::Timestep{33});
    // The 150 frames may or may not be enough to end the race, so either state is accepted. What
    // matters is that the race has not dropped into some other state.
    EXPECT_TRUE(race->IsInRaceState() || race->IsRaceEnded());
    EXPECT_GT(race->GetInfoForDriver(player)->currentDistance, 0.0f);
    EXPECT_GT(player->GetSpeed(), 1.0f) << "the autopilot drives the player's car";
    EXPECT_GE(race->GetRanking(*player), 1);
    stack.Clear();
}

TEST_F(EventLoad, EachBrokenEventFileFailsWithItsMessage)
{
    using Edit = std::function<void(description::RaceDescriptionComponent&)>;
    // A tier made on the spot belongs to no career, which is what the loader has to refuse in the
    // case that uses it.
    auto tier = component_ptr<gamedata::TierDescriptionComponent>(new gamedata::TierDescriptionComponent());
    // This is the shared description that the loader reads too, so a case can break the player's
    // car by editing it. The original prefab name is copied below so that it can be put back after
    // each case.
    const auto playerCar = Description().GetCarDescription(Progression().GetSelectedCar(gamedata::kCareerRacer),
                                                           gamedata::kCareerRacer);
    ASSERT_TRUE(playerCar);
    const zo::String carPrefab = playerCar->PrefabFilename;
    // Each case spoils one thing and names the message the load must then give. Two ways to spoil
    // a thing may share a message: a variant file that is missing and one that loads but lacks its
    // component are both reported as no variant. Edits that ignore their argument change shared
    // state instead of the description.
    const struct
    {
        const char* what;
        Edit edit;
        const char16_t* message;
    } cases[] = {
        {"variant missing", [](auto& d) { d.EnvironmentVariantFilename = u"/published/environments/none.prefabs.sb"; },
         EventLoaderTask::kErrorNoVariant},
        {"variant prefab without its component",
         [](auto& d) { d.EnvironmentVariantFilename = u"/racetest/loader_rules.prefabs.sb"; }, EventLoaderTask::kErrorNoVariant},
        {"track missing", [](auto& d) { d.TrackFilename = u"/published/tracks/none.scene.sb"; }, EventLoaderTask::kErrorNoTrack},
        {"rules missing", [](auto& d) { d.RaceTypeFilename = u"/published/racetypes/none.prefabs.sb"; },
         EventLoaderTask::kErrorNoRules},
        {"rules without a race component", [](auto& d) { d.RaceTypeFilename = track::test::kDayVariant; },
         EventLoaderTask::kErrorNoRaceComponent},
        {"tier of no career", [&tier](auto& d) { d.Tier = tier; }, EventLoaderTask::kErrorNoTier},
        {"player's car unknown", [](auto&) { RaceServices::Get().game = {}; }, EventLoaderTask::kErrorNoCar},
        {"player's car prefab holds no car", [&](auto&) { playerCar->PrefabFilename = track::test::kDayVariant; },
         EventLoaderTask::kErrorNoCar},
        {"helicopter missing", [](auto&) { LoaderTestRaceComponent::s_LoadChopper = true; }, EventLoaderTask::kErrorNoChopper},
        {"no maker of the race's scene and layer", [](auto&) { RaceViewMakers::Get().makeLayer = nullptr; },
         u"LOADING_FAILED"},
    };
    const auto game = RaceServices::Get().game;
    // A copy, not a reference, because one case clears a maker in the shared record and the record
    // is restored from here.
    const RaceViewMakers makers = RaceViewMakers::Get();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(kEvent, EventLoaderTask::kPrefabRoot, cache, {});
        const auto broken = Get<description::RaceDescriptionComponent>(actor);
        ASSERT_TRUE(broken);
        // The test rules are set before the edit is applied, so a case that is about the rules can
        // still replace them with its own broken name.
        broken->RaceTypeFilename = description->RaceTypeFilename;
        c.edit(*broken);
        if (c.message == EventLoaderTask::kErrorNoChopper &&
            zo::componentsold::SceneDeserializer::DeserializePrefab(EventLoaderTask::kChopperPrefab, u"root", cache, {}))
            continue; // the sample data has its helicopter: nothing to refuse
        const auto task = Load(broken);
        EXPECT_TRUE(task->HasFailed());
        EXPECT_EQ(zo::StringToStdString(task->GetFailureMessage()), zo::StringToStdString(c.message));
        EXPECT_LT(task->GetProgress(), 1.0f) << "a failed load never reports completion";
        EXPECT_FALSE(task->GetGameLayer());
        EXPECT_EQ(cache.uploadTask.load(), nullptr) << "a failed load lets go of the cache too";
        EXPECT_FALSE(Progression().IsCarChoiceHeld()) << "a failed load lets go of the player's car choice";
        // Undoes whatever the case changed in shared state, so the next case fails for its own
        // reason. The checks on the load above are EXPECTs, which let the loop reach this point
        // even when one of them does not hold.
        RaceServices::Get().game = game;
        RaceViewMakers::Get() = makers;
        playerCar->PrefabFilename = carPrefab;
        LoaderTestRaceComponent::s_LoadChopper = false;
    }
    // A task without any description has to fail with a message of its own, not crash on the null
    // handle.
    EXPECT_EQ(zo::StringToStdString(Load({})->GetFailureMessage()),
              zo::StringToStdString(EventLoaderTask::kErrorNoDescription));
}

// The loader thread reads the player's car and paint while the menus keep running on the main
// thread: a change made then is refused, the race gets the car chosen when the load began, and
// the choice is free again once the load has ended (or a task that never ran has gone).
TEST_F(EventLoad, TheCarChoiceCannotChangeWhileTheEventLoads)
{
    using gamedata::kCareerRacer;
    const zo::String chosen = Progression().GetSelectedCar(kCareerRacer);
    zo::String other;
    // The test on other.empty() keeps the first car that differs from the chosen one. Null entries
    // in the list are passed over.
    for (const auto& car : Description().GetCarDescriptions(kCareerRacer))
        if (car && car->CarIdentifier != chosen && other.empty())
            other = car->CarIdentifier;
    ASSERT_FALSE(other.empty()) << "the racer career needs a second car";
    const zo::Color paint = Progression().GetCarColor(chosen);
    // The new paint always differs from the present one: red becomes green and anything else
    // becomes red. A refused change can therefore not be mistaken for one that had no effect.
    const zo::Color repaint = paint == zo::Color::RED ? zo::Color::GREEN : zo::Color::RED;

    // Two signals pass between the threads: the loader sets readingCars when it reaches the
    // player's car, and the test sets triedChanges when it has finished trying to change it.
    std::promise<void> readingCars, triedChanges;
    // The hook is stored in a std::function, which needs a callable that can be copied. A
    // std::future cannot be copied, so the lambda holds a shared_future.
    std::shared_future<void> changesTried = triedChanges.get_future().share();
    LoaderTestRaceComponent::s_BeforeDrivers = [&readingCars, changesTried] {
        // A promise can be set once, so the hook suits a single load. It refers to a local of this
        // test, which is why the worker must be joined before the test returns.
        readingCars.set_value();
        // The wait has a limit so that the loader thread carries on in the end even if the signal
        // never comes.
        changesTried.wait_for(std::chrono::seconds(120));
    };
    // The car choice is held from the moment the task is made, not from the start of Run; the
    // block at the end of this test shows that with a task that is never run.
    auto task = std::make_shared<EventLoaderTask>(description, &cache);
    std::thread worker([&task] { task->Run(); });
    // The loader goes on and its thread is joined however this test ends.
    struct Release
    {
        std::promise<void>& tried;
        std::thread& worker;
        void operator()()
        {
            // Once joined, the thread is no longer joinable, so a second call returns here.
            // Without this check the destructor would set the promise again after the explicit
            // release, and that throws.
            if (!worker.joinable())
                return;
            tried.set_value();
            worker.join();
        }
        // Covers an early return from a failed assertion. Destroying a std::thread that is still
        // joinable ends the program. The object is declared after the promise and the thread, so
        // it is destroyed before them and its references stay valid.
        ~Release() { (*this)(); }
    } release{triedChanges, worker};

    ASSERT_EQ(readingCars.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready)
        << "waited for the loader thread to reach the player's car";
    // From here to the release the loader is stopped inside the hook, so these attempts are
    // certain to fall within the load.
    EXPECT_TRUE(Progression().IsCarChoiceHeld());
    EXPECT_FALSE(Progression().SetSelectedCar(other)) << "the car cannot change under the loader";
    EXPECT_FALSE(Progression().SetCarColor(chosen, repaint)) << "nor its paint";
    EXPECT_FALSE(Progression().SetCarColorHSV(chosen, 120, 50, 50));
    EXPECT_EQ(Progression().GetSelectedCar(kCareerRacer), chosen);
    EXPECT_EQ(Progression().GetCarColor(chosen), paint);
    // Lets the loader go on and joins it, so the checks below see a finished load and nothing else
    // is reading the car choice.
    release();

    ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    const auto race = component_ptr<LoaderTestRaceComponent>(task->GetRaceComponent());
    ASSERT_TRUE(race && race->playerCar);
    EXPECT_EQ(race->playerCar->CarIdentifier, chosen) << "the race has the car chosen when the load began";
    EXPECT_FALSE(Progression().IsCarChoiceHeld()) << "the load has ended: the choice is free";
    EXPECT_TRUE(Progression().SetSelectedCar(other));
    EXPECT_EQ(Progression().GetSelectedCar(kCareerRacer), other);
    {
        // The constructor takes the hold on the car choice and the destructor gives it back. The
        // inner block exists to end the task's life before the last check.
        EventLoaderTask unrun(description, &cache);
        EXPECT_TRUE(Progression().IsCarChoiceHeld());
    }
    EXPECT_FALSE(Progression().IsCarChoiceHeld()) << "a task that never ran lets go when it goes";
}

TEST_F(EventLoad, ProgressBySevenths)
{
    // The steps are called by hand on the test's own thread, so the progress can be read after
    // each one. Run is not called, so the final jump to completion does not happen.
    EventLoaderTask task(description, &cache);
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE(task.LoadNext()) << "step " << task.GetStep();
        progress.push_back(task.GetProgress());
    }
    float sevenths = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        // The expected value is built by the same repeated float addition that the loader's
        // progress shows. Multiplying the step by a count could differ in the last bit and break
        // the exact comparison.
        sevenths += EventLoaderTask::kProgressStep;
        EXPECT_EQ(progress[size_t(i)], sevenths) << "after step " << i;
    }
    // Of the eight steps the first six add a share each and the seventh adds none, so indices 5
    // and 6 hold the same value.
    EXPECT_EQ(progress[6], progress[5]) << "the race-start record adds nothing";
    EXPECT_LT(progress[7], 1.0f) << "completion is the load's, after its clean-up";
    EXPECT_EQ(task.GetStep(), EventLoaderTask::kStepDone);
    // Calling again after the last step reports success and changes nothing: the five drivers
    // counted below have not been loaded a second time.
    EXPECT_TRUE(task.LoadNext()) << "past the end nothing runs";
    EXPECT_EQ(task.GetRaceComponent()->GetDrivers().size(), 5u);
}

TEST_F(EventLoad, TheTutorialAlwaysLoadsItsOwnTrack)
{
    // The event's own track is not there: only the tutorial's can make the load succeed.
    description->TrackFilename = u"/published/tracks/none.scene.sb";
    auto task = std::make_shared<EventLoaderTask>(description, &cache);
    // The flag has to be set before Run starts, because the loader decides which track to read
    // while it runs.
    task->SetTutorial(true);
    std::thread worker([&task] { task->Run(); });
    worker.join();
    EXPECT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    ASSERT_TRUE(task->GetScene());
    EXPECT_TRUE(task->GetScene()->GetTrackComponent());

    // The control: the same description with the flag off must fail for want of its track. This
    // proves that the success above came from the tutorial's own track.
    auto plain = std::make_shared<EventLoaderTask>(description, &cache);
    plain->SetTutorial(false);
    std::thread other([&plain] { plain->Run(); });
    other.join();
    EXPECT_EQ(zo::StringToStdString(plain->GetFailureMessage()), zo::StringToStdString(EventLoaderTask::kErrorNoTrack));
}

// The cop's guided tutorial as the game loads it: the interceptor rules make the tutorial state
// themselves, the player's car steps through the eight prompts (each given what it asks), the
// tutorial is recorded as complete while its last prompt shows, and then the race ends into the
// tutorial's outro and its results.
TEST_F(EventLoad, TheCopTutorialStepsThroughItsPromptsAndCompletesTheTutorial)
{
    const auto tutorialEvent = zo::componentsold::SceneDeserializer::DeserializePrefab(
        u"/published/event/cop_tutorial_coast.prefabs.sb", EventLoaderTask::kPrefabRoot, cache, {});
    const auto race = Get<description::RaceDescriptionComponent>(tutorialEvent);
    ASSERT_TRUE(race);
    // SetUp leaves the options out of the services, so they are supplied before the load.
    RaceServices::Get().options = data->GetOptionsObject();
    Options().TutorialActive = true;
    // The test sends steering, braking, nitro and handbrake events but no throttle, so the car
    // needs automatic acceleration to get through the prompts.
    Options().AutoAccelerate.SetValue(true);
    Progression().SetSelectedCareer(gamedata::kCareerCop);
    // Cleared first so that the loop below, which stops when the tutorial is recorded as complete,
    // watches a real change.
    Progression().SetTutorialComplete(false);

    auto task = Load(race);
    ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    auto mode = component_ptr<InterceptorComponent>(task->GetRaceComponent());
    ASSERT_TRUE(mode) << "the interceptor's rules";
    ASSERT_TRUE(mode->HasTutorialState()) << "the mode makes the tutorial state";
    const auto player = std::dynamic_pointer_cast<car::RaycastDriver>(mode->GetLocalDriver());
    ASSERT_TRUE(player);
    EXPECT_EQ(player, mode->GetCop()) << "the cop's tutorial";
    EXPECT_FLOAT_EQ(mode->GetOpponentHealthComponent()->GetMaxHealth(), 30.0f) << "the description's opponent";

    const auto layer = task->GetRaceLayer();
    ASSERT_TRUE(layer);
    zo::LayerStack stack;
    stack.Push(layer);
    for (int frame = 0; frame < 600 && !mode->IsInTutorial(); ++frame)
        stack.OnUpdate(zo::Timestep{33});
    ASSERT_TRUE(mode->IsInTutorial()) << "the tutorial intro hands over to the tutorial";
    // A plain pointer into a state that the mode holds. It is used while the loop below steps
    // through the tutorial and not after it.
    auto* tutorial = dynamic_cast<state::TutorialStateComponent*>(mode->GetCurrentState().get());
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->GetSubState(), 1);

    // Each prompt gets what it asks for, through the player's controller as the touch and tilt
    // layers send it, until the tutorial moves past it.
    auto* controller = dynamic_cast<car::PlayerCarController*>(player->m_DefaultController.get());
    ASSERT_TRUE(controller);
    // Starts with prompt 1, already on show, and gains an entry whenever the number has changed
    // after a frame. The list therefore proves the order, and that no prompt was skipped or shown
    // again later.
    std::vector<int> seen{1};
    bool nitroFired = false;
    // Ends when the tutorial is recorded as complete or has been left, with 4000 frames as the
    // limit. Stopping at the record lets the test check that the race has not ended at that
    // moment.
    for (int frame = 0; frame < 4000 && mode->IsInTutorial() && !Progression().IsTutorialComplete(); ++frame)
    {
        // Prompts 3, 4, 5 and 7 are given an input here. The others move on with the car's driving
        // and the passing of frames alone.
        switch (tutorial->GetSubState())
        {
        case 3:
            // The input layer posts the device's (level) tilt every frame: the tilt is given
            // between two frames and seen by a step that takes no time.
            controller->OnEvent(car::SteeringEvent(-12.0f));
            tutorial->FixedUpdate(zo::Timestep{0});
            break;
        case 4:
            controller->OnEvent(car::StartBrakingEvent());
            break;
        case 5:
            // The brake pressed for prompt 4 is let go here, so the car is not held back while it
            // uses its nitro.
            controller->OnEvent(car::StopBrakingEvent());
            // The result of the activation is remembered: a refused attempt is tried again on the
            // next frame, and a successful one is not repeated.
            if (!nitroFired && player->GetPowerUpManager())
                nitroFired = player->GetPowerUpManager()->ActivatePowerUp(powerups::PowerUpID::Nitro);
            break;
        case 7:
            // The event of a handbrake turn is posted straight to the driver, so the test does not
            // have to steer the car through a real one. It is repeated every frame until the
            // prompt changes.
            player->PostEvent(driveractions::HandbrakeTurnEvent());
            break;
        default:
            break;
        }
        stack.OnUpdate(zo::Timestep{33});
        if (tutorial->GetSubState() != seen.back())
            seen.push_back(tutorial->GetSubState());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(Progression().IsTutorialComplete()) << "complete with the last prompt";
    EXPECT_FALSE(Options().TutorialActive);
    EXPECT_FALSE(mode->IsRaceEnded()) << "before its race ends";

    // The tutorial was recorded as complete before its race ended, so the outro still needs
    // frames; it gets at most 900.
    for (int frame = 0; frame < 900 && !mode->IsRaceEnded(); ++frame)
        stack.OnUpdate(zo::Timestep{33});
    EXPECT_TRUE(mode->IsRaceEnded()) << "the tutorial's end completes the race";
    EXPECT_FALSE(mode->GetEventResult(player)) << "nothing is rated";
    stack.Clear();
}

TEST_F(EventLoad, ModeLabels)
{
    auto copTier = component_ptr<gamedata::TierDescriptionComponent>(new gamedata::TierDescriptionComponent());
    copTier->IsCopTier = true;
    auto racerTier = component_ptr<gamedata::TierDescriptionComponent>(new gamedata::TierDescriptionComponent());
    racerTier->IsCopTier = false;
    // The last row shows the precedence: with a cop tier and the multiplayer flag both set, the
    // label is the multiplayer one. The quick race row has no tier at all, so the label must not
    // depend on one there.
    const struct
    {
        bool quick;
        component_ptr<gamedata::TierDescriptionComponent> tier;
        bool multiplayer;
        const char* label;
    } cases[] = {{false, copTier, false, "SinglePlayer Cop"},
                 {false, racerTier, false, "SinglePlayer Racer"},
                 {true, {}, false, "SinglePlayer QuickRace"},
                 {false, copTier, true, "Multiplayer"}};
    for (const auto& c : cases)
    {
        description->IsQuickRace = c.quick;
        description->Tier = c.tier;
        // The task is never run. The label comes from the description and the multiplayer flag
        // alone, so no scene has to be loaded.
        EventLoaderTask task(description, &cache);
        task.SetMultiplayer(c.multiplayer);
        EXPECT_EQ(zo::StringToStdString(task.GetModeLabel()), c.label);
        EXPECT_EQ(task.IsQuickRace(), c.quick);
    }
}

TEST_F(EventLoad, LinesAreFoundByTheirExactName)
{
    track::test::CoastTrack coast;
    const auto scene = coast.Race(track::test::kDayVariant, u"coast_day");
    const struct
    {
        // The refused names cover a difference in capitals, a mere beginning of a real name, and
        // an empty name.
        const char16_t* name;
        bool found;
    } cases[] = {{u"start_line", true}, {u"finish_line", true}, {u"Start_Line", false}, {u"start", false}, {u"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(bool(RaceComponent::GetPositionOfLine(c.name, scene)), c.found) << zo::StringToStdString(c.name);
    // A null scene gives a null position, so callers can treat it like a line that was not found.
    EXPECT_FALSE(RaceComponent::GetPositionOfLine(u"start_line", nullptr));
}

TEST_F(EventLoad, CrossableLineStandsOnTheCentreLineWithItsFlaresAtTheEdges)
{
    track::test::CoastTrack coast;
    const auto scene = coast.Race(track::test::kDayVariant, u"coast_day");
    component_ptr<LoaderTestRaceComponent> race(new LoaderTestRaceComponent());
    EventLoaderTask task;
    task.SetScene(scene);
    // The qualified call runs the base class's version and goes round the override above, which
    // would try to load a player and opponents that this bare task does not have.
    race->RaceComponent::Initialize(task);
    // Offset from the centre line: the line still spans the road from its middle.
    component_ptr<track::TrackFixedPositionComponent> position(
        new track::TrackFixedPositionComponent(scene->GetTrackComponent()->GetMainPath(), 100.0f, 3.0f));
    const track::TrackSplinePointInfo point = position->GetSplinePointInfo();
    // The two widths are signed distances from the centre line, one to each side. The signs are
    // asserted first, because otherwise the flares could pass their checks while standing on the
    // same side.
    ASSERT_LT(point.minimumTrackWidth, 0.0f);
    ASSERT_GT(point.maximumTrackWidth, 0.0f);
    const auto line = race->CreateCrossableLine(scene, u"/racetest/line_flares.prefabs.sb", position);
    ASSERT_TRUE(line);
    // The position above was made with an offset of 3, so comparing with splinePosition proves
    // that the line ignores the offset and stands on the centre line.
    EXPECT_NEAR(length(line->GetTransformComponent()->GetLocalPosition() - point.splinePosition), 0.0f, 1e-4f);
    // This is a sum of two quaternions' components: a quarter turn about Y, whose half angle is
    // 0.7853982, and a smaller turn about X. W comes to 0.7071068 + 0.9848108 = 1.6919176 and the
    // whole has a length of about 1.84. A normalised result would therefore fail the checks below.
    const Quat expected(-0.1736310f, std::sin(0.7853982f), 0.0f, std::cos(0.7853982f) + 0.9848108f);
    const struct
    {
        const char16_t* name;
        float z;
    } flares[] = {{u"flare1", point.minimumTrackWidth}, {u"flare2", point.maximumTrackWidth}};
    for (const auto& flare : flares)
    {
        const auto actor = line->FindChild(flare.name);
        ASSERT_TRUE(actor);
        // The flares are children of the line, so their Z is measured in the line's own frame,
        // whose Z axis runs across the road.
        EXPECT_NEAR(actor->GetTransformComponent()->GetLocalPosition().getZ(), flare.z, 1e-4f);
        const Quat q = actor->GetTransformComponent()->GetLocalRotation();
        EXPECT_NEAR(q.getW(), expected.getW(), 1e-5f) << "the flares' turn is kept as computed, not normalised";
        EXPECT_NEAR(q.getX(), expected.getX(), 1e-5f);
    }
    // The line's own turn faces along the road, about the vertical only.
    const Quat turn = line->GetTransformComponent()->GetLocalRotation();
    EXPECT_EQ(turn.getX(), 0.0f);
    EXPECT_EQ(turn.getZ(), 0.0f);
    // A prefab that does not exist gives a null line instead of an empty actor.
    EXPECT_FALSE(race->CreateCrossableLine(scene, u"/racetest/none.prefabs.sb", position));
}

// A two-player race loads the cars the players agreed on: the local player's side with the
// local controller (the test AI when the setting asks for it), the peer's car driven by the
// peer's records.
TEST_F(EventLoad, ATwoPlayerRaceLoadsBothPlayersCarsFromTheSession)
{
    struct Session : multiplayer::VLMSessionData
    {
        const multiplayer::Opponent& GetHostOpponentData() const override { return host; }
        const multiplayer::Opponent& GetClientOpponentData() const override { return client; }
        const multiplayer::Opponent& GetLocalOpponentData() const override { return host; }
        multiplayer::Opponent host, client;
    };
    struct Facade : multiplayer::VLMMultiplayer
    {
        multiplayer::VLMSessionData* GetSessionData() override { return &session; }
        Session session;
    } facade;
    facade.session.host.isCop = true;
    facade.session.host.car = Description().GetCarDescriptions(gamedata::kCareerCop).front();
    facade.session.client.car = Description().GetCarDescriptions(gamedata::kCareerRacer).front();
    // Only the client's side is given a peer, as the host is the player on this device. The peer
    // is what links the second car to the records that drive it.
    facade.session.client.peer = std::make_shared<::multiplayer::Peer>(u"10.0.0.2", 0);
    multiplayer::VLMMultiplayer::SetInstance(&facade);
    // The two-player chase (the other two-player mode keeps its computer cop on both devices).
    component_ptr<description::RaceDescriptionComponent> race;
    // The search does not stop at a match, so if the identifier were listed twice the last entry
    // would be used. Null entries are skipped.
    for (const auto& listed : data->GetMultiplayerEventsDescription()->Events.descriptions)
        if (listed && listed->EventID == u"mp_coast_interceptor")
            race = listed;
    ASSERT_TRUE(race);
    for (bool testAI : {false, true})
    {
        // Set before the load, since the local player's controller is chosen while the cars are
        // being loaded.
        multiplayer::Settings::GetInstance().testAIForLocalPlayer = testAI;
        auto task = std::make_shared<EventLoaderTask>(race, &cache);
        task->SetMultiplayer(true);
        task->SetMultiplayerHost(true);
        std::thread worker([&task] { task->Run(); });
        worker.join();
        ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
        auto mode = component_ptr<InterceptorComponent>(task->GetRaceComponent());
        ASSERT_TRUE(mode);
        ASSERT_TRUE(mode->GetCop() && mode->GetOpponent());
        EXPECT_EQ(mode->GetLocalDriver(), mode->GetCop()) << "the host plays the cop it chose";
        const auto* local = mode->GetCop()->m_DefaultController.get();
        // Together with the next check this shows that exactly one of the two controller kinds is
        // in use: the test AI when the setting is on and the ordinary player controller when it is
        // off.
        EXPECT_EQ(dynamic_cast<const car::MultiplayerTestAIController*>(local) != nullptr, testAI);
        EXPECT_EQ(dynamic_cast<const car::PlayerCarController*>(local) != nullptr, !testAI);
        EXPECT_TRUE(dynamic_cast<const car::MultiplayerCarController*>(mode->GetOpponent()->m_DefaultController.get()))
            << "the peer's car follows the peer's records";
    }
    multiplayer::Settings::GetInstance().testAIForLocalPlayer = false;
    // The facade is a local of this test, so the shared instance must stop pointing at it before
    // the function ends.
    multiplayer::VLMMultiplayer::SetInstance(nullptr);
}

} // namespace
} // namespace velmor::event::test
