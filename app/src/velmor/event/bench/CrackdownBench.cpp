// Physics substeps a second of a seeded crackdown on the sample circuit, headless: the cop and
// four racers on their chase AI, the circuit's traffic (the sample event's two cars) and the
// police helicopter, the mode's rules and cinematics on every substep through the race layer
// (target: 3,000 substeps a second), against the same scene (traffic and helicopter included)
// stepped with the cop and one racer on the road, on the same controllers, but no race as the
// baseline.
//
// Release build: build-release/bin/velmor_event_bench --benchmark_filter=Crackdown
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true

#include "velmor/event/tests/CrackdownTestSupport.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/Timer.h"

#include <KorvStdC/Random.h>
#include <benchmark/benchmark.h>

namespace velmor::event::test {
namespace {

// The sample coast crackdown's traffic population.
constexpr int32_t kTrafficCars = 2;

struct CrackdownField
{
    explicit CrackdownField(bool racing)
    {
        RegisterTypes();
        Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(2024u);
        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        if (!scene->GetTrackComponent())
            return;
        AddStartLine(*scene);
        event = BuildCrackdownEvent(*scene, coast.cache, 4, 1.0e6f);
        const auto description = component_ptr<description::RaceDescriptionComponent>(
            event->GetComponent(description::RaceDescriptionComponent::Type()));
        auto traffic = std::make_shared<traffic::TrafficManager>(scene->GetTrackComponent(), scene, world(), coast.cache,
                                                                 kTrafficCars, description->MinRespawnDelay,
                                                                 description->MaxRespawnDelay);
        scene->SetTrafficManager(traffic);
        // The scene does not step its traffic yet: the bench steps it where the scene will,
        // before the cars' integration, around the player.
        world().AddPreTransformUpdateCallback(
            [this, weak = std::weak_ptr<traffic::TrafficManager>(traffic)](const zo::Timestep& step) {
                if (const auto manager = weak.lock())
                    manager->Update(step, scene->GetPlayer());
            },
            0);
        race = component_ptr<CircuitCrackdown>(event->FindChild(u"rules")->GetComponent(CircuitCrackdown::Type()));
        race->drivenRacers = true;
        task.SetScene(scene);
        task.SetRaceDescription(description);
        race->Initialize(task);
        if (race->IsRefused())
            return;
        scene->GetCameraControllerManager()->InitializeInGameCameras(scene->GetPlayer());
        if (racing)
        {
            layer = std::make_shared<layers::RaceLayer>(scene, nullptr, component_ptr<RaceComponent>(race));
            race->StartRace();
        }
        else
        {
            // The same cars on the road as in the race (the cop and its first racer), placed as
            // the race places them, and nothing of the race stepping.
            race->StartRace();
            race->SpawnOpponent(race->GetOpponents().front());
            traffic->SetTrafficEnabled(true);
            traffic->m_SpawningEnabled = true;
        }
        ready = true;
    }
    ~CrackdownField() { Korv::StdC::RandomLinearCongruential::ClearClockSeedOverride(); }

    // One physics substep, with a frame of the same length for the race's frame-timed pieces.
    void Substep()
    {
        world().StepSimulation(world().GetFixedTimeStep());
        if (layer)
            race->FrameUpdate(zo::Timestep{int32_t(world().GetFixedTimeStep() * 1000.0f)});
    }
    physics::PhysicsWorld& world() { return *scene->GetPhysicsWorld(); }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<Actor> event;
    component_ptr<CircuitCrackdown> race;
    EventLoaderTask task;
    std::shared_ptr<layers::RaceLayer> layer;
    bool ready = false;
};

void Substeps(benchmark::State& state, bool racing)
{
    CrackdownField field(racing);
    if (!field.ready)
    {
        state.SkipWithError("the sample data was not built");
        return;
    }
    // Past the intro and the first spawn.
    for (int i = 0; i < 600; ++i)
        field.Substep();
    for (auto _ : state)
        field.Substep();
    state.counters["substeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (racing)
        state.counters["racer_on_road"] = field.race->GetOpponent() ? 1.0 : 0.0;
    state.counters["helicopter"] = field.race->GetChopper() ? 1.0 : 0.0;
    const auto& traffic = field.scene->GetTrafficManager();
    int enabled = 0;
    if (traffic)
        for (const auto& car : traffic->GetPool())
            enabled += car && car->IsEnabled() ? 1 : 0;
    state.counters["traffic_cars"] = enabled;
}

void BM_CrackdownSceneBaseline(benchmark::State& state)
{
    Substeps(state, false);
}
void BM_CrackdownRacing(benchmark::State& state)
{
    Substeps(state, true);
}

BENCHMARK(BM_CrackdownSceneBaseline);
BENCHMARK(BM_CrackdownRacing);

} // namespace
} // namespace velmor::event::test
