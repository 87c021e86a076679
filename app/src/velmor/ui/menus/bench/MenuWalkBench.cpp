// The front end's main-thread frames on Mesa at 480 x 320, through the walk a player takes to
// start an event: the event pages preloaded and the main menu built (first frame), the menu,
// the career hub, the racer's tier page, the second event chosen, its details, OK. Each frame
// is the factory's and the stack's update and the stack drawn by GL, finished (glFinish).
//  - BM_MenuWalk: one whole walk per iteration; "worst_ms" is the slowest frame of every walk
//    (target: under 33 ms), "first_ms" the slowest first frame (the preload and the main menu
//    built on the main thread), "worst_after_first_ms" the slowest of the others, "mean_ms"
//    the mean frame, "frames" the frames of one walk.
//  - BM_ClearFrameBaseline: a frame that only clears and finishes, the floor of a frame here.
//
// Release build: build-release/bin/velmor_menus_bench --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "velmor/debug/DebugOptions.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/LocaleUtilities.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/menus/MainMenuLayoutLayer.h"
#include "velmor/ui/menus/MenuScreens.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/FreeTypeFont.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/ObjectCache.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using namespace velmor::ui;

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The game data on a fresh save in a folder of its own, the layouts, the strings and a GL
// surface; made once.
struct World
{
    World()
    {
        const std::filesystem::path var = std::filesystem::temp_directory_path() / "velmor_menus_bench_var";
        std::filesystem::remove_all(var);
        std::filesystem::create_directories(var);
        zo::VFS* vfs = zo::VFS::GetVFS();
        const auto posix = std::make_shared<zo::PosixFileSystem>();
        vfs->Mount(posix, zo::StringFromCString(var.c_str()), u"/var");
        vfs->Mount(posix, zo::StringFromCString(VELMOR_DATA_DIR "/published"), u"/published");
        vfs->Mount(posix, zo::StringFromCString(VELMOR_DATA_DIR "/published/stringdata/ENG_US"),
                   LocaleUtilities::kStringDataFolder);
        zo::InitFreeType();
        zo::TextManager::GetInstance()->LoadStringTable(LocaleUtilities::kStringTableIPhone);
        ScreenContext::SetScreenSize(kWidth, kHeight);
        if (!LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb"))
            std::abort();
        data.PreInit();
        if (!data.Init(cache))
            std::abort();
        data.GetOptionsObject()->CareerChoicePending = false;
        velmor::debug::DebugOptions::GetInstance()->TutorialShowTips = false;
        FrontEnd::Attach(data);
        RegisterMenuScreens();
        if (!surface.create(plat::GLApi::ES1, kWidth, kHeight))
            std::abort();
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        clear = new m3g::Background();
        clear->SetColor(int(0xFF203040u));
        stack.SetOrientation(std::make_shared<zo::Orientation>(kWidth, kHeight, 0));
    }

    void Draw()
    {
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        stack.Draw(renderer);
        renderer->Release();
        gl->glFinish();
    }
    void Frame()
    {
        zo::Timestep step;
        step.m_Milliseconds = 16;
        LayoutLayerFactory::GetInstance()->OnUpdate(step);
        stack.OnUpdate(step);
        Draw();
    }
    LayoutLayer* Top() const
    {
        return stack.GetLayers().empty() ? nullptr : dynamic_cast<LayoutLayer*>(stack.GetLayers().back().get());
    }
    bool Active(int32_t screenId) const
    {
        return Top() && Top()->GetCurrentScreenId() == screenId && Top()->GetScreenState() == ScreenState::Active;
    }

    zo::m3g::ObjectCache cache;
    velmor::gamedata::GameData data;
    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    boost::intrusive_ptr<m3g::Background> clear;
    zo::LayerStack stack;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_MenuWalk(benchmark::State& state)
{
    World& world = TheWorld();
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    double worst = 0.0;
    double first = 0.0;
    double afterFirst = 0.0;
    double total = 0.0;
    int frames = 0;
    int walkFrames = 0;
    for (auto _ : state)
    {
        world.stack.Clear();
        factory.ReleaseEventSelect();
        factory.ClearScreenStack();
        walkFrames = 0;
        // One timed frame: the given step (a tap's handler, the loader's preload), then a frame.
        const auto timed = [&](const std::function<void()>& step) {
            const auto start = std::chrono::steady_clock::now();
            step();
            world.Frame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            (walkFrames == 0 ? first : afterFirst) = std::max(walkFrames == 0 ? first : afterFirst, ms);
            total += ms;
            ++frames;
            ++walkFrames;
        };
        const auto until = [&](int32_t screenId) {
            for (int i = 0; i < 200 && !world.Active(screenId); ++i)
                timed([] {});
        };
        timed([&] {
            factory.PreloadEventSelect();
            world.stack.Push(factory.CreateLayoutLayer(16));
        });
        until(16);
        timed([&] { dynamic_cast<MainMenuLayoutLayer*>(world.Top())->OnCareerPressed(); });
        until(17);
        timed([&] { dynamic_cast<CareerLayoutLayer*>(world.Top())->OnRacerCareerPressed(); });
        until(12);
        timed([&] {
            auto* page = dynamic_cast<EventSelectLayoutLayer*>(world.Top());
            page->OnTierPressed(0);
            page->OnEventPressed(1);
            page->OnAcceptPressed();
        });
        until(7);
        timed([&] { dynamic_cast<EventSelectLayoutLayer*>(world.Top())->OnAcceptPressed(); });
        if (!world.Active(7) && !dynamic_cast<EventSelectLayoutLayer*>(world.Top()))
            state.SkipWithError("the walk did not reach the details page");
    }
    world.stack.Clear();
    factory.ReleaseEventSelect();
    state.counters["worst_ms"] = worst;
    state.counters["first_ms"] = first;
    state.counters["worst_after_first_ms"] = afterFirst;
    state.counters["mean_ms"] = frames ? total / frames : 0.0;
    state.counters["frames"] = walkFrames;
}
BENCHMARK(BM_MenuWalk)->Unit(benchmark::kMillisecond);

void BM_ClearFrameBaseline(benchmark::State& state)
{
    World& world = TheWorld();
    world.stack.Clear();
    for (auto _ : state)
        world.Draw();
}
BENCHMARK(BM_ClearFrameBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
