#pragma once
// Eight race cars driving on the sample circuit (the world, the car models), optionally with
// seven traffic cars driving (the traffic manager's step, the cars' movement and controllers)
// and the helicopter following the player: the field the substep benchmarks measure.

#include "../tests/TrafficTestSupport.h"

#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/physics/GroundColliderComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <memory>

#include <vector>

namespace velmor::traffic::test {

inline constexpr int kCars = 8;
inline constexpr int kTrafficCars = 7;
inline constexpr int kResetSteps = 300; // 10 s of driving stays on the start straight
// Further than the racers get in a run's 10 s.
inline constexpr float kCatchUpDistance = 450.0f;

class Field : public Circuit
{
public:
    explicit Field(bool traffic, float trafficStart = 120.0f) : Circuit(kTrafficCars)
    {
        if (!Ready())
            return;
        zo::componentsold::component_ptr<physics::GroundColliderComponent> ground;
        for (const auto& root : scene->GetScene()->GetRootActors())
            if (auto found = root->FindRelativeActor(u"ground_collider"))
                ground = track::test::Get<physics::GroundColliderComponent>(found);
        actors.push_back(playerActor);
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
        chopperActor = std::make_shared<zo::componentsold::Actor>(u"chopper");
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

    std::vector<std::shared_ptr<zo::componentsold::Actor>> actors; // the race cars, the player's first
    std::vector<zo::componentsold::component_ptr<car::RaycastCarComponent>> models;
    std::shared_ptr<zo::componentsold::Actor> chopperActor;
    zo::componentsold::component_ptr<objects::ChopperComponent> chopper;
};

} // namespace velmor::traffic::test
