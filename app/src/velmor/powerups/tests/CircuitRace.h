#pragma once
// The sample circuit as a race for the power-up tests: racer and police cars placed along the
// main path with their track positions kept from their bodies, a race in progress holding them,
// and a listener that counts the events each car's driver posts. Nothing steps the physics: a
// test moves the cars and runs the power-up managers by hand (33 ms steps).

#include "general/tests/EventCounter.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/tests/CoastTrack.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"

#include <cmath>
#include <map>
#include <memory>

namespace velmor::powerups::test {

using general::test::EventCounter;

// A race car whose track position follows its body, as a race keeps it.
class Car : public car::RaycastDriver
{
public:
    // A race car as the race makes it: with the power-ups of its side.
    explicit Car(const zo::String& name = {}, bool policeCar = false) : car::RaycastDriver(name, policeCar)
    {
        SetPowerUpManager(powerups::PowerUpManager::ForCar(policeCar));
    }
    ~Car() override { RemoveEventListener(&events); }
    EventCounter events;

protected:
    void OnSetVehicle() override
    {
        car::RaycastDriver::OnSetVehicle();
        const auto& actor = GetVehicleActor();
        if (!actor->GetComponent(track::TrackPositionComponent::Type()))
            actor->AddComponent(track::TrackPositionComponent::Create());
        m_TrackPosition = TrackPositionHandle(actor->GetComponent(track::TrackPositionComponent::Type()));
        m_TrackPosition->track = GetTrackComponent();
        AddEventListener(&events);
    }
};

// The car's power-up of that id as its class.
template <class P>
P* Get(const Car& car, PowerUpID id)
{
    return dynamic_cast<P*>(PowerUpManager::Of(car.GetPowerUpManager())->GetPowerUpUnsafe(id));
}

class CircuitRace
{
public:
    static constexpr int kStepMs = 33;

    CircuitRace()
    {
        static const bool once = [] {
            car::RegisterCarComponentTypes();
            return true;
        }();
        (void)once;
        track::SpecialObjectManager::Get().Clear();
        scene = coast.Race(nullptr, nullptr);
        track::SpecialObjectManager::Get().m_Scene = scene;
        event::RaceComponent::SetRaceInProgress(&race);
    }
    ~CircuitRace()
    {
        event::RaceComponent::SetRaceInProgress(nullptr);
        track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
        objects.Clear();
        objects.m_Scene.reset();
    }

    bool Ready() const { return scene && scene->GetTrackComponent(); }
    const zo::componentsold::component_ptr<track::PathComponent>& MainPath() const
    {
        return scene->GetTrackComponent()->GetMainPath();
    }

    // A car of that side with its side's power-ups, charged, at (distance, offset) facing
    // along the track (turned by yaw degrees); the first car added is the local player.
    std::shared_ptr<Car> Add(bool police, float distance, float offset = 0.0f, float yaw = 0.0f)
    {
        auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", coast.cache, {});
        if (!actor)
            return {};
        scene->GetScene()->AddRootActor(actor);
        auto driver = std::make_shared<Car>(police ? u"cop" : u"racer", police);
        driver->SetTrackComponent(scene->GetTrackComponent());
        driver->SetVehicleActor(actor);
        driver->GetRigidBodyComponent()->EnableKinematic();
        if (race.GetDrivers().empty())
            race.SetLocalDriver(driver);
        race.AddDriver(driver);
        LoadPowerUps(driver, PowerUpLoadOptions{});
        Place(*driver, distance, offset, yaw);
        return driver;
    }

    void Place(Car& car, float distance, float offset, float yaw = 0.0f)
    {
        const auto& body = car.GetRigidBodyComponent();
        const track::TrackSplinePointInfo point =
            MainPath()->GetSplinePointInfo(track::TrackSplineCoordinate(distance, offset));
        const float heading = std::atan2(-point.tangent.getX(), -point.tangent.getZ()) + yaw * 3.14159265f / 180.0f;
        body->OnStartPhysicsStep();
        body->SetRotation(Vectormath::Aos::Quat::rotationY(heading));
        body->SetPosition(point.position + Vectormath::Aos::Vector3(0.0f, 0.7f, 0.0f));
        car.GetTrackPositionComponent()->UpdateFromTransformComponent();
    }

    // Every car's power-ups, for that long.
    void Run(float seconds)
    {
        const int steps = static_cast<int>(seconds * 1000.0f / kStepMs + 0.5f);
        for (int i = 0; i < steps; ++i)
            for (const auto& driver : race.GetDrivers())
                driver->GetPowerUpManager()->Update(zo::Timestep{kStepMs});
    }
    // Every power-up of every car ready (nitro full).
    void ChargeAll()
    {
        for (const auto& driver : race.GetDrivers())
            for (int32_t i = 0; i < kPowerUpCount; ++i)
                if (PowerUpState* state = PowerUpManager::Of(driver->GetPowerUpManager())->GetState(static_cast<PowerUpID>(i)))
                    state->AddChargeSeconds(1000.0f);
        Run(0.033f);
        for (const auto& driver : race.GetDrivers())
            driver->GetPowerUpManager()->SetNitroFullyCharged();
    }

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    event::RaceComponent race;
};

} // namespace velmor::powerups::test
