/*
 * Produces the transformed corners of a box from minimum and maximum alone; centre and halfExtents
 * are not read.
 */
#include "general/math/BoundingBox.h"

namespace general {
namespace math {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

void BoundingBox::GetCornerPositions(const Matrix4& transform, korvstl::vector<Vector3>& out) const
{
    for (float z : {minimum.getZ(), maximum.getZ()})
    {
        const Vector3 face[4] = {Vector3(minimum.getX(), minimum.getY(), z), Vector3(minimum.getX(), maximum.getY(), z),
                                 Vector3(maximum.getX(), maximum.getY(), z), Vector3(maximum.getX(), minimum.getY(), z)};
        // Point3 makes the matrix's translation apply, which a Vector3 would ignore; w is dropped
        // without a divide.
        for (const Vector3& corner : face)
            out.push_back(Vector3((transform * Point3(corner)).getXYZ()));
    }
}

} // namespace math
} // namespace general
