#pragma once
// A car's driving direction relative to the track.

namespace velmor {
namespace track {
namespace TrackCarDirection {

enum CarDirection
{
    Forward = 1, // along the track: path distance increasing
    Reverse = 2, // against it
};

} // namespace TrackCarDirection
} // namespace track
} // namespace velmor
