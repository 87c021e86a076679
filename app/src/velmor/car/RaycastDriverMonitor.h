#pragma once
// Samples the local driver's car into the car state record that a two-device race sends to
// the peer: race time, inputs, pose and motion, engine, health and power-up slots.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <cstdint>
#include <memory>

namespace velmor {
namespace multiplayer {
struct PhysicsState;
struct RaycastCarUpdate;
} // namespace multiplayer
namespace car {

class RaycastDriverMonitor
{
public:
    explicit RaycastDriverMonitor(const std::shared_ptr<RaycastDriver>& driver);
    virtual ~RaycastDriverMonitor();

    multiplayer::RaycastCarUpdate PrepareUpdate(int32_t raceTimeMs) const;
    void PreparePhysicsUpdate(multiplayer::PhysicsState& state) const;

private:
    std::shared_ptr<RaycastDriver> m_Driver;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_RigidBody;
    zo::componentsold::component_ptr<EngineComponent> m_Engine;
    zo::componentsold::component_ptr<HealthComponent> m_Health;
};

} // namespace car
} // namespace velmor
