// What the debug HUD adds to a frame on Mesa's software renderer at 480 x 320: every read-out
// shown (the frame counter, the six frame timers, the four allocation read-outs) and 15 log
// lines, updated and drawn over a cleared screen, each frame finished (glFinish).
//
// Baseline, in the same run: the same frame without the HUD (cleared and finished). The
// difference of the two is the HUD's cost; the target is under 0.5 ms. Run the rounds
// interleaved and take the medians:
//
//   build-release/bin/zo_debug_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//                                    --benchmark_report_aggregates_only=true

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/FreeTypeFont.h"
#include "zo/GlyphBuffer.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/debug/DebugHUDLayer.h"
#include "zo/gles/GLES.h"
#include "zo/log/Log.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// One GL context, renderer and HUD for the whole run.
struct Scene
{
    using Timer = zo::debug::DebugHUDTimer;

    Scene()
    {
        if (!surface.create(plat::GLApi::ES1, kWidth, kHeight))
            return;
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        zo::InitFreeType();
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        zo::SpriteGraphics::GetInstance()->GetGlyphBuffer()->AddTexturePage(96, 512, 512, 0);
        background = new m3g::Background();
        background->SetColor(static_cast<int>(0xFF1E6FD9u));

        zo::debug::ActionList::Init();
        zo::debug::AllocationMetrics::GetAllocationMetrics()->DebugInit();
        fps = std::make_unique<zo::debug::DebugHUDFrameCounter>(u"FPS", 0.5f, true);
        for (const char16_t* name : {u"time-frame", u"time-update", u"time-event", u"time-prepare", u"time-render",
                                     u"time-present"})
            timers.push_back(std::make_unique<Timer>(name, Timer::Microseconds, 1, true));
        zo::debug::DebugHUDItem::ForEach([](zo::debug::DebugHUDItem& item) { item.SetVisible(true); });

        hud = std::make_unique<zo::debug::DebugHUDLayer>();
        hud->SetOrientation(std::make_shared<zo::Orientation>(kWidth, kHeight, 0));
        hud->SetHUDEnabled(true);
        hud->SetLogEnabled(true);
        for (int i = 0; i < zo::debug::DebugHUDLayer::kLineCount; ++i)
            zo::log::info.stream << "HUD benchmark line " << i << ": loading /published/track/piece_" << i << ".m3g\n";
        ready = hud->GetFont() != nullptr;
    }

    void Frame(bool withHUD)
    {
        renderer->Bind(nullptr);
        renderer->Clear(background.get());
        if (withHUD)
        {
            // A step of 0 ms keeps the 15 lines from ageing out.
            for (auto& timer : timers)
            {
                timer->StartAt(0);
                timer->StopAt(1234, 1000000);
            }
            hud->OnUpdate(zo::Timestep());
            hud->OnDraw(renderer);
        }
        renderer->Release();
        gl->glFinish();
    }

    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    midp::ReferenceCountedPointer<m3g::Background> background;
    std::unique_ptr<zo::debug::DebugHUDFrameCounter> fps;
    std::vector<std::unique_ptr<Timer>> timers;
    std::unique_ptr<zo::debug::DebugHUDLayer> hud;
    bool ready = false;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void Run(benchmark::State& state, bool withHUD)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL surface or no default font");
        return;
    }
    scene.Frame(withHUD); // glyph uploads stay out of the timing
    for (auto _ : state)
        scene.Frame(withHUD);
}

void BM_FrameWithoutHUD(benchmark::State& state)
{
    Run(state, false);
}

void BM_FrameWithHUD(benchmark::State& state)
{
    Run(state, true);
}

BENCHMARK(BM_FrameWithoutHUD)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithHUD)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
