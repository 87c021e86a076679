// A volume drag on the options screen, heard through the mixer: a looping sound plays, the
// front end's options page is open, and each iteration drags the master bar to the other end
// (a pointer move on the bar) and mixes the next 16 ms frame.
//  - BM_VolumeDragThenMixedFrame: the drag and the frame; "heard_next_frame" is the share of
//    iterations whose very next mixed frame ends at the new volume. The mixer glides a gain
//    change across the frame it is mixed in (no click), so the frame starts at the old level
//    and its last eighth is at the new one: the last eighth's peak must lie within 20 % of the
//    steady full-volume peak times the gain there, and the first eighth's near the old level.
//  - BM_MixedFrameBaseline: the same frame without a drag (the floor).
//
// Release build: build-release/bin/velmor_options_bench --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "AudioTestSupport.h"
#include "SoundTestSupport.h"

#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/Options.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/Slider.h"
#include "velmor/ui/options/OptionsLayoutLayer.h"

#include "zo/FreeTypeFont.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/debug/ActionList.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/m3g/ObjectCache.h"

#include <KorvMIO/StorageDirectory.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace velmor::ui;

constexpr int kFrameMs = 16;

struct World
{
    World()
    {
        const std::filesystem::path var = std::filesystem::temp_directory_path() / "velmor_options_bench_var";
        std::filesystem::remove_all(var);
        std::filesystem::create_directories(var);
        zo::debug::ActionList::Init();
        zo::VFS* vfs = zo::VFS::GetVFS();
        const auto posix = std::make_shared<zo::PosixFileSystem>();
        vfs->Mount(posix, zo::StringFromCString(var.c_str()), u"/var");
        vfs->Mount(posix, zo::StringFromCString(VELMOR_DATA_DIR "/published"), u"/published");
        vfs->Mount(posix, zo::StringFromCString(VELMOR_DATA_DIR "/published/stringdata/ENG_US"),
                   general::ui::LocaleUtilities::kStringDataFolder);
        zo::InitFreeType();
        zo::TextManager::GetInstance()->LoadStringTable(general::ui::LocaleUtilities::kStringTableIPhone);
        ScreenContext::SetScreenSize(1136, 640);
        if (!LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb"))
            std::abort();
        data.PreInit();
        if (!data.Init(cache))
            std::abort();
        FrontEnd::Attach(data);
        OptionsLayoutLayer::RegisterScreens();
        OptionsLayoutLayer::SetTrackingSink([](int32_t, int32_t, const char*, int32_t, const char*, int32_t,
                                               const char*) {});

        Korv::IO::StorageDirectory::SetResourceDirectory(VELMOR_DATA_DIR);
        sound = velmor::sound::SoundManager::GetSoundManager();
        output = std::make_shared<audiotest::CaptureOutput>();
        sound->SetOutput(output);
        sound->SetTimer(std::make_unique<soundtest::ManualTimer>(now));
        sound->Init();
        velmor::sound::SoundLoader::LoadUIEvents();
        velmor::sound::SoundLoader::LoadGameEvents();
        sound->SetCategoryVolume(velmor::sound::kCategoryInGame, 1.0f);
        loop = std::make_shared<velmor::sound::Sound>(u"effects/cop_player/siren");
        loop->Start();

        stack.SetOrientation(std::make_shared<zo::Orientation>(1136, 640, 0));
        LayoutLayerFactory::GetInstance()->ChangedToScreen(16);
        screen = std::dynamic_pointer_cast<OptionsLayoutLayer>(LayoutLayerFactory::GetInstance()->CreateLayoutLayer(28));
        if (!screen)
            std::abort();
        stack.Push(screen);
        for (int i = 0; i < 200 && screen->GetScreenState() != ScreenState::Active; ++i)
            Frame();
        if (screen->GetScreenState() != ScreenState::Active)
            std::abort();
        // The master bar, and a press on it that starts the drag.
        const auto layout = screen->GetCurrentLayout();
        const auto row = layout->GetEntityRect(u"UI_BUTTON_LEFT_RIGHT_FILL_3", 0, 0, 1136, 640);
        const auto sub = layout->GetSubLayout(u"UI_BUTTON_LEFT_RIGHT_FILL_3");
        bar = sub->referencedLayout->GetEntityRect(u"BAR_FILL", row.x, row.y, row.width, row.height);
        y = int(bar.y + bar.height / 2);
        stack.OnEvent(zo::PointerPressEvent(X(1.0f), y, 1));
        // Past the loop's louder start, its steady level.
        for (int i = 0; i < 60; ++i)
            Mix();
        for (int i = 0; i < 8; ++i)
            fullPeak = std::max(fullPeak, Mix().whole);
        if (fullPeak <= 0)
            std::abort();
    }

    int X(float fraction) const { return int(bar.x + bar.width * fraction - 0.5f); }
    void Frame()
    {
        zo::Timestep step;
        step.m_Milliseconds = kFrameMs;
        LayoutLayerFactory::GetInstance()->OnUpdate(step);
        stack.OnUpdate(step);
    }
    // One mixed frame: the peaks of its first and last eighth, and of all of it.
    struct Peaks
    {
        int head = 0;
        int tail = 0;
        int whole = 0;
    };
    Peaks Mix()
    {
        const size_t from = output->Frames();
        now += kFrameMs;
        zo::Timestep step;
        step.m_Milliseconds = kFrameMs;
        sound->OnUpdate(step);
        const size_t to = output->Frames();
        const size_t eighth = (to - from) / 8;
        const Peaks peaks{output->Peak(from, from + eighth), output->Peak(to - eighth, to), output->Peak(from, to)};
        // Keep the capture small.
        output->samples.clear();
        output->calls.clear();
        return peaks;
    }

    zo::m3g::ObjectCache cache;
    velmor::gamedata::GameData data;
    zo::LayerStack stack;
    std::shared_ptr<OptionsLayoutLayer> screen;
    std::shared_ptr<velmor::sound::SoundManager> sound;
    std::shared_ptr<audiotest::CaptureOutput> output;
    std::shared_ptr<velmor::sound::Sound> loop;
    int64_t now = 0;
    int fullPeak = 0; // the loop's steady peak at full volume
    zo::BaseRectangle<float> bar;
    int y = 0;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_VolumeDragThenMixedFrame(benchmark::State& state)
{
    World& world = TheWorld();
    int64_t heard = 0;
    int64_t iterations = 0;
    for (auto _ : state)
    {
        const float volume = world.screen->GetMasterSlider()->GetNormalisedSliderPosition();
        const float next = volume > 0.5f ? 0.25f : 1.0f;
        world.stack.OnEvent(zo::PointerMoveEvent(world.X(next), world.y, 1));
        const World::Peaks peaks = world.Mix();
        state.PauseTiming();
        const float now = world.screen->GetMasterSlider()->GetNormalisedSliderPosition();
        // The gain over the last eighth lies between 7/8 of the way and the new volume; its
        // louder end bounds the peak there, and the first eighth's likewise.
        const double tailGain = next < volume ? now + (volume - now) / 8.0 : now;
        const double headGain = next < volume ? volume : volume + (now - volume) / 8.0;
        const double tail = world.fullPeak * tailGain;
        const double head = world.fullPeak * headGain;
        if (std::fabs(peaks.tail - tail) <= 0.2 * tail && std::fabs(peaks.head - head) <= 0.2 * head)
            ++heard;
        ++iterations;
        state.ResumeTiming();
    }
    state.counters["heard_next_frame"] = iterations ? double(heard) / double(iterations) : 0.0;
}
BENCHMARK(BM_VolumeDragThenMixedFrame)->Unit(benchmark::kMicrosecond);

void BM_MixedFrameBaseline(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Mix().whole);
}
BENCHMARK(BM_MixedFrameBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
