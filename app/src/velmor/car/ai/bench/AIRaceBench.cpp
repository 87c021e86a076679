// A headless race on the sample circuit: the physics, eight race cars, seven traffic cars and
// the police helicopter, in substeps per second. The race with eight AI racers is measured
// against the same race with eight cars on a plain line-following controller (the baseline);
// both run in one process, one after the other in each round. The AI's own cost is measured
// alone as AI steps (one controller's substep) per millisecond. Rounds alternate the two races;
// quote the medians of a Release build:
//
//   for i in 1 2 3 4 5; do build-release/bin/velmor_car_ai_bench --benchmark_min_time=2; done

#include "../tests/AIRaceSupport.h"

#include "velmor/car/ai/ChopperComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace velmor::car::test {
namespace {

constexpr int kCars = 8;
constexpr int kTrafficCars = 7;
constexpr int kResetSteps = 3600; // two minutes of racing, then a fresh grid

class BenchRace : public AIRace
{
public:
    explicit BenchRace(bool ai) : AIRace(kTrafficCars)
    {
        if (!Ready())
            return;
        manager->m_SpawningEnabled = true;
        Place(*player, 60.0f, 2.0f);
        player->SetController(std::make_shared<LineFollower>(30.0f, 2.0f));
        for (int i = 1; i < kCars; ++i)
        {
            const auto driver = AddCar(10.0f + 8.0f * float(i / 2), i % 2 ? 3.0f : -3.0f);
            if (ai)
            {
                driver->SetPowerUpManager(std::make_shared<ReadyPowerUps>());
                auto controller = std::make_shared<AICarController>(traffic, 0, true);
                controller->m_ForkChoiceEnabled = true;
                event::OpponentsComponent::OpponentDescription description;
                description.PowerupTimerMin = 2.0f;
                description.PowerupTimerMax = 6.0f;
                controller->SetOpponentDescription(description);
                driver->SetController(controller);
                controllers.push_back(controller);
            }
            else
                driver->SetController(std::make_shared<LineFollower>(30.0f, i % 2 ? 3.0f : -3.0f));
        }
        // The player is no AI car: in the AI race the eighth AI car drives in its place.
        if (ai)
        {
            auto controller = std::make_shared<AICarController>(traffic, 0, true);
            player->SetController(controller);
            controllers.push_back(controller);
        }
        chopperActor = std::make_shared<zo::componentsold::Actor>(u"chopper");
        chopperActor->AddComponent(zo::componentsold::transforms::TransformComponent::Create());
        chopperActor->AddComponent(track::TrackPositionComponent::Create());
        chopperActor->AddComponent(objects::ChopperComponent::Create());
        scene->GetScene()->AddRootActor(chopperActor);
        chopper = track::test::Get<objects::ChopperComponent>(chopperActor);
        chopper->SetCopDriver(player);
        chopper->ResetChopper();
        world.AddPreTransformUpdateCallback([this](const zo::Timestep& step) { chopper->Update(step); }, 5);
    }

    std::vector<std::shared_ptr<AICarController>> controllers;
    std::shared_ptr<zo::componentsold::Actor> chopperActor;
    zo::componentsold::component_ptr<objects::ChopperComponent> chopper;
};

void Substeps(benchmark::State& state, bool ai)
{
    auto race = std::make_unique<BenchRace>(ai);
    if (!race->Ready())
    {
        state.SkipWithError("the sample data was not built");
        return;
    }
    int steps = 0;
    for (auto _ : state)
    {
        if (++steps == kResetSteps)
        {
            state.PauseTiming();
            race.reset();
            race = std::make_unique<BenchRace>(ai);
            steps = 0;
            state.ResumeTiming();
        }
        race->Step();
    }
    state.counters["substeps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RaceLineFollowersBaseline(benchmark::State& state)
{
    Substeps(state, false);
}
void BM_RaceEightAICars(benchmark::State& state)
{
    Substeps(state, true);
}

// The eight controllers' substep alone, the cars mid-race (after 20 s of driving).
void BM_AISteps(benchmark::State& state)
{
    BenchRace race(true);
    if (!race.Ready())
    {
        state.SkipWithError("the sample data was not built");
        return;
    }
    race.Step(600);
    const zo::Timestep step{AIRace::kStepMs};
    for (auto _ : state)
        for (const auto& controller : race.controllers)
            controller->Update(step);
    state.counters["AI steps/ms"] = benchmark::Counter(double(state.iterations()) * double(race.controllers.size()) / 1000.0,
                                                       benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RaceLineFollowersBaseline);
BENCHMARK(BM_RaceEightAICars);
BENCHMARK(BM_AISteps);

} // namespace
} // namespace velmor::car::test

BENCHMARK_MAIN();
