#pragma once
// The six clipping planes of a combined projection-and-view matrix, in the order near, far,
// left, right, top, bottom; each (a, b, c, d) with (a, b, c) of length 1 and a point inside
// where a x + b y + c z + d >= 0.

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

// A box by its minimum corner L and maximum corner U.
class BoundingBox
{
public:
    BoundingBox() = default;
    BoundingBox(const Vectormath::Aos::Vector3& minimum, const Vectormath::Aos::Vector3& maximum)
        : L(minimum), U(maximum)
    {
    }

    // Appends the eight corners, each (x, y, z, 1) times the matrix without dividing by w, in
    // the order (L.x, L.y, L.z), (L.x, U.y, L.z), (U.x, U.y, L.z), (U.x, L.y, L.z), then the same
    // four at U.z.
    template <class Vector>
    void GetCornerPositions(const Vectormath::Aos::Matrix4& transform, Vector& out) const
    {
        const float zs[2] = {L.getZ(), U.getZ()};
        for (float z : zs)
        {
            const float corners[4][2] = {{L.getX(), L.getY()}, {L.getX(), U.getY()}, {U.getX(), U.getY()}, {U.getX(), L.getY()}};
            for (const auto& c : corners)
            {
                const Vectormath::Aos::Vector4 p = transform * Vectormath::Aos::Vector4(c[0], c[1], z, 1.0f);
                out.push_back(Vectormath::Aos::Vector3(p.getX(), p.getY(), p.getZ()));
            }
        }
    }

    Vectormath::Aos::Vector3 L;
    Vectormath::Aos::Vector3 U;
};

} // namespace math
} // namespace general
