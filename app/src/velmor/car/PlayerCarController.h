#pragma once
// The local player's controller. It hears the driving input events (touch pedals, tilt
// steering, the power-up buttons) and the swipe-down gesture, keeps each pedal's level, and
// once per physics step writes the car's six inputs with the game's driving aids: automatic
// acceleration, brake-to-reverse after a short stop, full throttle while boosting, no braking
// below a speed while boosting, a yaw-torque factor that fades with speed, and the tilt
// response curves.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/car/Controller.h"
#include "zo/IEventListener.h"

#include <memory>

namespace general {
namespace math {
class Spline2D;
}
} // namespace general

namespace velmor {
namespace car {

class DrivingOptions;

class PlayerCarController : public Controller, public zo::IEventListener
{
public:
    static constexpr float kSlowSpeed = 2.0f;        // m/s either way: "standing"
    static constexpr float kHandbrakeFadeRate = 0.25f; // per second
    static constexpr float kYawFallRate = 2.0f;        // per second
    static constexpr float kMaximumSteering = 30.0f;   // degrees

    // The player's options (automatic acceleration, tilt sensitivity); without them the
    // throttle is the pedal's and the sensitivity the default.
    explicit PlayerCarController(std::shared_ptr<const DrivingOptions> options = {});
    ~PlayerCarController() override;

    void Reset() override;
    bool OnEvent(const zo::Event& event) override;
    bool OnSwipeDownStartedEvent(const zo::Event& event);
    // A tilt in degrees to the car's steering angle in degrees, within +-30.
    float AdjustSteeringAngle(float angle) const;
    // The yaw-torque factor the controller aims for at forward speed v (m/s) and throttle.
    static float YawFactorTarget(float speed, float throttle);
    // Degrees: the steering angle of the last steering event (the tutorial watches it).
    float GetSteeringAngle() const { return m_SteeringAngle; }
    // The brake pedal's level (0 or 1). At a standstill the pedal reverses the car, so the
    // car's own brake input stays 0 while the player holds it; the tutorial watches the pedal.
    float GetBrakePedal() const { return m_Brake; }

    // Set when the race ends: while inactive the car is held with brake and handbrake.
    bool m_StopWhenInactive = false;

protected:
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetVehicle() override;
    void OnSetTrackComponent() override {}

private:
    float TiltSensitivity() const;

    std::shared_ptr<const DrivingOptions> m_Options;
    float m_Throttle = 0.0f;
    float m_Brake = 0.0f;
    float m_Handbrake = 0.0f;
    float m_SlowTime = 0.0f;      // seconds at a standstill
    float m_SteeringAngle = 0.0f; // degrees, the last steering event's
    std::shared_ptr<general::math::Spline2D> m_NormalCurve;
    std::shared_ptr<general::math::Spline2D> m_DriftCurve;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    float m_YawFactor = 0.0f;
};

} // namespace car
} // namespace velmor
