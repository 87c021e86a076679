// The front end's main-thread frames on Mesa at 480 x 320, through the walk a player takes to
// start an event: the event pages preloaded and the main menu built (first frame), the menu,
// the career hub, the racer's tier page, the second event chosen, its details, OK. Each frame
// is the factory's and the stack's update and the stack drawn by GL, finished (glFinish).
//  - BM_MenuWalk: one whole walk per iteration; "worst_ms" is the slowest frame of every walk
//    (target: under 33 ms), "first_ms" the slowest first frame (the preload and the main menu
//    built on the main thread), "worst_after_first_ms" the slowest of the others, "mean_ms"
//    the mean frame, "frames" the frames of one walk; "worst_after_first_cpu_ms" is that frame's
//    worst in CPU time of the whole process (Mesa's threads included), which a loaded machine's
//    preemptions do not inflate.
//  - BM_ClearFrameBaseline: a frame that only clears and finishes, the floor of a frame here.
//
// Release build: build-release/bin/velmor_menus_bench --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "FrontEndBenchWorld.h"

#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/MainMenuLayoutLayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <time.h>

namespace {

using namespace velmor::ui;

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The front end's world (made once), with the top screen of its stack.
struct World : bench::FrontEndBenchWorld
{
    World() : FrontEndBenchWorld("velmor_menus_bench_var", kWidth, kHeight) {}

    LayoutLayer* Top() const
    {
        return stack.GetLayers().empty() ? nullptr : dynamic_cast<LayoutLayer*>(stack.GetLayers().back().get());
    }
    bool Active(int32_t screenId) const
    {
        return Top() && Top()->GetCurrentScreenId() == screenId && Top()->GetScreenState() == ScreenState::Active;
    }
};

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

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
    double afterFirstCpu = 0.0;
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
            const double cpuStart = ProcessCpuMs();
            step();
            world.Frame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (walkFrames > 0)
                afterFirstCpu = std::max(afterFirstCpu, ProcessCpuMs() - cpuStart);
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
    state.counters["worst_after_first_cpu_ms"] = afterFirstCpu;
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
