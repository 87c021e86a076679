// Physics substeps a second with eight cars driving the sample circuit (the world, the
// drivers with their line-following controllers and car models, 32 wheel rays), against the
// same circuit with the eight cars' bodies lying on the road and nothing driving them as the
// baseline. The cars start 150 m apart, alternately 3 m left and right of the centre line, and
// hold the same speed, so they never meet.

#include "../tests/CircuitSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace velmor::car::test {
namespace {

constexpr int kCars = 8;

std::unique_ptr<Circuit> Field(bool driving)
{
    auto field = std::make_unique<Circuit>();
    if (!field->Ready())
        return {};
    field->driving = driving;
    for (int i = 0; i < kCars; ++i)
    {
        const float lateral = i % 2 ? 3.0f : -3.0f;
        const std::shared_ptr<RaycastDriver> driver = field->AddCar(150.0f * static_cast<float>(i) + 5.0f, lateral);
        if (!driver)
            return {};
        driver->SetController(std::make_shared<LineFollower>(18.0f, lateral));
    }
    // Up to speed before the clock starts.
    field->Step(driving ? 300 : 60);
    return field;
}

void Substeps(benchmark::State& state, bool driving)
{
    std::unique_ptr<Circuit> field = Field(driving);
    if (!field)
    {
        state.SkipWithError("the sample data or the fixtures were not built");
        return;
    }
    for (auto _ : state)
        field->world.StepSimulation(Circuit::kStep);
    state.counters["substeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EightCarsDriving(benchmark::State& state)
{
    Substeps(state, true);
}
void BM_EightBodiesBaseline(benchmark::State& state)
{
    Substeps(state, false);
}

BENCHMARK(BM_EightBodiesBaseline);
BENCHMARK(BM_EightCarsDriving);

} // namespace
} // namespace velmor::car::test

BENCHMARK_MAIN();
