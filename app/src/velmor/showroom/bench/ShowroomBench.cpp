// The showroom of a newly unlocked car on Mesa at 480 x 320: from the loader task's start to the
// first frame that draws it (target: under 1.5 s), and the main thread's frames meanwhile and
// after (target: under 50 ms).
//  - BM_ShowroomTaskToFirstFrame: one showroom per iteration with an object cache of its own
//    (nothing of it cached yet, as after a race): the task started on its worker, the main
//    thread serving its render hand-offs frame by frame as the loading screen's draw does, then
//    the layer pushed (it takes the factory's listeners and opens the confirmation screen) and
//    the first frame drawn. The iteration's time is the task to that first frame.
//    "worst_handoff_ms": the slowest frame that ran the worker's main-thread work;
//    "worst_wait_frame_ms": the slowest frame that found none and slept the task's period
//    (50 ms by design); "worst_shown_ms": the slowest of the first 60 frames of the showroom
//    and its confirmation screen sliding in.
//  - BM_ShowroomFrame: a frame of the showroom with the confirmation screen over it.
//  - BM_ClearFrameBaseline: a frame that only clears and finishes, the floor of a frame here.
//
// Release build: build-release/bin/velmor_showroom_bench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "FrontEndBenchWorld.h"
#include "SampleSceneTypes.h"

#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/showroom/ShowroomLayer.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/ResultScreens.h"
#include "zo/IThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace velmor;
using Clock = std::chrono::steady_clock;
using velmor::showroom::ShowroomLoaderTask;

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kShownFrames = 60;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The front end's world (made once) with the scenes' component types, the racer career
// selected (its first car unlocked on a fresh save) and the result screens registered.
struct World : ui::bench::FrontEndBenchWorld
{
    World() : FrontEndBenchWorld("velmor_showroom_bench_var", kWidth, kHeight, [] { velmortest::RegisterSampleSceneTypes(); })
    {
        data.GetProgressionManager()->SetSelectedCareer(gamedata::kCareerRacer);
        ui::RegisterResultScreens();
        // Leaving the confirmation would load the front end: not part of this measure.
        ui::CareerStatsLayoutLayer::SetFrontEndLoader([](int32_t) {});
    }
    void Reset()
    {
        stack.Clear();
        ui::LayoutLayerFactory::GetInstance()->ClearEventListeners();
        ui::LayoutLayerFactory::GetInstance()->ClearScreenStack();
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

// Builds a showroom as the loading screen would, pushes its layer and draws the first frame.
// The cache must outlive the layer. Empty on failure (the state is told why).
std::shared_ptr<ShowroomLoaderTask> Show(benchmark::State& state, zo::m3g::ObjectCache& cache, double* worstHandOff,
                                         double* worstWait)
{
    World& world = TheWorld();
    auto task = std::make_shared<ShowroomLoaderTask>(0, cache);
    if (!task->Start())
    {
        state.SkipWithError("the showroom task did not start");
        return nullptr;
    }
    while (task->GetProgress() < 1.0f && !task->HasFailed())
    {
        const auto begin = Clock::now();
        world.Begin();
        const bool served = task->UpdateRender(world.renderer.get()); // the loading screen's draw
        world.End();
        const double ms = MillisecondsSince(begin);
        double& worst = served ? *worstHandOff : *worstWait;
        worst = std::max(worst, ms);
    }
    if (task->HasFailed())
    {
        state.SkipWithError(zo::StringToStdString(task->GetFailureMessage()).c_str());
        return nullptr;
    }
    world.stack.Push(task->GetGameLayer());
    world.Frame();
    return task;
}

void BM_ShowroomTaskToFirstFrame(benchmark::State& state)
{
    World& world = TheWorld();
    double worstHandOff = 0.0;
    double worstWait = 0.0;
    double worstShown = 0.0;
    for (auto _ : state)
    {
        zo::m3g::ObjectCache cache;
        const auto task = Show(state, cache, &worstHandOff, &worstWait);
        if (!task)
            break;
        state.PauseTiming();
        if (!task->GetCarActor() || world.stack.GetLayers().size() < 2)
        {
            state.SkipWithError("the showroom shows no car or no confirmation screen");
            break;
        }
        for (int i = 0; i < kShownFrames; ++i)
        {
            const auto begin = Clock::now();
            world.Frame();
            worstShown = std::max(worstShown, MillisecondsSince(begin));
        }
        world.Reset();
        zo::IThread::WaitForThreads(10000);
        state.ResumeTiming();
    }
    state.counters["worst_handoff_ms"] = worstHandOff;
    state.counters["worst_wait_frame_ms"] = worstWait;
    state.counters["worst_shown_ms"] = worstShown;
}
BENCHMARK(BM_ShowroomTaskToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ShowroomFrame(benchmark::State& state)
{
    World& world = TheWorld();
    zo::m3g::ObjectCache cache;
    double ignored = 0.0;
    const auto task = Show(state, cache, &ignored, &ignored);
    if (!task)
        return;
    for (auto _ : state)
        world.Frame();
    world.Reset();
    zo::IThread::WaitForThreads(10000);
}
BENCHMARK(BM_ShowroomFrame)->Unit(benchmark::kMillisecond);

void BM_ClearFrameBaseline(benchmark::State& state)
{
    World& world = TheWorld();
    world.Reset();
    for (auto _ : state)
    {
        world.Begin();
        world.End();
    }
}
BENCHMARK(BM_ClearFrameBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
