#pragma once
// The driver of a race car driven by the raycast car model, so far only as far as the physics
// needs it: the rigid body of its car, through which a contact finds its driver.

#include "velmor/car/Driver.h"
#include "zo/componentsold/ComponentPtr.h"

namespace velmor {
namespace physics {
class RigidBodyComponent;
}

namespace car {

class RaycastDriver : public Driver
{
public:
    RaycastDriver() = default;

    const zo::componentsold::component_ptr<physics::RigidBodyComponent>& GetRigidBodyComponent() const
    {
        return m_RigidBody;
    }
    // Stands for the car's rigid body found when the driver gets its vehicle actor.
    void SetRigidBodyComponent(const zo::componentsold::component_ptr<physics::RigidBodyComponent>& body)
    {
        m_RigidBody = body;
    }

private:
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_RigidBody;
};

} // namespace car
} // namespace velmor
