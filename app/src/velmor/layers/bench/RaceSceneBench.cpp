// Race scene frames per second on the sample circuit, headless and without drawing, 33 ms frames
// in fixed 33 ms substeps:
//  - the baseline: the scene with no cars and one fixed camera;
//  - eight cars carried round the lap and three cameras following the first (chase shown,
//    bumper and bonnet kept current as the in-game cameras are);
//  - eight test cars the physics drives round the lap, each with a line follower at the wheel,
//    the first the player's with the three in-game cameras;
//  - the race of the target: eight test cars driven by the AI, the live traffic of the sample
//    circuit (seven cars spawning round the player) and the three in-game cameras, each frame
//    the scene's own (traffic before the integration, drivers and cameras after).
// Quote the medians of several rounds of a Release build (the target is 1000 frames a second):
//
//   for i in 1 2 3 4 5; do build-release/bin/velmor_layers_bench --benchmark_min_time=2; done

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/cameras/FixedPositionCameraController.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/traffic/TrafficComponents.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "velmor/car/tests/CircuitSupport.h"
#include "velmor/layers/tests/ProbeDriver.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/track/tests/CoastTrack.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;
using layers::test::ProbeDriver;

struct Race
{
    explicit Race(int cars)
    {
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        scene->GetPhysicsWorld()->twoDevice = true;
        for (int i = 0; i < cars; ++i)
        {
            drivers.push_back(std::make_shared<ProbeDriver>("car" + std::to_string(i), nullptr));
            scene->AddDriver(drivers.back());
        }
        cameras::CameraControllerManager& manager = *scene->GetCameraControllerManager();
        if (drivers.empty())
        {
            manager.SnapTo(std::make_shared<cameras::DumbCameraController>());
            return;
        }
        const auto& actor = drivers.front()->GetVehicleActor();
        chase->SetCarActor(actor);
        bumper->SetCarActor(actor);
        bonnet->SetCarActor(actor);
        manager.SnapTo(chase);
        scene->GetPhysicsWorld()->AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                bumper->Update(step);
                bonnet->Update(step);
            },
            -20);
        Frame();
    }
    void Frame()
    {
        distance += 1.0f;
        for (size_t i = 0; i < drivers.size(); ++i)
            drivers[i]->PlaceAt(distance + 12.0f * static_cast<float>(i));
        scene->Update(zo::Timestep{33});
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::vector<std::shared_ptr<ProbeDriver>> drivers;
    std::shared_ptr<cameras::ChaseCameraController> chase = std::make_shared<cameras::ChaseCameraController>();
    std::shared_ptr<cameras::BumperCameraController> bumper = std::make_shared<cameras::BumperCameraController>();
    std::shared_ptr<cameras::BonnetCameraController> bonnet = std::make_shared<cameras::BonnetCameraController>();
    float distance = 0.0f;
};

// Eight test cars two abreast, 12 m apart, each driven by the physics: with a line follower,
// or by the AI with the live traffic of the sample circuit round them.
struct DrivenRace
{
    explicit DrivenRace(bool ai = false)
    {
        car::RegisterCarComponentTypes();
        traffic::RegisterTrafficComponentTypes();
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        scene->GetPhysicsWorld()->twoDevice = true;
        if (ai)
        {
            trafficManager = std::make_shared<traffic::TrafficManager>(scene->GetTrackComponent(), scene, *scene->GetPhysicsWorld(),
                                                                       cache, kTrafficCars, 1.0f, 3.0f);
            trafficManager->m_SpawningEnabled = true;
            scene->SetTrafficManager(trafficManager);
            event::RaceComponent::SetRaceInProgress(&race);
        }
        const auto& main = scene->GetTrackComponent()->GetMainPath();
        for (int i = 0; i < 8; ++i)
        {
            const float lateral = i % 2 == 0 ? -2.5f : 2.5f;
            std::shared_ptr<zo::componentsold::Actor> vehicle = car::CarLoader().LoadPrefab(
                u"/published/cars/models/test_car.prefabs.sb", cache, zo::Color(0xFFC86432u));
            vehicle->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(
                new track::TrackPositionComponent()));
            const track::TrackSplinePointInfo at = main->GetSplinePointInfo({5.0f + 12.0f * float(i / 2), lateral});
            vehicle->GetTransformComponent()->SetLocalRotation(
                Vectormath::Aos::Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
            vehicle->GetTransformComponent()->SetLocalPosition(at.position + Vectormath::Aos::Vector3(0.0f, 0.7f, 0.0f));
            auto driver = std::make_shared<car::RaycastDriver>(u"car");
            driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
            driver->SetVehicleActor(vehicle);
            if (ai)
            {
                auto controller = std::make_shared<car::AICarController>(trafficManager, 0, true);
                controller->m_ForkChoiceEnabled = true;
                controller->SetOpponentDescription(event::OpponentsComponent::OpponentDescription());
                driver->SetController(controller);
            }
            else
                driver->SetController(std::make_shared<car::test::LineFollower>(18.0f, lateral));
            scene->AddDriver(driver);
            drivers.push_back(driver);
            race.AddDriver(driver);
        }
        race.SetLocalDriver(drivers.front());
        scene->SetPlayer(drivers.front());
        cameras::CameraControllerManager& manager = *scene->GetCameraControllerManager();
        manager.InitializeInGameCameras(drivers.front());
        manager.SnapToInGameCamera();
        Frame();
    }
    ~DrivenRace()
    {
        if (event::RaceComponent::GetRaceInProgress() == &race)
            event::RaceComponent::SetRaceInProgress(nullptr);
    }
    void Frame() { scene->Update(zo::Timestep{33}); }
    // The traffic cars on the road now.
    int TrafficOnTheRoad() const
    {
        int count = 0;
        if (trafficManager)
            for (const auto& car : trafficManager->GetPool())
                count += car->m_State == traffic::TrafficDriver::kDriving || car->m_State == traffic::TrafficDriver::kStopping ||
                                 car->m_State == traffic::TrafficDriver::kCrashed
                             ? 1
                             : 0;
        return count;
    }

    float MeanSpeed() const
    {
        float sum = 0.0f;
        for (const auto& driver : drivers)
            sum += driver->GetSpeed();
        return drivers.empty() ? 0.0f : sum / static_cast<float>(drivers.size());
    }

    static constexpr int kTrafficCars = 7;
    track::test::CoastTrack coast;
    zo::m3g::ObjectCache cache;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<traffic::TrafficManager> trafficManager;
    event::RaceComponent race;
    std::vector<std::shared_ptr<car::RaycastDriver>> drivers;
};

template <class Scene, class... Arguments>
void RunFrames(benchmark::State& state, Arguments... arguments)
{
    Scene race(arguments...);
    for (auto _ : state)
        race.Frame();
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

void BM_SceneFrameBaseline(benchmark::State& state)
{
    RunFrames<Race>(state, 0);
}
void BM_SceneFrameEightCarsThreeCameras(benchmark::State& state)
{
    RunFrames<Race>(state, 8);
}
void BM_SceneFrameEightDrivenCarsThreeCameras(benchmark::State& state)
{
    RunFrames<DrivenRace>(state);
}

// The frame rate over two minutes of racing (3600 frames), then a fresh grid, so that the
// field stays a race rather than a procession strung round the lap.
void BM_SceneFrameEightAICarsTrafficThreeCameras(benchmark::State& state)
{
    constexpr int kResetFrames = 3600;
    auto race = std::make_unique<DrivenRace>(true);
    int frames = 0;
    double traffic = 0.0, speed = 0.0;
    for (auto _ : state)
    {
        if (++frames == kResetFrames)
        {
            state.PauseTiming();
            race = std::make_unique<DrivenRace>(true);
            frames = 0;
            state.ResumeTiming();
        }
        race->Frame();
        traffic += race->TrafficOnTheRoad();
        speed += race->MeanSpeed();
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    // What was raced: the traffic cars on the road and the field's speed (m/s), on average.
    state.counters["traffic_cars"] = traffic / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["field_speed"] = speed / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(BM_SceneFrameBaseline);
BENCHMARK(BM_SceneFrameEightCarsThreeCameras);
BENCHMARK(BM_SceneFrameEightDrivenCarsThreeCameras);
BENCHMARK(BM_SceneFrameEightAICarsTrafficThreeCameras);

} // namespace

BENCHMARK_MAIN();
