/*
 * Turns a device size and a rotation into a logical size and a matrix, once, in the constructor.
 * Transform then applies that matrix to touch points, and the untransformed getters undo the swap
 * of sides that a quarter turn made. The size, rotation and matrix belong together, so changing
 * one field alone would break the agreement.
 */
#include "zo/Orientation.h"

namespace zo {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Screen = translation * rotation by -rotation degrees: a device turned by 90 shows raw x
// growing downward on screen.
Matrix4 MakeTransform(float angleDegrees, float tx, float ty)
{
    return Matrix4::translation(Vector3(tx, ty, 0.0f)) * Matrix4::rotationZ(angleDegrees * kPi / 180.0f);
}

} // namespace

Orientation::Orientation(int width, int height, int rotation)
    : m_Transform(Matrix4::identity()), m_Width(width), m_Height(height), m_Rotation(rotation)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    switch (rotation)
    {
    case 90:
        m_Width = height;
        m_Height = width;
        // Up to rounding, raw (x, y) becomes (y, w - x): on a 100 by 50 device, (10, 20) goes to
        // (20, 90). The translation by w brings the turned points back to positive values.
        m_Transform = MakeTransform(-90.0f, 0.0f, w);
        break;
    case 180:
        m_Transform = MakeTransform(-180.0f, w, h);
        break;
    case -90:
        m_Width = height;
        m_Height = width;
        // The opposite turn gives (h - y, x): on the same 100 by 50 device, (10, 20) goes to (30,
        // 10).
        m_Transform = MakeTransform(90.0f, h, 0.0f);
        break;
    default:
        break;
    }
}

std::shared_ptr<Orientation> Orientation::GetLandscapeLeft(int width, int height)
{
    // A size of 50 by 100 is turned and reports 100 by 50; 100 by 50 stays as it is.
    if (height < width)
        return std::make_shared<Orientation>(width, height, 0);
    return std::make_shared<Orientation>(width, height, 90);
}

int Orientation::GetUntransformedWidth() const
{
    switch (m_Rotation)
    {
    case 0:
    case 180: return m_Width;
    case 90:
    case -90: return m_Height;
    default: return 0;
    }
}

int Orientation::GetUntransformedHeight() const
{
    switch (m_Rotation)
    {
    case 0:
    case 180: return m_Height;
    case 90:
    case -90: return m_Width;
    default: return 0;
    }
}

void Orientation::Transform(int& x, int& y) const
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const Matrix4& m = m_Transform;
    // Separate products and sums, in this order, as the touch path has always computed them.
    float sx = m.getElem(0, 0) * fx;
    // getElem takes the column first, so (1, 0) is the share of y in the screen x, and column 3
    // holds the translation.
    sx = sx + m.getElem(1, 0) * fy;
    sx = sx + m.getElem(2, 0) * 0.0f;
    sx = sx + m.getElem(3, 0);
    float sy = m.getElem(0, 1) * fx;
    sy = sy + m.getElem(1, 1) * fy;
    sy = sy + m.getElem(2, 1) * 0.0f;
    sy = sy + m.getElem(3, 1);
    x = static_cast<int>(sx);
    y = static_cast<int>(sy);
}

} // namespace zo
