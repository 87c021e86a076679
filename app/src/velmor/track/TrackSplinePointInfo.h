#pragma once
// One evaluated place on a track spline: its coordinate, the point, the centre line's unit
// tangent and horizontal normal there, the centre-line point itself and the four widths (the
// drivable road's and the whole surface's left and right limits as lateral offsets). The
// all-zero value is what track-level lookups give when they find nothing.

#include "velmor/track/TrackSplineCoordinate.h"

#include <Vectormath/Aos.h>

namespace velmor {
namespace track {

struct TrackSplinePointInfo
{
    TrackSplinePointInfo() = default;
    // The normal is derived from the tangent, not renormalised: its length is the tangent's
    // horizontal length.
    TrackSplinePointInfo(const TrackSplineCoordinate& coordinate, const Vectormath::Aos::Vector3& position,
                         const Vectormath::Aos::Vector3& tangent, const Vectormath::Aos::Vector3& splinePosition,
                         float cornerRadius, float minimumRoadWidth, float maximumRoadWidth, float minimumTrackWidth,
                         float maximumTrackWidth)
        : coordinate(coordinate), cornerRadius(cornerRadius), position(position), tangent(tangent),
          normal(-tangent.getZ(), 0.0f, tangent.getX()), splinePosition(splinePosition),
          minimumRoadWidth(minimumRoadWidth), maximumRoadWidth(maximumRoadWidth), minimumTrackWidth(minimumTrackWidth),
          maximumTrackWidth(maximumTrackWidth)
    {
    }

    TrackSplineCoordinate coordinate;
    float cornerRadius = 0.0f; // of the first node of the evaluated segment
    Vectormath::Aos::Vector3 position{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 tangent{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 normal{0.0f, 0.0f, 0.0f};
    Vectormath::Aos::Vector3 splinePosition{0.0f, 0.0f, 0.0f}; // lateral offset 0
    float minimumRoadWidth = 0.0f;
    float maximumRoadWidth = 0.0f;
    float minimumTrackWidth = 0.0f;
    float maximumTrackWidth = 0.0f;
};

} // namespace track
} // namespace velmor
