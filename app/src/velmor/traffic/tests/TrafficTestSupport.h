#pragma once
// The sample circuit as a race with traffic: the loaded track in a race scene, a physics world
// holding the circuit's bodies, the traffic pool built from the sample data's seven traffic
// cars, and a player car (the sample racer) whose track position follows its body. Substeps
// are fixed 0.033 s.

#include "general/tests/LogCapture.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/tests/CoastTrack.h"
#include "velmor/traffic/Log.h"
#include "velmor/traffic/TrafficComponents.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/Timer.h"

#include <cmath>
#include <memory>

namespace velmor::traffic::test {

// The player's driver with its track position kept from its body, as a race keeps it.
class TestPlayer : public car::RaycastDriver
{
public:
    // A race car as the race makes it: with the power-ups of its side.
    explicit TestPlayer(const zo::String& name = {}, bool policeCar = false) : car::RaycastDriver(name, policeCar)
    {
        SetPowerUpManager(powerups::PowerUpManager::ForCar(policeCar));
    }

protected:
    void OnSetVehicle() override
    {
        car::RaycastDriver::OnSetVehicle();
        const auto& actor = GetVehicleActor();
        if (!actor->GetComponent(track::TrackPositionComponent::Type()))
            actor->AddComponent(track::TrackPositionComponent::Create());
        m_TrackPosition = TrackPositionHandle(actor->GetComponent(track::TrackPositionComponent::Type()));
    }
};

class Circuit
{
public:
    static constexpr int kStepMs = 33;

    explicit Circuit(int32_t maximumCars = 3)
    {
        static const bool once = [] {
            car::RegisterCarComponentTypes();
            RegisterTrafficComponentTypes();
            return true;
        }();
        (void)once;
        // As before every event load: the roadblocks of the track loaded last are forgotten.
        track::SpecialObjectManager::Get().Clear();
        scene = coast.Race(nullptr, nullptr);
        if (!scene->GetTrackComponent())
            return;
        world.twoDevice = true;
        for (const auto& actor : scene->GetScene()->GetRootActors())
            world.OnActorAddedToScene(*actor);
        manager = std::make_unique<TrafficManager>(scene->GetTrackComponent(), scene, world, coast.cache, maximumCars,
                                                   1.0f, 3.0f);
        playerActor = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", coast.cache, {});
        if (!playerActor)
            return;
        scene->GetScene()->AddRootActor(playerActor);
        world.OnActorAddedToScene(*playerActor);
        player = std::make_shared<TestPlayer>(u"player");
        player->SetVehicleActor(playerActor);
        player->SetTrackComponent(scene->GetTrackComponent());
    }
    ~Circuit()
    {
        track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
        objects.Clear();
        objects.m_Scene.reset();
        objects.m_TrafficClearer = nullptr;
        objects.m_ClearanceTest = nullptr;
        world.RemoveRigidBodies();
    }

    bool Ready() const { return manager && player && manager->GetPool().size() == 7; }
    const zo::componentsold::component_ptr<track::PathComponent>& MainPath() const
    {
        return scene->GetTrackComponent()->GetMainPath();
    }

    // The player's body held still over the main path's point, facing along the track.
    void PlacePlayer(float distance, float offset)
    {
        const auto& body = player->GetRigidBodyComponent();
        body->EnableKinematic();
        const track::TrackSplinePointInfo point =
            MainPath()->GetSplinePointInfo(track::TrackSplineCoordinate(distance, offset));
        body->SetRotation(Vectormath::Aos::Quat::rotationY(std::atan2(-point.tangent.getX(), -point.tangent.getZ())));
        body->SetPosition(point.position + Vectormath::Aos::Vector3(0.0f, 0.7f, 0.0f));
        player->GetTrackPositionComponent()->UpdateFromTransformComponent();
    }

    // One traffic step and the traffic drivers' turn, without the physics world.
    void Step()
    {
        const zo::Timestep step{kStepMs};
        manager->Update(step, player);
        for (const auto& car : manager->GetPool())
            car->Update(step);
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    physics::PhysicsWorld world;
    std::unique_ptr<TrafficManager> manager;
    std::shared_ptr<zo::componentsold::Actor> playerActor;
    std::shared_ptr<TestPlayer> player;
};

} // namespace velmor::traffic::test
