#pragma once
// The sample circuit "coast" with race cars on it, each run by a raycast driver inside every
// fixed 0.033 s substep (the driver runs its controller, then its car), and the simple
// controller the tests and the benchmark drive with: it follows the main path's centre line
// at a set speed.

#include "CarTestSupport.h"

#include "velmor/car/Controller.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/tests/CoastTrack.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmor::car::test {

// Steers at a line along the main path (the centre line, or one at a lateral offset) a little
// way ahead and holds a speed.
class LineFollower : public Controller
{
public:
    explicit LineFollower(float speed = 18.0f, float lateral = 0.0f, float lookAhead = 14.0f)
        : m_Speed(speed), m_Lateral(lateral), m_LookAhead(lookAhead)
    {
    }

protected:
    void OnSetVehicle() override
    {
        const std::shared_ptr<Actor> vehicle = LockVehicle();
        m_Position = Get<track::TrackPositionComponent>(vehicle);
        m_Model = Get<RaycastCarComponent>(vehicle);
    }
    void OnSetTrackComponent() override {}
    void OnUpdate(const zo::Timestep&) override
    {
        const std::shared_ptr<Actor> vehicle = LockVehicle();
        if (!vehicle || !m_Position || !m_Model || !m_Track)
            return;
        const track::PathComponent& main = *m_Track->GetMainPath();
        const float aimAt = main.GetNormalisedDistance(m_Position->GetMainPathDistance() + m_LookAhead);
        const Vector3 aim = main.GetSplinePointInfo({aimAt, m_Lateral}).position;
        const Vectormath::Aos::Matrix4 world = vehicle->GetTransformComponent()->GetWorldTransform();
        const Vector3 forward = -world.getCol2().getXYZ();
        const Vector3 to = aim - world.getTranslation();
        // Positive steering turns left: the aim's angle to the left of the car's facing.
        const float left = forward.getZ() * to.getX() - forward.getX() * to.getZ();
        const float ahead = forward.getX() * to.getX() + forward.getZ() * to.getZ();
        const float degrees = std::atan2(left, ahead) * 180.0f / track::test::kPi;
        m_Inputs->SetInput(VehicleInputStateComponent::SteeringAngle, std::clamp(2.0f * degrees, -30.0f, 30.0f));
        const float speed = m_Model->m_ForwardSpeed;
        m_Inputs->SetInput(VehicleInputStateComponent::Throttle, speed < m_Speed ? 1.0f : 0.0f);
        m_Inputs->SetInput(VehicleInputStateComponent::Brake, speed > m_Speed + 4.0f ? 1.0f : 0.0f);
    }

private:
    float m_Speed;
    float m_Lateral;
    float m_LookAhead;
    component_ptr<track::TrackPositionComponent> m_Position;
    component_ptr<RaycastCarComponent> m_Model;
};

// Progress along the main path, summed step by step across the start line.
class LapProgress
{
public:
    explicit LapProgress(float start) : m_Last(start) {}
    // The main-path distance now; answers the distance travelled so far.
    float Add(float now)
    {
        float delta = now - m_Last;
        if (delta < -track::test::kMainLength / 2)
            delta += track::test::kMainLength;
        m_Travelled += delta;
        m_Last = now;
        return m_Travelled;
    }
    float Travelled() const { return m_Travelled; }

private:
    float m_Last;
    float m_Travelled = 0.0f;
};

// The circuit loaded into a physics world; cars added with AddCar drive in it, their drivers
// run in order each substep.
class Circuit
{
public:
    static constexpr float kStep = 0.033f;

    Circuit()
    {
        if (!Fixtures::Get().Ready())
            return;
        result = coast.Load();
        if (!result.track)
            return;
        world.twoDevice = true; // fixed substeps
        for (const auto& actor : result.scene->GetRootActors())
            world.OnActorAddedToScene(*actor);
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                if (driving)
                    for (const auto& driver : drivers)
                        driver->Update(step);
            },
            10);
    }
    ~Circuit() { world.RemoveRigidBodies(); }

    bool Ready() const { return static_cast<bool>(result.track); }
    const track::TrackComponent& Track() const { return *result.track; }
    const track::PathComponent& Main() const { return *result.track->GetMainPath(); }

    // A racer car standing on the main path at (distance, lateral), facing along it, with a
    // track position and a driver; no controller. A positive health gives it a health of that
    // much, as the event modes do.
    std::shared_ptr<RaycastDriver> AddCar(float distance, float lateral, float lift = 0.7f, float health = 0.0f)
    {
        std::shared_ptr<Actor> car = Fixtures::Get().Car();
        if (!car)
            return {};
        car->AddComponent(component_ptr<zo::componentsold::Component>(new track::TrackPositionComponent()));
        if (health > 0.0f)
        {
            component_ptr<HealthComponent> component(HealthComponent::Create());
            component->SetMaxHealth(health);
            car->AddComponent(component_ptr<zo::componentsold::Component>(component));
        }
        const track::TrackSplinePointInfo at = Main().GetSplinePointInfo({distance, lateral});
        const Vector3 tangent = at.tangent;
        car->GetTransformComponent()->SetLocalRotation(
            Quat::rotationY(std::atan2(-tangent.getX(), -tangent.getZ())));
        car->GetTransformComponent()->SetLocalPosition(at.position + Vector3(0.0f, lift, 0.0f));
        result.scene->AddRootActor(car);
        world.OnActorAddedToScene(*car);
        auto driver = std::make_shared<RaycastDriver>(u"car");
        driver->SetPowerUpManager(powerups::PowerUpManager::ForCar(false));
        driver->SetVehicleActor(car);
        driver->SetTrackComponent(result.track);
        drivers.push_back(driver);
        return driver;
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            world.StepSimulation(kStep);
    }

    track::test::CoastTrack coast;
    track::TrackLoader::Result result;
    physics::PhysicsWorld world;
    std::vector<std::shared_ptr<RaycastDriver>> drivers;
    // Off, the cars are bodies lying on the track: no controller, no car model.
    bool driving = true;
};

} // namespace velmor::car::test
