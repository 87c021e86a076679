// Race scene frames per second on the sample circuit, headless and without drawing: eight cars
// carried round the lap and three cameras following the first (chase shown, bumper and bonnet
// kept current as the in-game cameras are), against the same scene with no cars and one fixed
// camera. 33 ms frames in fixed 33 ms substeps.

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/cameras/FixedPositionCameraController.h"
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

void RunFrames(benchmark::State& state, int cars)
{
    Race race(cars);
    for (auto _ : state)
        race.Frame();
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

void BM_SceneFrameBaseline(benchmark::State& state)
{
    RunFrames(state, 0);
}
void BM_SceneFrameEightCarsThreeCameras(benchmark::State& state)
{
    RunFrames(state, 8);
}

BENCHMARK(BM_SceneFrameBaseline);
BENCHMARK(BM_SceneFrameEightCarsThreeCameras);

} // namespace

BENCHMARK_MAIN();
