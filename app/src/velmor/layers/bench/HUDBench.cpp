// What the in-race HUD adds to a frame on Mesa's software renderer at 480 x 320, on the sample
// circuit with six cars (the player and five opponents), the minimap's pass included (its
// view, its off-screen render of track strokes and icons, its masked texture and rim arrows),
// the markers over the opponents, the layout "HUD_MINIMAP" with its texts:
//  - BM_FrameWithHUD: the HUD's update and draw over a cleared screen, finished (glFinish);
//    baseline BM_FrameWithoutHUD, the same frame cleared and finished alone. The difference
//    is the HUD's cost; the target is under 3 ms.
//  - BM_RaceFrameWithHUD: a race frame (the scene's 33 ms step with its six cars and the chase
//    camera) followed by the HUD frame above; the target is under 16.7 ms.
//
// Release build, rounds interleaved, medians:
//   build-release/bin/velmor_layers_bench --benchmark_filter=Frame.*HUD --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/layers/tests/HUDTestSupport.h"
#include "velmor/layers/tests/ProbeDriver.h"
#include "velmor/minimap/Minimap.h"
#include "velmor/track/tests/CoastTrack.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;
using layers::hudtest::StubRace;
using layers::test::ProbeDriver;

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The HUD's draw with its sounds kept quiet.
class BenchHUD : public layers::RaceHUDLayer
{
public:
    using RaceHUDLayer::RaceHUDLayer;

protected:
    void PlaySound(const zo::String&) override {}
};

struct Frame
{
    Frame()
    {
        static zo::m3g::ObjectCache cache;
        zo::m3g::Loader::SetDefaultObjectCache(cache);
        zo::InitFreeType();
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
        zo::TextManager::GetInstance()->LoadStringTable(u"/published/stringdata/ENG_US/vlm_quor_vane_iphone.bin");
        if (!ui::LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb") ||
            !surface.create(plat::GLApi::ES1, kWidth, kHeight))
            return;
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        background = new m3g::Background();
        background->SetColor(int(0xFF404040u));

        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        auto* race = new StubRace();
        raceHandle = layers::HUDLayer::RaceHandle(race);
        for (int i = 0; i < 6; ++i)
        {
            drivers.push_back(std::make_shared<ProbeDriver>("car" + std::to_string(i), nullptr));
            scene->AddDriver(drivers.back());
            race->AddDriver(drivers.back());
            race->rankings[drivers.back().get()] = i;
        }
        race->SetLocalDriver(drivers.front());
        chase->SetCarActor(drivers.front()->GetVehicleActor());
        scene->GetCameraControllerManager()->SnapTo(chase);
        StepScene();

        hud = std::make_shared<BenchHUD>(scene, raceHandle);
        hud->SetOrientation(std::make_shared<zo::Orientation>(kWidth, kHeight, 0));
        hud->Load(nullptr);
        hud->PostEventMessage(layers::HUDMessageOptions(u"UI_INTENSITY_1_LAP", 0, false, 1000.0f, 1, false));
        ready = hud->GetMinimap()->IsCreated();
    }

    // The cars spread over 150 m of the lap, so that some leave the map for its rim.
    void StepScene()
    {
        distance += 1.0f;
        for (size_t i = 0; i < drivers.size(); ++i)
            drivers[i]->PlaceAt(distance + 30.0f * static_cast<float>(i));
        scene->Update(zo::Timestep{33});
    }

    void Draw(bool withHUD)
    {
        if (withHUD)
        {
            const zo::Timestep step{16};
            hud->OnUpdate(step);
            const auto& cameras = scene->GetCameraControllerManager();
            hud->GetMinimap()->UpdateView(cameras->GetCameraWorldTransform(),
                                          drivers.front()->GetVehicleActor()->GetTransformComponent()->GetWorldPosition(),
                                          step);
            // What the race layer hands over: the camera for the markers, the minimap's texture.
            if (cameras->GetCameraComponent())
                hud->SetCameraView(cameras->GetCameraComponent()->GetProjectionTransform() *
                                       Vectormath::Aos::inverse(cameras->GetCameraWorldTransform()),
                                   cameras->GetCameraWorldTransform());
            hud->RenderMinimapTexture(renderer);
        }
        renderer->Bind(nullptr);
        renderer->Clear(background.get());
        if (withHUD)
            hud->zo::SpriteGraphicsLayer::OnDraw(renderer);
        renderer->Release();
        gl->glFinish();
    }

    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    boost::intrusive_ptr<m3g::Background> background;
    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::vector<std::shared_ptr<ProbeDriver>> drivers;
    std::shared_ptr<cameras::ChaseCameraController> chase = std::make_shared<cameras::ChaseCameraController>();
    layers::HUDLayer::RaceHandle raceHandle;
    std::shared_ptr<BenchHUD> hud;
    float distance = 0.0f;
    bool ready = false;
};

Frame& GetFrame()
{
    static Frame frame;
    return frame;
}

void Run(benchmark::State& state, bool withHUD, bool withScene)
{
    Frame& frame = GetFrame();
    if (!frame.ready)
    {
        state.SkipWithError("no GL surface, layout data or minimap");
        return;
    }
    frame.Draw(withHUD); // glyph uploads stay out of the timing
    for (auto _ : state)
    {
        if (withScene)
            frame.StepScene();
        frame.Draw(withHUD);
    }
}

void BM_FrameWithoutHUD(benchmark::State& state)
{
    Run(state, false, false);
}
void BM_FrameWithHUD(benchmark::State& state)
{
    Run(state, true, false);
}
void BM_RaceFrameWithHUD(benchmark::State& state)
{
    Run(state, true, true);
}

BENCHMARK(BM_FrameWithoutHUD)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithHUD)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceFrameWithHUD)->Unit(benchmark::kMicrosecond);

} // namespace
