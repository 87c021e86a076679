#pragma once
// A place relative to a road's centre line: the distance along it and the signed horizontal
// offset from it, positive on the side of the normal (-tangent.z, 0, tangent.x), which is the
// right-hand side when facing along the tangent. A spline reads the distance from its first
// node; a path reads it in its own numbering.

namespace velmor {
namespace track {

struct TrackSplineCoordinate
{
    TrackSplineCoordinate() = default;
    TrackSplineCoordinate(float distance, float lateralOffset) : distance(distance), lateralOffset(lateralOffset) {}

    float distance = 0.0f;
    float lateralOffset = 0.0f;
};

} // namespace track
} // namespace velmor
