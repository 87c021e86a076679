#pragma once
// The sample circuit as a race for the AI: the traffic fixture's track, physics world, traffic
// pool and player car, a race component holding the race's drivers with the player as its
// local driver, and AI cars added on the main path. Each fixed 0.033 s substep runs the
// traffic before the integration, then the traffic cars and the race's drivers (each its
// controller, then its car).

#include "../../../traffic/tests/TrafficTestSupport.h"

#include "velmor/car/ai/AICarController.h"
#include "velmor/car/tests/CircuitSupport.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace velmor::car::test {

using track::test::kMainLength;

// Slots whose power-ups are all ready and start at once; remembers what was asked.
class ReadyPowerUps : public powerups::PowerUpManager
{
public:
    bool HasPowerUp(powerups::PowerUpID) const override { return true; }
    bool CanPowerUpBeActivated(powerups::PowerUpID id) const override { return !m_Refuse && !IsPowerUpActive(id); }
    bool IsPowerUpReady(powerups::PowerUpID id) const override { return CanPowerUpBeActivated(id); }
    bool HasPowerUpBeenDeployed(powerups::PowerUpID id) const override { return m_Active.count(id) != 0; }
    bool IsPowerUpActive(powerups::PowerUpID id) const override
    {
        const auto found = m_Active.find(id);
        return found != m_Active.end() && found->second > 0.0f;
    }
    bool ActivatePowerUp(powerups::PowerUpID id) override
    {
        if (m_Refuse || IsPowerUpActive(id))
            return false;
        m_Active[id] = m_Duration;
        m_Activated.push_back(id);
        return true;
    }
    bool DeactivatePowerUp(powerups::PowerUpID id) override { return m_Active.erase(id) != 0; }
    // A power-up that runs out reports its success to its driver, as a hit would.
    void Update(const zo::Timestep& step) override
    {
        for (auto& [id, left] : m_Active)
        {
            const bool running = left > 0.0f;
            left -= static_cast<float>(step.m_Milliseconds) / 1000.0f;
            if (running && left <= 0.0f && GetOwnerDriver())
                GetOwnerDriver()->PostEvent(powerups::PowerupSuccessEvent(id, false));
        }
    }

    bool m_Refuse = false;
    float m_Duration = 2.0f; // seconds a power-up stays active
    std::map<powerups::PowerUpID, float> m_Active;
    std::vector<powerups::PowerUpID> m_Activated;
};

class AIRace : public traffic::test::Circuit
{
public:
    explicit AIRace(int32_t trafficCars = 7) : traffic::test::Circuit(trafficCars)
    {
        race = zo::componentsold::component_ptr<event::RaceComponent>(new event::RaceComponent());
        event::RaceComponent::SetRaceInProgress(race.get());
        if (!Ready())
            return;
        traffic = std::shared_ptr<traffic::TrafficManager>(manager.get(), [](traffic::TrafficManager*) {});
        race->AddDriver(player);
        race->SetLocalDriver(player);
        world.AddPreTransformUpdateCallback([this](const zo::Timestep& step) { manager->Update(step, player); }, 10);
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                for (const auto& car : manager->GetPool())
                    car->Update(step);
            },
            20);
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                for (const auto& driver : race->GetDrivers())
                    driver->Update(step);
            },
            10);
    }
    ~AIRace() { event::RaceComponent::SetRaceInProgress(nullptr); }

    // A race car at rest on the main path, facing along it, driven by the race; no controller.
    std::shared_ptr<traffic::test::TestPlayer> AddCar(float distance, float offset)
    {
        auto actor = zo::componentsold::SceneDeserializer::DeserializePrefab(
            u"/published/cars/models/racer_car_01.prefabs.sb", u"racer_car_01", coast.cache, {});
        if (!actor)
            return {};
        scene->GetScene()->AddRootActor(actor);
        world.OnActorAddedToScene(*actor);
        auto driver = std::make_shared<traffic::test::TestPlayer>(u"ai");
        driver->SetVehicleActor(actor);
        driver->SetTrackComponent(scene->GetTrackComponent());
        Place(*driver, distance, offset);
        race->AddDriver(driver);
        return driver;
    }

    void Place(RaycastDriver& driver, float distance, float offset)
    {
        const track::TrackSplinePointInfo point = MainPath()->GetSplinePointInfo({distance, offset});
        const auto& body = driver.GetRigidBodyComponent();
        body->SetRotation(Quat::rotationY(std::atan2(-point.tangent.getX(), -point.tangent.getZ())));
        body->SetPosition(point.position + Vector3(0.0f, 0.7f, 0.0f));
        driver.GetTrackPositionComponent()->UpdateFromTransformComponent();
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            world.StepSimulation(kStepMs / 1000.0f);
    }

    // FNV-1a over the world transforms of every race car and every traffic car.
    uint64_t HashTransforms() const
    {
        uint64_t hash = 14695981039346656037ull;
        const auto mix = [&hash](const std::shared_ptr<zo::componentsold::Actor>& actor) {
            if (!actor)
                return;
            const Vectormath::Aos::Matrix4& m = actor->GetTransformComponent()->GetWorldTransform();
            float values[16];
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    values[c * 4 + r] = m.getElem(c, r);
            unsigned char bytes[sizeof(values)];
            std::memcpy(bytes, values, sizeof(values));
            for (unsigned char b : bytes)
                hash = (hash ^ b) * 1099511628211ull;
        };
        for (const auto& driver : race->GetDrivers())
            mix(driver->GetVehicleActor());
        for (const auto& car : manager->GetPool())
            mix(car->GetVehicleActor());
        return hash;
    }

    zo::componentsold::component_ptr<event::RaceComponent> race;
    std::shared_ptr<traffic::TrafficManager> traffic; // the fixture's manager, not owned
};

// Progress along the main path, summed step by step across the start line.
class LapCounter
{
public:
    explicit LapCounter(float start) : m_Last(start) {}
    void Step(float now)
    {
        float delta = now - m_Last;
        if (delta < -kMainLength / 2)
            delta += kMainLength;
        else if (delta > kMainLength / 2)
            delta -= kMainLength;
        m_Travelled += delta;
        m_Last = now;
    }
    float Travelled() const { return m_Travelled; }

private:
    float m_Last;
    float m_Travelled = 0.0f;
};

} // namespace velmor::car::test
