#pragma once

#include "velmor/physics/PhysicsForward.h"
// The impulse along one direction, applied at one point of a body, that stops that point's
// motion along the direction, with the body's mass and rotational inertia taken into account:
// a one-body constraint against the static world, solved in one shot. The car model sizes its
// tyre and drive impulses with it. The body's linear and angular factors are not applied.

#include <Vectormath/Aos.h>

namespace velmor {
namespace physics {

class SingleAxisConstraint
{
public:
    SingleAxisConstraint(const RigidBodyComponent& body, const Vectormath::Aos::Vector3& axis,
                         const Vectormath::Aos::Vector3& point);

    // axis: a unit direction in world space; point: a world position. The impulse to apply is
    // axis times the magnitude at the point: positive pushes along the axis. A body that
    // nothing can move there (no inverse mass, no inverse inertia about the lever) gives 0.
    static float CalculateImpulseMagnitude(const RigidBodyComponent& body, const Vectormath::Aos::Vector3& axis,
                                           const Vectormath::Aos::Vector3& point);

    float GetImpulseMagnitude() const { return m_ImpulseMagnitude; }

private:
    float m_ImpulseMagnitude = 0.0f;
};

} // namespace physics
} // namespace velmor
