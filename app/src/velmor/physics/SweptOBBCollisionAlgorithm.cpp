/*
 * Finds when two moving boxes first touch by projecting both on each candidate axis and
 * intersecting the time spans in which the projections overlap. CalculateTimeOfImpact holds A
 * still, gives B the relative motion and passes one span, first to last, through IntervalCollision
 * axis after axis. The span can only narrow, so an axis that empties it or finds no entry within
 * [0, 1) ends the test.
 */
#include "velmor/physics/SweptOBBCollisionAlgorithm.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace velmor {
namespace physics {

using Vectormath::Aos::Transform3;
using Vectormath::Aos::Vector3;

namespace {

float ProjectedRadius(const Vector3& halfExtents, const Transform3& box, const Vector3& axis)
{
    // Absolute values pick the corner reaching farthest along the axis. The result scales with the
    // axis length, as the centres and speed do, so unnormalised cross products still give correct
    // times.
    return std::fabs(dot(axis, box.getCol0())) * halfExtents.getX() +
           std::fabs(dot(axis, box.getCol1())) * halfExtents.getY() +
           std::fabs(dot(axis, box.getCol2())) * halfExtents.getZ();
}

} // namespace

bool SweptOBBCollisionAlgorithm::IntervalCollision(const Vector3& halfExtentsA, const Transform3& boxA,
                                                   const Vector3& halfExtentsB, const Transform3& boxB,
                                                   const Vector3& relativeMotion, const Vector3& axis, float& first,
                                                   float& last)
{
    if (lengthSqr(axis) < 1e-6f)
        return true;

    const float centreA = dot(axis, boxA.getTranslation());
    const float centreB = dot(axis, boxB.getTranslation());
    const float radiusA = ProjectedRadius(halfExtentsA, boxA, axis);
    const float radiusB = ProjectedRadius(halfExtentsB, boxB, axis);

    // How fast B's interval moves along the axis relative to A's.
    const float speed = dot(axis, relativeMotion);
    // Overlap means lowGap < 0 < highGap. With centres 0 and 10, radii 1 and speed -16, the gaps
    // are -12 and -8, so t0 = 0.75, t1 = 0.5 and the overlap lasts from 0.5 to 0.75.
    const float lowGap = (centreA - radiusA) - (centreB + radiusB);
    const float highGap = (centreA + radiusA) - (centreB - radiusB);
    const float t0 = lowGap / speed;
    const float t1 = highGap / speed;

    float enter;
    float leave;
    if (highGap > 0.0f && lowGap < 0.0f)
    {
        // At zero speed the nonzero gaps divide to opposite infinities, so leave becomes +infinity
        // and the axis sets no end.
        enter = 0.0f;
        leave = std::max(t0, t1);
    }
    else
    {
        if (std::fabs(speed) < 1e-6f)
            return false;
        enter = std::min(t0, t1);
        leave = std::max(t0, t1);
    }
    if (enter < 0.0f || enter >= 1.0f)
        return false;

    first = std::max(first, enter);
    last = std::min(last, leave);
    return first <= last;
}

bool SweptOBBCollisionAlgorithm::CalculateTimeOfImpact(const Vector3& halfExtentsA, const Transform3& boxA,
                                                       const Vector3& motionA, const Vector3& halfExtentsB,
                                                       const Transform3& boxB, const Vector3& motionB, float& time)
{
    const Vector3 relativeMotion = motionB - motionA;
    float first = -FLT_MAX;
    float last = FLT_MAX;
    const Vector3 axesA[3] = {boxA.getCol0(), boxA.getCol1(), boxA.getCol2()};
    const Vector3 axesB[3] = {boxB.getCol0(), boxB.getCol1(), boxB.getCol2()};

    for (const Vector3& axis : axesA)
        if (!IntervalCollision(halfExtentsA, boxA, halfExtentsB, boxB, relativeMotion, axis, first, last))
            return false;
    for (const Vector3& axis : axesB)
        if (!IntervalCollision(halfExtentsA, boxA, halfExtentsB, boxB, relativeMotion, axis, first, last))
            return false;
    for (const Vector3& a : axesA)
        for (const Vector3& b : axesB)
            if (!IntervalCollision(halfExtentsA, boxA, halfExtentsB, boxB, relativeMotion, cross(a, b), first, last))
                return false;

    // Written only once every axis has passed; on false the caller's time keeps its value.
    time = first;
    return true;
}

} // namespace physics
} // namespace velmor
