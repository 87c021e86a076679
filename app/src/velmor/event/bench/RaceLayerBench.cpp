// One race-layer frame (update and draw) of a six-car race on the sample circuit at 480 x 320
// on Mesa's software renderer (target: under 8 ms), against the baseline of the same scene and
// cars advanced and drawn by a race layer that holds no race (no states, no clock, no HUD).
// Each frame is 33 ms, finished with glFinish; times are wall-clock (Mesa draws on its own
// threads).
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

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>
#include <memory>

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
        auto cameraActor = std::make_shared<Actor>(u"camera");
        cameraActor->AddComponent(component_ptr<Component>(new zo::componentsold::cameras::CameraComponent()));
        scene->AddRootActor(cameraActor);
        auto& cameras = *scene->GetCameraControllerManager();
        cameras.SetCameraComponent(component_ptr<zo::componentsold::cameras::CameraComponent>(
            cameraActor->GetComponent(zo::componentsold::cameras::CameraComponent::Type())));
        cameras.InitializeInGameCameras(drivers.front());
        cameras.SnapToInGameCamera();
        clear = new m3g::Background();
        clear->SetColor(static_cast<int>(0xFF000000u));
        if (!withLayer)
        {
            sceneOnly = std::make_shared<layers::RaceLayer>(scene);
            return;
        }
        rules = std::make_shared<Actor>(u"rules");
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
        gl.renderer->Clear(clear.get()); // the black background layer under a race
        if (layer)
        {
            stack.OnUpdate(zo::Timestep{33});
            stack.Draw(gl.renderer);
        }
        else
        {
            scene->Update(zo::Timestep{33});
            sceneOnly->OnDraw(gl.renderer);
        }
        gl.renderer->Release();
        gl.gl->glFinish();
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::vector<std::shared_ptr<car::RaycastDriver>> drivers;
    std::shared_ptr<Actor> rules;
    component_ptr<ScriptedRaceComponent> race;
    std::shared_ptr<layers::RaceLayer> layer;
    std::shared_ptr<layers::RaceLayer> sceneOnly; // the baseline: drawn, not raced
    zo::LayerStack stack;
    midp::ReferenceCountedPointer<m3g::Background> clear;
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
    // What the frame covers: the pixels that differ from the first one (the sky or the clear).
    std::vector<uint8_t> rgba;
    int64_t drawn = 0;
    if (GetGl().surface.readPixels(rgba))
        for (size_t i = 4; i + 3 < rgba.size(); i += 4)
            drawn += rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2];
    state.counters["drawn_pixels"] = double(drawn);
    for (auto _ : state)
        race.Frame();
}

void BM_SceneFrameBaseline(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_RaceLayerFrameSixCars(benchmark::State& state)
{
    RunFrames(state, true);
}

BENCHMARK(BM_SceneFrameBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceLayerFrameSixCars)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmor::event::test

BENCHMARK_MAIN();
