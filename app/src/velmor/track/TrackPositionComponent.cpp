/*
 * Keeps an actor's place on the track up to date from either end: from its world position through
 * piece and spline to a path distance, or from a path coordinate to a point and the piece beneath
 * it. Both updates write the same spline point, piece, path node and local coordinate, and the
 * getters report whatever the last one left. The coordinate route needs a path already set, by
 * SetPath or by an earlier update from the transform.
 */
#include "velmor/track/TrackPositionComponent.h"

#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <cmath>

namespace velmor {
namespace track {

using Vectormath::Aos::Vector3;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::transforms::TransformComponent;

namespace {

// The vector's direction in the horizontal plane; false when it has none there.
bool Horizontal(const Vector3& v, float& x, float& z)
{
    const float length = std::sqrt(v.getX() * v.getX() + v.getZ() * v.getZ());
    // Written as a negation so that a NaN length is refused along with zero, before the divisions.
    // A vector (3, 7, 4) has length 5 here and gives 0.6 and 0.8.
    if (!(length > 0.0f))
        return false;
    x = v.getX() / length;
    z = v.getZ() / length;
    return true;
}

} // namespace

TrackPositionComponent::TrackPositionComponent() = default;

TrackPositionComponent::~TrackPositionComponent() = default;

ZO_COMPONENT_TYPE(TrackPositionComponent, Component, {});

void TrackPositionComponent::AddRequiredComponents(zo::componentsold::Actor& actor)
{
    // Both UpdateFromTransformComponent and GetDirection depend on this pointer and test it before
    // use.
    m_Transform = component_ptr<TransformComponent>(actor.GetComponent(TransformComponent::Type()));
}

void TrackPositionComponent::UpdateFromTransformComponent()
{
    if (!track)
        return;
    // Cleared before anything can fail, so each return below that finds no piece reports none,
    // while the path and distances stay from the last success.
    m_Piece = nullptr;
    if (!m_Transform)
        return;
    m_WorldPosition = m_Transform->GetWorldTransform().getTranslation();
    TrackPieceComponent* piece = nullptr;
    if (!track->GetTrackPieceComponent(m_WorldPosition, piece))
        return;
    m_Piece = piece;
    int index = 0;
    m_SplinePoint = piece->CalculateSplinePointInfo(m_WorldPosition, index);
    m_PathNodeIndex = index;
    const auto& nodes = piece->GetPathNodes();
    const component_ptr<PathNodeComponent> node =
        index >= 0 && static_cast<size_t>(index) < nodes.size() ? nodes[static_cast<size_t>(index)] : component_ptr<PathNodeComponent>();
    // Without a usable node the piece and spline point are already the new ones, but the path,
    // path node and local coordinate keep their earlier values.
    if (!node || !node->ParentSpline)
        return;
    m_PathNode = node;
    m_Path = node->ParentPath;
    // The spline counts from its own start, the path from the path's start. A point 12 along a
    // spline that begins at 340 is at 352; the sideways offset carries over unchanged.
    m_LocalPathCoordinate = TrackSplineCoordinate(m_SplinePoint.coordinate.distance + node->ParentSpline->GetStartDistance(),
                                                  m_SplinePoint.coordinate.lateralOffset);
}

void TrackPositionComponent::UpdateFromSplineCoordinate(const TrackSplineCoordinate& coordinate)
{
    // Stored before the path check, so without a path the distance is still remembered and
    // GetMainPathDistance returns it as it is.
    m_LocalPathCoordinate = coordinate;
    if (!m_Path)
        return;
    m_SplinePoint = m_Path->GetSplinePointInfo(coordinate);
    if (track)
    {
        TrackPieceComponent* piece = nullptr;
        // The piece is looked up under the evaluated point, not under the actor, whose transform
        // this route neither reads nor moves. m_WorldPosition and m_PathNodeIndex also keep their
        // earlier values.
        m_Piece = track->GetTrackPieceComponent(m_SplinePoint.position, piece) ? piece : nullptr;
    }
    m_PathNode = m_Path->GetNearestPathNode(coordinate.distance);
}

float TrackPositionComponent::GetMainPathDistance() const
{
    return m_Path ? m_Path->MapCurrentPathToMainPath(m_LocalPathCoordinate.distance) : m_LocalPathCoordinate.distance;
}

TrackCarDirection::CarDirection TrackPositionComponent::GetDirection() const
{
    if (!m_Transform)
        return TrackCarDirection::Reverse;
    // Column 2 is the actor's +Z axis, which points backwards, so it is negated below to get the
    // forward axis.
    const Vector3 back = m_Transform->GetWorldTransform().getCol2().getXYZ();
    float fx = 0.0f, fz = 0.0f, tx = 0.0f, tz = 0.0f;
    if (!Horizontal(-back, fx, fz) || !Horizontal(m_SplinePoint.tangent, tx, tz))
        return TrackCarDirection::Reverse;
    // Both directions are unit length, so this is the cosine of the angle between them. Forward
    // (0, -1) against tangent (0.6, -0.8) gives 0.8, hence Forward; a right angle gives 0, hence
    // Reverse.
    return fx * tx + fz * tz > 0.0f ? TrackCarDirection::Forward : TrackCarDirection::Reverse;
}

} // namespace track
} // namespace velmor
