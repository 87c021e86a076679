#pragma once
// What a ray test against the ground mesh found: where along the ray, the point and the
// normal (facing the side the ray came from), the mesh part and triangle, and the part's
// surface. A wheel prepares its record (part and triangle -1, material none) before the test;
// a miss leaves it as it was.

#include "velmor/physics/GroundMaterial.h"

#include <Vectormath/Aos.h>

#include <cstdint>

namespace velmor {
namespace physics {

class RaycastResult
{
public:
    RaycastResult() = default;
    // The distance is the ray's full length times the fraction; material none, on-road.
    RaycastResult(const Vectormath::Aos::Vector3& start, const Vectormath::Aos::Vector3& end, float fraction,
                  const Vectormath::Aos::Vector3& point, const Vectormath::Aos::Vector3& normal, int32_t part,
                  int32_t triangle)
        : hitFraction(fraction), distance(length(end - start) * fraction), hitPoint(point), hitNormal(normal),
          partIndex(part), triangleIndex(triangle)
    {
    }

    float hitFraction = 1.0f;
    float distance = 0.0f;
    Vectormath::Aos::Vector3 hitPoint{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 hitNormal{0.0f, 0.0f, 0.0f};
    int32_t partIndex = -1;
    int32_t triangleIndex = -1;
    GroundMaterial groundMaterial = GroundMaterialNone;
    GroundMaterialType groundMaterialType = GroundMaterialTypeOnRoad;
};

} // namespace physics
} // namespace velmor
