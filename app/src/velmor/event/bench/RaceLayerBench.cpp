// One race-layer frame (update and draw) of a six-car race on the sample circuit at 480 x 320
// on Mesa's software renderer (target: under 8 ms), against the baseline of the same scene and
// cars advanced and drawn without the race layer (no race, no states, no clock). Each frame is
// 33 ms, finished with glFinish.
//
// Release build: build-release/bin/velmor_event_bench --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/layers/RaceLayer.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/gles/GLES.h"

#include "microedition/render/OpenGLESRenderer.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

namespace velmor::event::test {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kCars = 6;

struct Gl
{
    Gl()
    {
        if (!surface.create(plat::GLApi::ES1, kWidth, kHeight))
            return;
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        ready = true;
    }
    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    bool ready = false;
};

Gl& GetGl()
{
    static Gl gl;
    return gl;
}

// Six cars two abreast on the grid, the chase camera on the first, the event running.
struct Race
{
    explicit Race(bool withLayer)
    {
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        for (int i = 0; i < kCars; ++i)
            drivers.push_back(AddRacer(*scene, coast.cache, 40.0f - 8.0f * float(i / 2), i % 2 ? 2.5f : -2.5f));
        scene->SetPlayer(drivers.front());
        auto cameraActor = boost::make_shared<Actor>(u"camera");
        cameraActor->AddComponent(component_ptr<Component>(new zo::componentsold::cameras::CameraComponent()));
        scene->AddRootActor(cameraActor);
        auto& cameras = *scene->GetCameraControllerManager();
        cameras.SetCameraComponent(component_ptr<zo::componentsold::cameras::CameraComponent>(
            cameraActor->GetComponent(zo::componentsold::cameras::CameraComponent::Type())));
        cameras.InitializeInGameCameras(drivers.front());
        cameras.SnapToInGameCamera();
        if (!withLayer)
            return;
        rules = boost::make_shared<Actor>(u"rules");
        rules->AddComponent(component_ptr<Component>(new ScriptedRaceComponent()));
        race = component_ptr<ScriptedRaceComponent>(rules->GetComponent(ScriptedRaceComponent::Type()));
        race->RaceSeconds = 1e9f;
        race->SetVLMScene(scene);
        for (const auto& d : drivers)
            race->AddDriver(d);
        race->SetLocalDriver(drivers.front());
        race->Prepare();
        layer = std::make_shared<layers::RaceLayer>(scene, nullptr, component_ptr<RaceComponent>(race));
        layer->LoadHUD(nullptr);
        stack.Push(layer);
    }

    void Frame()
    {
        Gl& gl = GetGl();
        gl.renderer->Bind(nullptr);
        if (layer)
        {
            stack.OnUpdate(zo::Timestep{33});
            stack.Draw(gl.renderer);
        }
        else
        {
            scene->Update(zo::Timestep{33});
            gl.renderer->Render(scene->GetScene());
        }
        gl.renderer->Release();
        gl.gl->glFinish();
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::vector<std::shared_ptr<car::RaycastDriver>> drivers;
    boost::shared_ptr<Actor> rules;
    component_ptr<ScriptedRaceComponent> race;
    std::shared_ptr<layers::RaceLayer> layer;
    zo::LayerStack stack;
};

void RunFrames(benchmark::State& state, bool withLayer)
{
    if (!GetGl().ready)
    {
        state.SkipWithError("no OpenGL ES 1.1 surface");
        return;
    }
    Race race(withLayer);
    for (int i = 0; i < 10; ++i) // past the intro
        race.Frame();
    for (auto _ : state)
        race.Frame();
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SceneFrameBaseline(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_RaceLayerFrameSixCars(benchmark::State& state)
{
    RunFrames(state, true);
}

BENCHMARK(BM_SceneFrameBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceLayerFrameSixCars)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmor::event::test

BENCHMARK_MAIN();
