#pragma once
// An axis-aligned box given four ways at once: centre and half extents, minimum and maximum
// corner. Whoever fills it keeps the four in step; the physics' continuous-collision box may
// hold a negative half extent where its colliders do not overlap vertically.

#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

namespace general {
namespace math {

class BoundingBox
{
public:
    // Appends the eight corners transformed by the matrix: (min x, min y, min z),
    // (min x, max y, min z), (max x, max y, min z), (max x, min y, min z), then the same four
    // at max z.
    void GetCornerPositions(const Vectormath::Aos::Matrix4& transform, korvstl::vector<Vectormath::Aos::Vector3>& out) const;

    Vectormath::Aos::Vector3 centre{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 halfExtents{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 minimum{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 maximum{0.0f, 0.0f, 0.0f};
};

} // namespace math
} // namespace general
