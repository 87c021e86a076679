// What civilian traffic and the police helicopter add to a physics substep: eight race cars
// driving on the sample circuit (the world, the car models), against the same eight cars with
// seven traffic cars driving (the traffic manager's step, the cars' movement and controllers)
// and the helicopter following the player. Traffic spawned ahead of the racers is caught and
// crashed within the 10 s of a run; a third run spawns it far off (from 600 m on, all driving
// away) so that the racers never reach it, to tell the crashes' cost from traffic's own.

#include "BenchField.h"

#include <benchmark/benchmark.h>

namespace velmor::traffic::test {
namespace {

void Substeps(benchmark::State& state, bool traffic, float trafficStart = 120.0f)
{
    auto field = std::make_unique<Field>(traffic, trafficStart);
    if (!field->Ready())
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
            field.reset();
            field = std::make_unique<Field>(traffic, trafficStart);
            steps = 0;
            state.ResumeTiming();
        }
        field->world.StepSimulation(0.033f);
    }
    state.counters["substeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EightCarsBaseline(benchmark::State& state)
{
    Substeps(state, false);
}
void BM_EightCarsWithTrafficAndHelicopter(benchmark::State& state)
{
    Substeps(state, true);
}

void BM_EightCarsWithTrafficFarOff(benchmark::State& state)
{
    Substeps(state, true, 600.0f);
}

BENCHMARK(BM_EightCarsBaseline);
BENCHMARK(BM_EightCarsWithTrafficAndHelicopter);
BENCHMARK(BM_EightCarsWithTrafficFarOff);

} // namespace
} // namespace velmor::traffic::test

BENCHMARK_MAIN();
