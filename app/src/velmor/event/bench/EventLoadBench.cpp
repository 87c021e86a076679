// The sample road race loaded by the event loader on its worker thread, from construction to
// progress 1.0 (target: under 2 s), while the main thread serves the task's render hand-off as
// the loading screen's draw does (target: main-thread frames under 50 ms; a frame that finds no
// render request sleeps the task's 0.05 s period by design, so "worst_frame_ms", the longest
// main-thread frame, is read against that sleep, and "worst_handoff_ms" is the longest frame
// that ran the worker's main-thread work instead of sleeping). Baseline in the same run: the track scene alone, read by the
// track loader and set up in a race scene, which is the first of the loader's steps.
//
// Release build: build-release/bin/velmor_event_bench --benchmark_filter=Load --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/IThread.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace velmor::event::test {
namespace {

using Clock = std::chrono::steady_clock;

// The benchmark's event mode: the sample racer car for the player and the event's opponents,
// two abreast behind the start line.
class BenchRaceComponent : public RaceComponent
{
public:
    ZO_COMPONENT(BenchRaceComponent);

    void Initialize(EventLoaderTask& task) override
    {
        Load(task, u"player", u"racer_car_01.prefabs.sb", CreatePlayerController(task), true, zo::Color::WHITE, 0);
        const auto opponents = track::test::Get<OpponentsComponent>(task.GetRaceDescription()->GetActor());
        int slot = 1;
        if (opponents)
            for (const auto& opponent : opponents->Opponents)
                Load(task, opponent.DriverName, opponent.PrefabName, CreateAIController(task, opponent, 0, true, false),
                     false, opponent.Colour, slot++);
        RaceComponent::Initialize(task);
    }

protected:
    void OnDriverAdded(const std::shared_ptr<car::Driver>& driver) override
    {
        LoadPowerUps(std::dynamic_pointer_cast<car::RaycastDriver>(driver), false);
    }

private:
    void Load(EventLoaderTask& task, const zo::String& name, const zo::String& prefab,
              const std::shared_ptr<car::Controller>& controller, bool player, zo::Color colour, int slot)
    {
        auto description = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/" + prefab, EventLoaderTask::kPrefabRoot, task.GetObjectCache(), {});
        m_Descriptions.push_back(description);
        auto driver = LoadRaycastDriver(task, name, track::test::Get<car::CarDescriptionComponent>(description),
                                        controller, player, false, colour);
        if (!driver)
            return;
        const float distance = track::test::kMainLength - 10.0f - 8.0f * static_cast<float>(slot / 2);
        const track::TrackSplinePointInfo at =
            task.GetScene()->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, slot % 2 ? 2.5f : -2.5f});
        driver->GetRigidBodyComponent()->SetRotation(Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
        driver->GetRigidBodyComponent()->SetPosition(at.position + Vector3(0.0f, 0.7f, 0.0f));
    }

    korvstl::vector<std::shared_ptr<Actor>> m_Descriptions;
};

ZO_COMPONENT_TYPE(BenchRaceComponent, RaceComponent, {.name = u"LoaderTestRaceComponent", .loads = true});

// The default cache between loads, so that none is left pointing at a load's cache.
zo::m3g::ObjectCache& Idle()
{
    static zo::m3g::ObjectCache idle;
    return idle;
}

bool Prepare()
{
#ifdef VELMOR_EVENT_FIXTURES
    static const bool ready = [] {
        track::test::CoastTrack coast; // the data at "/" and the component types
        RegisterTypes();
        ComponentType::RegisterComponentType(BenchRaceComponent::Type());
        ComponentType::RegisterComponentType(car::CarDescriptionComponent::Type()); // the game data's, without it
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_EVENT_FIXTURES),
                                 u"/racetest");
        return true;
    }();
    return ready;
#else
    return false;
#endif
}

void BM_EventLoadToCompletion(benchmark::State& state)
{
    if (!Prepare())
    {
        state.SkipWithError("the rules prefab was not built");
        return;
    }
    double worstFrame = 0.0;
    double worstHandOff = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The application's cache is the models' default cache too (the power-ups' models
        // load through it).
        zo::m3g::ObjectCache cache;
        zo::m3g::Loader::SetDefaultObjectCache(cache);
        const auto event = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/event/racer_e01_coast_roadrace.prefabs.sb", EventLoaderTask::kPrefabRoot, cache, {});
        const auto race = track::test::Get<description::RaceDescriptionComponent>(event);
        race->RaceTypeFilename = u"/racetest/loader_rules.prefabs.sb";
        state.ResumeTiming();

        auto task = std::make_shared<EventLoaderTask>(race, &cache);
        task->Start();
        while (task->GetProgress() < 1.0f && !task->HasFailed())
        {
            const auto begin = Clock::now();
            const bool served = task->UpdateRender(nullptr); // the loading screen's draw
            const double frame = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            worstFrame = std::max(worstFrame, frame);
            if (served)
                worstHandOff = std::max(worstHandOff, frame);
        }
        zo::IThread::WaitForThreads(10000);

        state.PauseTiming();
        if (task->HasFailed())
        {
            state.SkipWithError(zo::StringToStdString(task->GetFailureMessage()).c_str());
            break;
        }
        task.reset();
        zo::m3g::Loader::SetDefaultObjectCache(Idle());
        state.ResumeTiming();
    }
    zo::m3g::Loader::SetDefaultObjectCache(Idle());
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["worst_handoff_ms"] = worstHandOff;
}

void BM_TrackLoadBaseline(benchmark::State& state)
{
    if (!Prepare())
    {
        state.SkipWithError("the rules prefab was not built");
        return;
    }
    for (auto _ : state)
    {
        track::test::CoastTrack coast;
        auto scene = coast.Race(track::test::kDayVariant, u"coast_day");
        benchmark::DoNotOptimize(scene->GetTrackComponent().get());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TrackLoadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EventLoadToCompletion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace velmor::event::test
