/*
 * Hides and shows track pieces, and the scenery meshes and road parts within them, by testing
 * their boxes against a distance and a view frustum. SetTrackComponent must come first, as Update
 * returns at once without a track. Update then runs two stages: a spread over neighbouring pieces
 * that sets each reached piece's mark through SetCulled, and a walk over the whole piece list that
 * hides the unreached, refines the shown with CullScenery and CullRoad, and rebuilds the visible
 * list. The culled and visited marks live on the pieces themselves, so cullers bound to the same
 * track share them.
 */
#include "velmor/track/TrackCuller.h"

#include "general/math/CullingFrustum.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"

#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Submesh.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace track {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;
using zo::componentsold::component_ptr;

namespace {

// The spread's stack, kept between passes for its storage.
korvstl::vector<TrackPieceComponent*>& OpenList()
{
    static korvstl::vector<TrackPieceComponent*> openList;
    return openList;
}

// A piece may be pushed twice, or push itself through a node of its own; Update drops the repeats
// when it pops them.
void PushNeighbours(const PathNodeComponent::NodeList& nodes, korvstl::vector<TrackPieceComponent*>& openList)
{
    for (const auto& node : nodes)
        if (node && node->ParentTrackPiece)
            openList.push_back(node->ParentTrackPiece.get());
}

} // namespace

TrackCuller::TrackCuller() = default;
TrackCuller::~TrackCuller() = default;

float TrackCuller::GetCullingDistance()
{
    return debug::Tweaks::GetInstance()->TrackTrackCullingDistance;
}

void TrackCuller::SetCulled(TrackPieceComponent& piece, bool culled)
{
    if (piece.culled == culled)
        return;
    // Written before the props are updated, because their collision follows this mark.
    piece.culled = culled;
    if (piece.GetMesh())
        piece.GetMesh()->SetVisible(!culled);
    if (piece.GetSceneryGroup())
        piece.GetSceneryGroup()->SetVisible(!culled);
    piece.UpdateTrackCollidableVisibilties();
}

void TrackCuller::SetTrackComponent(const component_ptr<TrackComponent>& track)
{
    m_Track = track;
    m_VisiblePieces.clear();
    if (!m_Track)
        return;
    for (const auto& piece : m_Track->GetTrackPieces())
    {
        if (!piece)
            continue;
        // Hidden whatever its mark said, so that the first pass starts from a known state.
        piece->culled = false;
        SetCulled(*piece, true);
    }
}

bool TrackCuller::ShouldCull(const TrackPieceComponent* piece, const Vector3& p, const Vector3&,
                             const general::math::CullingFrustum& frustum, bool& tooFar) const
{
    return ShouldCull(piece->GetVisibleBounds(), p, frustum, tooFar);
}

float TrackCuller::HorizontalDistance(const general::math::BoundingBox& box, const Vector3& p)
{
    const Vector3 low = box.centre - box.halfExtents;
    const Vector3 high = box.centre + box.halfExtents;
    // On each axis at most one of the two differences is positive, and between the faces neither
    // is, so the clamp gives 0. With a box from 8 to 12 in X and -3 to 3 in Z and the camera at X
    // 5, Z 7, dx is 3, dz is 4 and the distance 5, whatever the heights.
    const float dx = std::max(0.0f, std::max(low.getX() - p.getX(), p.getX() - high.getX()));
    const float dz = std::max(0.0f, std::max(low.getZ() - p.getZ(), p.getZ() - high.getZ()));
    return std::sqrt(dx * dx + dz * dz);
}

bool TrackCuller::ShouldCull(const general::math::BoundingBox& box, const Vector3& p,
                             const general::math::CullingFrustum& frustum, bool& tooFar)
{
    const Vector3 low = box.centre - box.halfExtents;
    const Vector3 high = box.centre + box.halfExtents;
    const float dx = std::max(0.0f, std::max(low.getX() - p.getX(), p.getX() - high.getX()));
    const float dz = std::max(0.0f, std::max(low.getZ() - p.getZ(), p.getZ() - high.getZ()));
    const float distance = GetCullingDistance();
    // Squares are compared to spare the root. At a culling distance of 100, dx 60 and dz 80 give
    // 10000 against 10000, so the box goes on to the plane test.
    if (dx * dx + dz * dz > distance * distance)
    {
        tooFar = true;
        return true;
    }
    tooFar = false;
    for (const Vector4& plane : frustum.planes)
    {
        // Picks the box corner farthest along the plane's normal; if even that one lies behind the
        // plane, the whole box does. For the plane (1, 0, 0, -10) a high X of 9.97 gives -0.03 and
        // passes within the margin of 0.05, while 9.9 gives -0.1 and hides the box.
        const Vector3 corner(plane.getX() >= 0.0f ? high.getX() : low.getX(),
                             plane.getY() >= 0.0f ? high.getY() : low.getY(),
                             plane.getZ() >= 0.0f ? high.getZ() : low.getZ());
        if (dot(plane.getXYZ(), corner) + plane.getW() < -kPlaneMargin)
            return true;
    }
    return false;
}

RoadView TrackCuller::GetRoadView(const Vector3& p, const TrackPieceComponent* piece) const
{
    RoadView view;
    if (!piece || !m_Track)
        return view;
    const auto& pieces = m_Track->GetTrackPieces();
    // The index counts empty entries too, so it is the piece's place in the track's own list; a
    // piece that is not in the list leaves the view as default-built.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].get() == piece)
        {
            const TrackSplinePointInfo info = piece->CalculateSplinePointInfo(p);
            view.known = true;
            view.piece = int(i);
            view.along = info.coordinate.distance;
            view.across = info.coordinate.lateralOffset;
            view.height = p.getY() - info.splinePosition.getY();
            break;
        }
    return view;
}

void TrackCuller::CullScenery(TrackPieceComponent& piece, const Vector3& p,
                              const general::math::CullingFrustum& frustum, const RoadView& view)
{
    const TrackPieceComponent::MeshList& meshes = piece.GetSceneryMeshes();
    const korvstl::vector<general::math::BoundingBox>& boxes = piece.GetSceneryBounds();
    const korvstl::vector<TrackPieceComponent::DrawnBetween>& distances = piece.GetSceneryDistances();
    // The three lists run in step, and the loop ends with the shortest: a mesh without a box or a
    // distance record keeps its visibility.
    for (size_t i = 0; i < meshes.size() && i < boxes.size() && i < distances.size(); ++i)
    {
        if (!meshes[i])
            continue;
        bool tooFar = false;
        const bool shown = distances[i].Shows(HorizontalDistance(boxes[i], p)) &&
                           !ShouldCull(boxes[i], p, frustum, tooFar) &&
                           !(distances[i].detail && distances[i].detail->IsHiddenFrom(view));
        if (meshes[i]->IsVisible() != shown)
            meshes[i]->SetVisible(shown);
    }
}

void TrackCuller::CullRoad(TrackPieceComponent& piece, const Vector3& p, const general::math::CullingFrustum& frustum,
                           const RoadView& view)
{
    const korvstl::vector<general::math::BoundingBox>& boxes = piece.GetRoadPartBounds();
    const korvstl::vector<TrackPieceComponent::DrawnBetween>& distances = piece.GetRoadPartDistances();
    ::m3g::Mesh* road = piece.GetMesh() ? piece.GetMesh()->GetMesh() : nullptr;
    if (!road || boxes.empty())
        return;
    for (int i = 0; i < road->GetSubmeshCount() && size_t(i) < boxes.size(); ++i)
    {
        // A stretch as laid near the camera, its coarser copy beyond; neither behind the ground.
        bool tooFar = false;
        // Unlike scenery, a part without a distance record is still handled: it is shown at any
        // distance that ShouldCull allows.
        const TrackPieceComponent::DrawnBetween* band = size_t(i) < distances.size() ? &distances[size_t(i)] : nullptr;
        const bool shown = (!band || band->Shows(HorizontalDistance(boxes[size_t(i)], p))) &&
                           !ShouldCull(boxes[size_t(i)], p, frustum, tooFar) &&
                           !(band && band->detail && band->detail->IsPartHiddenFrom(size_t(i), view));
        if (::m3g::Submesh* part = road->GetSubmesh(i))
            part->SetVisible(shown);
    }
}

void TrackCuller::Update(const Matrix4& cameraWorldTransform, const general::math::CullingFrustum& frustum,
                         TrackPieceComponent* currentPiece)
{
    if (!m_Track)
        return;
    const Vector3 p = cameraWorldTransform.getTranslation();
    const auto& pieces = m_Track->GetTrackPieces();
    for (const auto& piece : pieces)
        if (piece)
            piece->visited = false;

    korvstl::vector<TrackPieceComponent*>& openList = OpenList();
    openList.clear();
    TrackPieceComponent* start = currentPiece;
    if (!start)
        m_Track->GetTrackPieceComponent(p, start);
    // With no start piece every piece is seeded, so none depends on a neighbour to be tested.
    if (start)
        openList.push_back(start);
    else
        for (const auto& piece : pieces)
            if (piece)
                openList.push_back(piece.get());

    while (!openList.empty())
    {
        // The order of visits does not affect the outcome, as a piece's verdict rests on its own
        // box and not on the way by which it was reached.
        TrackPieceComponent* piece = openList.back();
        openList.pop_back();
        if (piece->visited)
            continue;
        bool tooFar = false;
        SetCulled(*piece, ShouldCull(piece, p, p, frustum, tooFar));
        if (!tooFar)
            for (const auto& node : piece->GetPathNodes())
            {
                if (!node)
                    continue;
                PushNeighbours(node->AllNextPathNodes, openList);
                PushNeighbours(node->AllPreviousPathNodes, openList);
            }
        piece->visited = true;
    }

    const RoadView view = m_Drawn ? GetRoadView(p, start) : RoadView();
    m_VisiblePieces.clear();
    for (const auto& piece : pieces)
    {
        if (!piece)
            continue;
        // Must come before the test below: an unreached piece may still carry the shown mark of
        // the pass before.
        if (!piece->visited)
            SetCulled(*piece, true);
        if (!piece->culled)
        {
            if (m_Drawn)
            {
                // Refreshed in the same pass that shows the piece, because the meshes of a hidden
                // piece keep whatever visibility they last had.
                CullScenery(*piece, p, frustum, view);
                CullRoad(*piece, p, frustum, view);
            }
            m_VisiblePieces.push_back(piece);
        }
    }
}

} // namespace track
} // namespace velmor
