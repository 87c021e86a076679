#pragma once
// What a car is asked to do in the current physics step: six values that the car's controller
// (or the traffic driver) writes once per step before the car model reads them. It is the only
// channel between a driver's wishes and the car: nothing in the car model reads a controller.
// Values are stored as written; the readers clamp where it matters. They persist between
// steps, so a controller that writes nothing leaves last step's inputs in force.
//
// Records ("VehicleInputStateComponent"): no keys; a car only has to name the component.

#include "zo/componentsold/Component.h"

#include <array>

namespace velmor {
namespace car {

class VehicleInputStateComponent : public zo::componentsold::Component
{
public:
    enum InputType
    {
        Throttle = 0,      // 0 to 1; exactly 0 is off (triple drag, no drive)
        Brake = 1,         // above 0 brakes, at full strength whatever the value
        Handbrake = 2,     // 0 to 1
        Reverse = 3,       // 0 to 1; not 0 selects reverse drive
        SteeringAngle = 4, // degrees, positive turns left
        YawFactor = 5,     // 0 to 1: tyres (0) against a direct yaw torque (1)
        InputCount = 6,
    };

    VehicleInputStateComponent();
    ~VehicleInputStateComponent() override;

    ZO_COMPONENT(VehicleInputStateComponent);

    float GetInput(InputType type) const { return m_Inputs[type]; }
    void SetInput(InputType type, float value) { m_Inputs[type] = value; }
    // All six to 0; a controller that is switched off leaves the car like this.
    void ResetInput() { m_Inputs.fill(0.0f); }

private:
    std::array<float, InputCount> m_Inputs{};
};

} // namespace car
} // namespace velmor
