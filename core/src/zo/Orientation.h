#pragma once
// How the screen is turned: the logical (screen) size and the rotation, with the transform
// that takes raw touch coordinates to screen coordinates.
//
// Rotations are 0, 90, 180 and -90 degrees; any other value counts as 0 for the size and the
// transform. The transform is evaluated in single precision from the angle in radians, so an
// exact result may come out one lower after truncation (50 as 49): touch code must not rely
// on exact edges.

#include <Vectormath/Aos.h>

#include <memory>

namespace zo {

// The renderer reads the rotation directly, so the fields are open; only the constructor
// sets them.
struct Orientation
{
    // width and height: the untransformed (device) size.
    Orientation(int width, int height, int rotation);

    // Landscape as it is; a portrait or square size turned by 90 degrees.
    static std::shared_ptr<Orientation> GetLandscapeLeft(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRotation() const { return m_Rotation; }
    // The device size back from the logical one; 0 for a rotation outside the four.
    int GetUntransformedWidth() const;
    int GetUntransformedHeight() const;
    const Vectormath::Aos::Matrix4& GetTransform() const { return m_Transform; }

    // Raw to screen coordinates, truncated toward zero.
    void Transform(int& x, int& y) const;

    Vectormath::Aos::Matrix4 m_Transform;
    int m_Width;
    int m_Height;
    int m_Rotation;
};

} // namespace zo
