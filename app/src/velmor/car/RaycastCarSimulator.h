#pragma once
// Applies the peer's car state records to the local copy of the peer's car in a two-device
// race: puts the body into the received pose and motion, takes over the engine and health,
// runs the local car model forward by the record's age (the same model as for local cars, the
// ground through the wheel rays, no other body), then blends the shown pose from where the car
// was toward that result. Owned by the peer's controller.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"

#include <Vectormath/Aos.h>

#include <functional>

namespace velmor {
namespace multiplayer {
struct PhysicsState;
struct RaycastCarUpdate;
} // namespace multiplayer
namespace car {

class RaycastCarSimulator
{
public:
    // (chunk, remaining) of the forward run, both in milliseconds.
    using StepCallback = std::function<void(const zo::Timestep&, const zo::Timestep&)>;

    // However old a record claims to be, the forward run covers at most this much.
    static constexpr int kMaximumRunMilliseconds = 300;

    explicit RaycastCarSimulator(const zo::componentsold::component_ptr<RaycastCarComponent>& car);
    virtual ~RaycastCarSimulator();

    // False, the car untouched, when the record's gears lie outside the car's gear list.
    bool Apply(const multiplayer::RaycastCarUpdate& update);
    void ApplyRigidbody(const multiplayer::PhysicsState& state);
    // Runs the car forward by the step's milliseconds (negative runs back), in chunks of the
    // world's fixed step, capped at kMaximumRunMilliseconds either way.
    void Simulate(const zo::Timestep& step);
    // Blends the shown pose between the pose before the record and the simulated one.
    void Interpolate();

    StepCallback m_PreStep;
    StepCallback m_PostStep;
    // The multiplayer settings' blend factor; 1 or more shows the simulated pose as it is.
    float m_InterpolationFactor = 0.5f;

private:
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_RigidBody;
    zo::componentsold::component_ptr<EngineComponent> m_Engine;
    zo::componentsold::component_ptr<HealthComponent> m_Health;
    Vectormath::Aos::Vector3 m_PreviousPosition{0.0f};
    Vectormath::Aos::Quat m_PreviousRotation = Vectormath::Aos::Quat::identity();
};

} // namespace car
} // namespace velmor
