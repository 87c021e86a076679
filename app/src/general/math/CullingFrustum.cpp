/*
 * Derives clipping planes from a matrix by adding and subtracting its rows: clip space keeps -w <=
 * x, y, z <= w, so a bound such as w + z >= 0 is already a plane equation in the matrix's input
 * space.
 */
#include "general/math/CullingFrustum.h"

#include <cmath>

namespace general {
namespace math {

using Vectormath::Aos::Vector4;

namespace {

// getElem takes the column first, so this gathers one row across four columns.
Vector4 Row(const Vectormath::Aos::Matrix4& m, int row)
{
    return Vector4(m.getElem(0, row), m.getElem(1, row), m.getElem(2, row), m.getElem(3, row));
}

// d is scaled along with the normal, which makes the plane equation yield a true distance.
Vector4 Normalised(const Vector4& plane)
{
    const float length = std::sqrt(plane.getX() * plane.getX() + plane.getY() * plane.getY() + plane.getZ() * plane.getZ());
    return plane * (1.0f / length);
}

} // namespace

CullingFrustum::CullingFrustum(const Vectormath::Aos::Matrix4& m)
{
    const Vector4 x = Row(m, 0);
    const Vector4 y = Row(m, 1);
    const Vector4 z = Row(m, 2);
    const Vector4 w = Row(m, 3);
    planes[Near] = Normalised(w + z);
    planes[Far] = Normalised(w - z);
    planes[Left] = Normalised(w + x);
    planes[Right] = Normalised(w - x);
    planes[Top] = Normalised(w - y);
    planes[Bottom] = Normalised(w + y);
}

} // namespace math
} // namespace general
