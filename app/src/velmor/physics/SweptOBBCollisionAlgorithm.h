#pragma once
// The swept oriented-box test: two boxes, each moving in a straight line without turning over
// one unit of time, tested on the fifteen separating axes (three of each box, nine cross
// products). The integrator uses it to hold fast cars at their impact time; the AI's lane
// choice uses it to look ahead.

#include <Vectormath/Aos.h>

namespace velmor {
namespace physics {

class SweptOBBCollisionAlgorithm
{
public:
    // True when the boxes overlap at some time in [0, 1) of their motions; time is then the
    // first such time (0 when they overlap at the start). Half extents are along the boxes'
    // own axes, the transforms place their centres.
    static bool CalculateTimeOfImpact(const Vectormath::Aos::Vector3& halfExtentsA, const Vectormath::Aos::Transform3& boxA,
                                      const Vectormath::Aos::Vector3& motionA, const Vectormath::Aos::Vector3& halfExtentsB,
                                      const Vectormath::Aos::Transform3& boxB, const Vectormath::Aos::Vector3& motionB,
                                      float& time);

    // One axis: narrows [first, last] to the times the projections overlap along it; false
    // when they never do within [0, 1). Nearly null axes (crossed parallel edges) pass.
    static bool IntervalCollision(const Vectormath::Aos::Vector3& halfExtentsA, const Vectormath::Aos::Transform3& boxA,
                                  const Vectormath::Aos::Vector3& halfExtentsB, const Vectormath::Aos::Transform3& boxB,
                                  const Vectormath::Aos::Vector3& relativeMotion, const Vectormath::Aos::Vector3& axis,
                                  float& first, float& last);
};

} // namespace physics
} // namespace velmor
