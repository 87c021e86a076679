/*
 * Divides a point's speed along an axis by how readily a push there changes that speed, which
 * gives the impulse that cancels it; the constructor stores the static function's result once, so
 * a kept object does not follow later changes of the body.
 */
#include "velmor/physics/SingleAxisConstraint.h"

#include "velmor/physics/BulletMath.h"
#include "velmor/physics/RigidBodyComponent.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace velmor {
namespace physics {

using Vectormath::Aos::Vector3;

SingleAxisConstraint::SingleAxisConstraint(const RigidBodyComponent& body, const Vector3& axis, const Vector3& point)
    : m_ImpulseMagnitude(CalculateImpulseMagnitude(body, axis, point))
{
}

float SingleAxisConstraint::CalculateImpulseMagnitude(const RigidBodyComponent& component, const Vector3& axis,
                                                      const Vector3& point)
{
    const btRigidBody& body = *component.GetRigidBody();
    const btVector3 n = ToBullet(axis);
    const btVector3 r = ToBullet(point) - body.getWorldTransform().getOrigin();
    const btVector3 pointVelocity = body.getLinearVelocity() + body.getAngularVelocity().cross(r);
    // The lever-arm term in body space, where the inverse inertia is diagonal.
    const btVector3 a = body.getWorldTransform().getBasis().transpose() * r.cross(n);
    const btVector3& inverseInertia = body.getInvInertiaDiagLocal();
    const btScalar k = a.x() * a.x() * inverseInertia.x() + a.y() * a.y() * inverseInertia.y() +
                       a.z() * a.z() * inverseInertia.z();
    const btScalar denominator = body.getInvMass() + k;
    if (denominator <= btScalar(0))
        return 0.0f;
    // With the point on the axis through the body's origin k is 0, so an inverse mass of 0.001 and
    // a speed of 2 along the axis give -2 / 0.001 = -2000, a push against the motion.
    return -n.dot(pointVelocity) / denominator;
}

} // namespace physics
} // namespace velmor
