#pragma once
// A snapshot of a car's physical statistics at one moment: top speed, mass and the vertical
// gravity of its body. The car model takes one when the car enters the scene, the steering
// assist its own; it is never refreshed, so later multipliers, EMP or mass changes do not
// reach it. The car needs an engine and a rigid body.

#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"

#include <memory>

namespace velmor {
namespace car {

class CarStatsCalculator
{
public:
    explicit CarStatsCalculator(const std::shared_ptr<zo::componentsold::Actor>& car);

    // Weak: the car model that keeps this snapshot hangs on that very actor, which would
    // otherwise keep itself (and its engine's sounds) alive for good.
    std::weak_ptr<zo::componentsold::Actor> m_Car;
    zo::componentsold::component_ptr<EngineComponent> m_Engine;
    zo::componentsold::component_ptr<RaycastCarComponent> m_CarModel;
    float m_Gravity = 0.0f;  // m/s^2, vertical (negative: down)
    float m_Mass = 0.0f;     // kg
    float m_TopSpeed = 0.0f; // m/s, scaled
};

} // namespace car
} // namespace velmor
