#pragma once
// Where a moving actor (a car, a traffic car, the helicopter, a track-side prop) is on the
// track: its piece, path, path node and spline, its distance on the path and on the main path,
// its offset from the centre line and the way it faces. The owner drives it: from the actor's
// transform (cars every physics step) or from a coordinate on the current path (traffic,
// spawners). Off the track (no piece under the actor) it keeps its last path and distances and
// reports no piece. Added to actors by code; its records carry no keys. Main thread.

#include "velmor/track/TrackCarDirection.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/Component.h"
#include "zo/componentsold/Forward.h"

#include <Vectormath/Aos.h>

namespace velmor {
namespace track {

class TrackPositionComponent : public zo::componentsold::Component
{
public:
    TrackPositionComponent();
    ~TrackPositionComponent() override;

    ZO_COMPONENT(TrackPositionComponent);
    // Takes the actor's transform component; none is added.
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;

    // Everything from the actor's world position. Without a track nothing changes.
    void UpdateFromTransformComponent();
    // The place at a coordinate on the current path; the coordinate is kept as given, the
    // point is evaluated where the path puts it (wrapped on a circuit).
    void UpdateFromSplineCoordinate(const TrackSplineCoordinate& coordinate);

    float GetLocalPathDistance() const { return m_LocalPathCoordinate.distance; }
    // The current path's main-path distance of the local path distance; the local distance
    // itself before any path is known.
    float GetMainPathDistance() const;
    float GetSplineDistance() const { return m_SplinePoint.coordinate.distance; }
    float GetSplineOffset() const { return m_SplinePoint.coordinate.lateralOffset; }
    // Forward when the actor's forward axis (its -Z) points along the spline tangent in the
    // horizontal plane, else (perpendicular included) Reverse.
    TrackCarDirection::CarDirection GetDirection() const;

    // Set by the owner (the drivers, when their track is set).
    zo::componentsold::component_ptr<TrackComponent> track;
    // Set when a track-side prop is activated: its actor may lie off the track.
    bool OffTrackExpected = false;

    const Vectormath::Aos::Vector3& GetWorldPosition() const { return m_WorldPosition; }
    TrackPieceComponent* GetTrackPiece() const { return m_Piece; }
    const TrackSplineCoordinate& GetLocalPathCoordinate() const { return m_LocalPathCoordinate; }
    int32_t GetPathNodeIndex() const { return m_PathNodeIndex; }
    const zo::componentsold::component_ptr<PathComponent>& GetPath() const { return m_Path; }
    const zo::componentsold::component_ptr<PathNodeComponent>& GetPathNode() const { return m_PathNode; }
    const TrackSplinePointInfo& GetSplinePoint() const { return m_SplinePoint; }
    // The path, for the police respawner that puts a car on another's path.
    void SetPath(const zo::componentsold::component_ptr<PathComponent>& path) { m_Path = path; }

private:
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Transform;
    Vectormath::Aos::Vector3 m_WorldPosition{0.0f, 0.0f, 0.0f};
    TrackPieceComponent* m_Piece = nullptr; // lives with the track's scene
    TrackSplineCoordinate m_LocalPathCoordinate;
    int32_t m_PathNodeIndex = 0;
    zo::componentsold::component_ptr<PathComponent> m_Path;
    zo::componentsold::component_ptr<PathNodeComponent> m_PathNode;
    TrackSplinePointInfo m_SplinePoint;
};

} // namespace track
} // namespace velmor
