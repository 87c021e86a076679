// What civilian traffic and the police helicopter add to a physics substep: eight race cars
// driving on the sample circuit (the world, the car models), against the same eight cars with
// seven traffic cars driving (the traffic manager's step, the cars' movement and controllers)
// and the helicopter following the player. Traffic spawned ahead of the racers is caught and
// crashed within the 10 s of a run; a third run spawns it far off (from 600 m on, all driving
// away) so that the racers never reach it, to tell the crashes' cost from traffic's own.

#include "../tests/TrafficTestSupport.h"

#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/objects/ChopperComponent.h"
#include "velmor/physics/GroundColliderComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <vector>

namespace velmor::traffic::test {
namespace {

constexpr int kCars = 8;
constexpr int kTrafficCars = 7;
constexpr int kResetSteps = 300; // 10 s of driving stays on the start straight
// Further than the racers get in a run's 10 s.
constexpr float kCatchUpDistance = 450.0f;

class Field : public Circuit
{
public:
    Field(bool traffic, float trafficStart) : Circuit(kTrafficCars)
    {
        if (!Ready())
            return;
        zo::componentsold::component_ptr<physics::GroundColliderComponent> ground;
        for (const auto& root : scene->GetScene()->GetRootActors())
            if (auto found = root->FindRelativeActor(u"ground_collider"))
                ground = track::test::Get<physics::GroundColliderComponent>(found);
        std::vector<boost::shared_ptr<zo::componentsold::Actor>> actors{playerActor};
        for (int i = 1; i < kCars; ++i)
        {
            auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
                u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", coast.cache, {});
            scene->GetScene()->AddRootActor(actor);
            world.OnActorAddedToScene(*actor);
            actors.push_back(actor);
        }
        for (int i = 0; i < kCars; ++i)
        {
            const track::TrackSplinePointInfo point = MainPath()->GetSplinePointInfo(
                track::TrackSplineCoordinate(20.0f + 8.0f * float(i / 4), -4.5f + 3.0f * float(i % 4)));
            const auto body = track::test::Get<physics::RigidBodyComponent>(actors[i]);
            body->SetRotation(Vectormath::Aos::Quat::rotationY(std::atan2(-point.tangent.getX(), -point.tangent.getZ())));
            body->SetPosition(point.position + Vectormath::Aos::Vector3(0.0f, 0.7f, 0.0f));
            auto model = track::test::Get<car::RaycastCarComponent>(actors[i]);
            model->SetGroundCollider(ground);
            auto inputs = track::test::Get<car::VehicleInputStateComponent>(actors[i]);
            inputs->SetInput(car::VehicleInputStateComponent::Throttle, 1.0f);
            models.push_back(model);
        }
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                for (const auto& model : models)
                    model->Update(step);
            },
            10);
        if (!traffic)
            return;
        manager->m_SpawningEnabled = true;
        chopperActor = boost::make_shared<zo::componentsold::Actor>(u"chopper");
        chopperActor->AddComponent(zo::componentsold::transforms::TransformComponent::Create());
        chopperActor->AddComponent(track::TrackPositionComponent::Create());
        chopperActor->AddComponent(objects::ChopperComponent::Create());
        scene->GetScene()->AddRootActor(chopperActor);
        chopper = track::test::Get<objects::ChopperComponent>(chopperActor);
        chopper->SetCopDriver(player);
        chopper->ResetChopper();
        world.AddPreTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                player->GetTrackPositionComponent()->UpdateFromTransformComponent();
                manager->Update(step, player);
                chopper->Update(step);
            },
            10);
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                for (const auto& car : manager->GetPool())
                    car->Update(step);
            },
            20);
        // Seven cars on the road from the start, both ways (far off: all going away).
        const bool farOff = trafficStart > kCatchUpDistance;
        for (int i = 0; i < kTrafficCars; ++i)
        {
            const auto& car = manager->GetPool()[i];
            // Far off, every car drives away from the racers, so that none comes back to meet them.
            const auto direction = i % 2 && !farOff ? track::TrackCarDirection::Reverse : track::TrackCarDirection::Forward;
            car->SetCurrentPath(MainPath());
            car->SetSpeed(TrafficDriver::GetSpeedForDirection(direction, track::TrackCarDirection::Forward), 25.0f);
            car->SpawnCar(track::TrackSplineCoordinate(trafficStart + 30.0f * float(i), i % 2 ? -1.7f : 1.7f), direction);
        }
    }

    std::vector<zo::componentsold::component_ptr<car::RaycastCarComponent>> models;
    boost::shared_ptr<zo::componentsold::Actor> chopperActor;
    zo::componentsold::component_ptr<objects::ChopperComponent> chopper;
};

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
