#pragma once
// One civilian car and its driver. While it drives, the car's rigid body is kinematic and is
// put every physics step at the road point of its distance along its path and its lane's
// lateral offset, moving at its cruise speed (km/h); a stopped or crashed car, the player or a
// roadblock ahead make it brake with the horn on. When a dynamic body hits it, the car becomes
// a free body, kept from sliding sideways by a simple tyre model, until the traffic manager
// takes it off the road. The manager creates the drivers, spawns and despawns their cars and
// moves them; the controller only feeds the brake lights' inputs.
//
// States: 0 new, 1 pooled (actor disabled), 2 driving, 3 stopping, 5 crashed, 6 despawning.
// Main thread, inside the physics step.

#include "KorvStdC/Random.h"
#include "velmor/car/CarForward.h"
#include "velmor/car/Controller.h"
#include "velmor/car/Driver.h"
#include "velmor/track/TrackCarDirection.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplineCoordinate.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <memory>

namespace velmor {
namespace car {
class ShadowComponent;
}
namespace sound {
class Sound;
}
namespace track {
class TrackFollowingComponent;
class TrafficLaneComponent;
} // namespace track
namespace traffic {

class TrafficDescriptionComponent;
class TrafficDriverWheelComponent;

class TrafficDriver : public car::Driver
{
public:
    using CarDirection = track::TrackCarDirection::CarDirection;
    using LaneHandle = zo::componentsold::component_ptr<track::TrafficLaneComponent>;
    using LaneList = korvstl::vector<LaneHandle>;

    enum CarState : int32_t
    {
        kNew = 0,
        kPooled = 1,
        kDriving = 2,
        kStopping = 3,
        kCrashed = 5,
        kDespawning = 6,
    };

    // Speed changes, km/h per second; the lane change rate, metres per second.
    static constexpr float kCruiseRate = 12.5f;
    static constexpr float kStopRate = 22.5f;
    static constexpr float kLaneChangeRate = 6.0f;
    // The body's height over the road point when a car is spawned, metres.
    static constexpr float kSpawnHeight = 0.35f;
    // What the body reports of its driving speed to the solver.
    static constexpr float kSolverSpeedShare = 0.9f;
    static constexpr float kMass = 600.0f;

    TrafficDriver();
    ~TrafficDriver() override;

    void OnCollision(const RigidBodyHandle& other) override;
    // Metres per second, positive forwards, refreshed by every movement step.
    float GetSpeed() const override { return m_Speed; }
    float GetScaledSpeed() const override;
    bool IsTraffic() const override { return true; }
    bool IsEnabled() const override { return m_Enabled; }

    void Move(const zo::Timestep& step);
    void SpawnCar(const track::TrackSplineCoordinate& coordinate, CarDirection direction);
    void StateTransition(CarState state);
    void SetSpeed(float speed, float rate);
    // Cruise speed in km/h: the player's direction or the opposite one, times the speed scale.
    static float GetSpeedForDirection(CarDirection car, CarDirection player);
    void SetEnabled(bool enabled);
    void SetSecondsToLookAhead(float seconds) { m_SecondsToLookAhead = seconds; }
    void SetCurrentPath(const zo::componentsold::component_ptr<track::PathComponent>& path);
    zo::componentsold::component_ptr<track::PathComponent> GetCurrentPath() const;
    float GetPathDistance() const;
    float GetOffset() const;
    float GetRadius() const;
    // The spawn overlap test: within radius of this car's place both along and across.
    bool IsCollidingWithCar(float distance, float lateral, float radius) const;
    // Moves the car amount metres on along its path, same offset; the next step puts it there.
    void MoveAlongSpline(float amount);
    // Draws a lane from the list; an empty list leaves the car without one (false, warned once).
    bool GetRandomTrafficLane(const LaneList& lanes, LaneHandle& lane);
    void UpdateTrafficLane();
    void ApplyTyreImpulse();
    Vectormath::Aos::Vector3 CalculateTyreImpulse(const Vectormath::Aos::Vector3& heading,
                                                  const Vectormath::Aos::Vector3& axis,
                                                  const Vectormath::Aos::Vector3& point, float steerDegrees) const;

    const LaneHandle& GetLane() const { return m_Lane; }

    // Read and written directly by the traffic manager.
    CarState m_State = kNew;
    CarDirection m_Direction = track::TrackCarDirection::Forward;
    CarDirection m_PlayerDirection = track::TrackCarDirection::Forward;
    float m_SecondsToLookAhead = 0.0f;
    float m_CurrentSpeed = 0.0f; // km/h
    float m_TargetSpeed = 0.0f;
    float m_SpeedChangeRate = 0.0f;
    float m_CurrentLateralOffset = 0.0f; // metres
    float m_TargetLateralOffset = 0.0f;
    float m_LateralChangeRate = 0.0f;
    // Horns started since construction (sounds are recorded in headless runs, not heard).
    uint32_t m_HornsStarted = 0;

protected:
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetTrackComponent() override;
    void OnSetVehicle() override;

private:
    // The car's driving velocity along its forward axis, as the solver sees it.
    void SetDrivingVelocity();
    void ApplyCrashChanges();

    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Transform;
    zo::componentsold::component_ptr<car::VehicleInputStateComponent> m_Inputs;
    zo::componentsold::component_ptr<track::PathNodeComponent> m_LastPathNode;
    zo::componentsold::component_ptr<track::TrackFollowingComponent> m_Following;
    LaneHandle m_Lane;
    zo::componentsold::component_ptr<TrafficDescriptionComponent> m_Description;
    korvstl::vector<zo::componentsold::component_ptr<TrafficDriverWheelComponent>> m_Wheels;
    zo::componentsold::component_ptr<car::ShadowComponent> m_Shadow; // the first of the car's tree
    Korv::StdC::RandomLinearCongruential m_Random;
    bool m_Enabled = true;
    float m_Speed = 0.0f;
    std::unique_ptr<sound::Sound> m_Horn;
};

// Feeds the car's inputs for its brake lights: throttle while driving, brake otherwise.
class TrafficController : public car::Controller
{
public:
    explicit TrafficController(const std::weak_ptr<TrafficDriver>& driver) : m_Driver(driver) {}

protected:
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetVehicle() override {}
    void OnSetTrackComponent() override {}

private:
    std::weak_ptr<TrafficDriver> m_Driver;
};

} // namespace traffic
} // namespace velmor
