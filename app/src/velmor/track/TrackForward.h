#pragma once
// The track's names that a header only points at or passes by reference (the track, its pieces,
// paths and fixed positions, a car's track position, the track's scene), declared once here so
// that a header needs no block of its own.

namespace velmor {
namespace track {
class PathComponent;
class PathNodeComponent;
class TrackComponent;
class TrackFixedPositionComponent;
class TrackPieceComponent;
class TrackPositionComponent;
class TrackScene;
} // namespace track
} // namespace velmor
