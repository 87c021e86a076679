#pragma once
// The driver of every race car (the player's, the opponents' and the peer's). What the rest
// of the game reads of its car model is declared here; the car model provides it. The physics
// finds a contact's driver through the rigid body of its car.

#include "velmor/car/Driver.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Vector.h>

namespace velmor {
namespace physics {
class RigidBodyComponent;
}

namespace car {

class RaycastDriver : public Driver
{
public:
    // The car's position in the world, metres.
    virtual Vectormath::Aos::Vector3 GetCarPosition() const = 0;
    // Whether some wheel touched the ground in the car model's last step.
    virtual bool IsCarOnGround() const = 0;

    const zo::componentsold::component_ptr<physics::RigidBodyComponent>& GetRigidBodyComponent() const
    {
        return m_RigidBody;
    }
    // The car's rigid body, found when the driver gets its vehicle actor.
    void SetRigidBodyComponent(const zo::componentsold::component_ptr<physics::RigidBodyComponent>& body)
    {
        m_RigidBody = body;
    }

private:
    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_RigidBody;
};

} // namespace car
} // namespace velmor
