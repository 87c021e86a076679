// Screens on the sample data, drawn into a recording renderer (no GPU):
//  - BM_BuildScreen: the main menu built by the factory with its packs cached (target: under
//    20 ms); baseline BM_DuplicateLayoutBaseline, the private copy of its layout alone.
//  - BM_TransitionFrame: one 16 ms frame (factory, stack update, draw) of screens going back
//    and forth between 16 and 17, so that frames keep passing through transitions and the
//    builds of the incoming screens (target: every frame under 33 ms; "worst_ms" is the
//    slowest); baseline BM_LayoutDrawBaseline, the main menu's layout drawn alone.
//
// Release build: build-release/bin/velmor_ui_bench --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "RecordingRenderer.h"

#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"

#include "zo/FreeTypeFont.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

using velmor::ui::LayoutLayer;
using velmor::ui::LayoutLayerFactory;

constexpr int32_t kMainMenu = 16;
constexpr int32_t kCareerSelect = 17;

LayoutLayerFactory& Factory()
{
    static const bool loaded = [] {
        zo::InitFreeType();
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
        velmor::ui::ScreenContext::SetScreenSize(1136, 640);
        return LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb");
    }();
    if (!loaded)
        std::abort();
    return *LayoutLayerFactory::GetInstance();
}

void BM_BuildScreen(benchmark::State& state)
{
    LayoutLayerFactory& factory = Factory();
    factory.CreateLayoutLayer(kMainMenu); // the packs are cached from here on
    for (auto _ : state)
    {
        auto screen = factory.CreateLayoutLayer(kMainMenu);
        benchmark::DoNotOptimize(screen.get());
    }
}
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMicrosecond);

void BM_DuplicateLayoutBaseline(benchmark::State& state)
{
    Factory();
    const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_MAIN_MENU");
    for (auto _ : state)
    {
        auto copy = layout->Duplicate();
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_DuplicateLayoutBaseline)->Unit(benchmark::kMicrosecond);

void BM_TransitionFrame(benchmark::State& state)
{
    LayoutLayerFactory& factory = Factory();
    factory.ClearScreenStack();
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
    zo::LayerStack stack;
    stack.SetOrientation(std::make_shared<zo::Orientation>(1136, 640, 0));
    stack.Push(factory.CreateLayoutLayer(kMainMenu));
    zo::Timestep step;
    step.m_Milliseconds = 16;
    double worst = 0.0;
    int transitions = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto* top = stack.GetLayers().empty() ? nullptr : dynamic_cast<LayoutLayer*>(stack.GetLayers().back().get());
        if (top && !top->IsTransitioning())
        {
            top->TransitionToScreen(top->GetCurrentScreenId() == kMainMenu ? kCareerSelect : kMainMenu);
            ++transitions;
        }
        factory.OnUpdate(step);
        stack.OnUpdate(step);
        stack.Draw(renderer);
        renderer->batches.clear();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    stack.Clear();
    factory.ClearScreenStack();
    state.counters["worst_ms"] = worst;
    state.counters["transitions"] = transitions;
}
BENCHMARK(BM_TransitionFrame)->Unit(benchmark::kMicrosecond);

void BM_LayoutDrawBaseline(benchmark::State& state)
{
    Factory();
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
    zo::SpriteGraphics graphics;
    graphics.Bind(renderer);
    const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_MAIN_MENU");
    zo::layout::TexturePackList packs;
    for (auto _ : state)
    {
        layout->Draw(graphics, packs, 0, 0, 1136, 640, 255);
        graphics.Flush();
        renderer->batches.clear();
    }
}
BENCHMARK(BM_LayoutDrawBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
