// Physics substeps a second with eight cars driving (the world, the car models, 32 wheel
// rays), against the same world with the eight cars' bodies and no car model as the baseline.
// The cars drive side by side on the car tests' flat strip (the circuit comes with the track).

#include "../tests/CarTestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace velmor::car::test {
namespace {

constexpr int kCars = 8;

class Field
{
public:
    explicit Field(bool models)
    {
        ground = Fixtures::Get().Ground();
        scene.AddRootActor(ground);
        world.twoDevice = true;
        world.OnActorAddedToScene(*ground);
        for (int i = 0; i < kCars; ++i)
        {
            auto car = Fixtures::Get().Car();
            car->GetTransformComponent()->SetLocalPosition(Vector3(-18.0f + 2.2f * static_cast<float>(i), 0.7f, 0.0f));
            scene.AddRootActor(car);
            world.OnActorAddedToScene(*car);
            auto model = Get<RaycastCarComponent>(car);
            model->SetGroundCollider(Get<physics::GroundColliderComponent>(ground));
            Get<VehicleInputStateComponent>(car)->SetInput(VehicleInputStateComponent::Throttle, 1.0f);
            Get<VehicleInputStateComponent>(car)->SetInput(VehicleInputStateComponent::SteeringAngle, 0.5f);
            cars.push_back(model);
        }
        if (models)
            world.AddPostTransformUpdateCallback(
                [this](const zo::Timestep& step) {
                    for (const auto& model : cars)
                        model->Update(step);
                },
                10);
    }
    ~Field() { world.RemoveRigidBodies(); }

    zo::componentsold::Scene scene;
    physics::PhysicsWorld world;
    boost::shared_ptr<Actor> ground;
    std::vector<component_ptr<RaycastCarComponent>> cars;
};

void Substeps(benchmark::State& state, bool models)
{
    if (!Fixtures::Get().Ready())
    {
        state.SkipWithError("the sample data or the fixtures were not built");
        return;
    }
    auto field = std::make_unique<Field>(models);
    int steps = 0;
    for (auto _ : state)
    {
        // A fresh field every 600 substeps (20 s of driving) keeps the cars on the strip.
        if (++steps == 600)
        {
            state.PauseTiming();
            field = std::make_unique<Field>(models);
            steps = 0;
            state.ResumeTiming();
        }
        field->world.StepSimulation(0.033f);
    }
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
