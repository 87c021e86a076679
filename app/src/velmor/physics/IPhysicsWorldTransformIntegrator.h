#pragma once

#include "zo/Forward.h"
// What moves the bodies of a physics substep in place of the rigid-body library's own
// integration.

class btDiscreteDynamicsWorld;

namespace velmor {
namespace physics {

class IPhysicsWorldTransformIntegrator
{
public:
    virtual ~IPhysicsWorldTransformIntegrator() = default;

    virtual void Update(btDiscreteDynamicsWorld* world, const zo::Timestep& step) = 0;
};

} // namespace physics
} // namespace velmor
