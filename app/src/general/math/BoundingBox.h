#pragma once
// An axis-aligned box given four ways at once: centre and half extents, minimum and maximum
// corner. Whoever fills it keeps the four in step; the physics' continuous-collision box may
// hold a negative half extent where its colliders do not overlap vertically.

#include <Vectormath/Aos.h>

namespace general {
namespace math {

class BoundingBox
{
public:
    BoundingBox() = default;
    // From the two corners; the centre and half extents follow.
    BoundingBox(const Vectormath::Aos::Vector3& minimum, const Vectormath::Aos::Vector3& maximum)
        : centre((minimum + maximum) * 0.5f), halfExtents((maximum - minimum) * 0.5f), minimum(minimum), maximum(maximum)
    {
    }
    BoundingBox(const Vectormath::Aos::Vector3& centre, const Vectormath::Aos::Vector3& halfExtents,
                const Vectormath::Aos::Vector3& minimum, const Vectormath::Aos::Vector3& maximum)
        : centre(centre), halfExtents(halfExtents), minimum(minimum), maximum(maximum)
    {
    }

    // Appends the eight corners transformed by the matrix: (min x, min y, min z),
    // (min x, max y, min z), (max x, max y, min z), (max x, min y, min z), then the same four
    // at max z.
    template <class Vector>
    void GetCornerPositions(const Vectormath::Aos::Matrix4& transform, Vector& out) const
    {
        for (float z : {minimum.getZ(), maximum.getZ()})
        {
            const Vectormath::Aos::Vector3 face[4] = {
                Vectormath::Aos::Vector3(minimum.getX(), minimum.getY(), z),
                Vectormath::Aos::Vector3(minimum.getX(), maximum.getY(), z),
                Vectormath::Aos::Vector3(maximum.getX(), maximum.getY(), z),
                Vectormath::Aos::Vector3(maximum.getX(), minimum.getY(), z)};
            for (const Vectormath::Aos::Vector3& corner : face)
                out.push_back((transform * Vectormath::Aos::Point3(corner)).getXYZ());
        }
    }

    Vectormath::Aos::Vector3 centre{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 halfExtents{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 minimum{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 maximum{0.0f, 0.0f, 0.0f};
};

} // namespace math
} // namespace general
