#pragma once
// The six clipping planes of a combined projection-and-view matrix, in the order near, far,
// left, right, top, bottom; each (a, b, c, d) with (a, b, c) of length 1 and a point inside
// where a x + b y + c z + d >= 0.

#include "general/math/BoundingBox.h"

#include <Vectormath/Matrix4.h>

namespace general {
namespace math {

class CullingFrustum
{
public:
    enum Plane
    {
        Near = 0,
        Far,
        Left,
        Right,
        Top,
        Bottom,
        PlaneCount
    };

    explicit CullingFrustum(const Vectormath::Aos::Matrix4& viewProjection);

    const Vectormath::Aos::Vector4& GetPlane(int plane) const { return planes[plane]; }

    Vectormath::Aos::Vector4 planes[PlaneCount];
};

} // namespace math
} // namespace general
