#pragma once
// Decides once a frame which track pieces are drawn: from the piece under the camera it spreads
// along the route (each piece's path nodes' next and previous nodes) and hides every piece that
// lies too far away horizontally or wholly outside the view, with its scenery and its props.
// Pieces the spread never reaches are hidden too. The pieces left shown form the visible list,
// in the track's piece order, which the track layerer orders for drawing right after. Within a
// shown piece each scenery mesh is hidden by the same rule applied to its own box, so that a
// piece whose scenery comes in stretches draws only the stretches in view, each stretch in the
// detail its distance asks for; a road that comes in stretches (the parts of its mesh) draws
// only those in view too. A scenery mesh whose record says the ground hides it from the
// stretch of road the camera is over (behind a hill, round a bend) is hidden as well.
//
// A piece beyond the culling distance stops the spread; one inside it but out of view passes it
// on, so the road behind a hill or behind the camera does not cut off what lies beyond. A
// piece's visibility, scenery and props are touched only when its hidden mark changes.
//
// Main thread only; the spread's stack is shared by every culler so that a pass allocates
// nothing, which also means passes must not run at the same time.

#include "velmor/track/SceneryDetailComponent.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

namespace general {
namespace math {
class BoundingBox;
class CullingFrustum;
} // namespace math
} // namespace general

namespace velmor {
namespace track {

class TrackCuller
{
public:
    // Ignore planes that a box only grazes by less than this.
    static constexpr float kPlaneMargin = 0.05f;

    TrackCuller();
    ~TrackCuller();

    // Binds the culler and hides every piece until the first pass.
    void SetTrackComponent(const zo::componentsold::component_ptr<TrackComponent>& track);
    // One pass from the camera's world transform; without a current piece it starts from the
    // piece under the camera (or from every piece when none is under it). Undrawn, a pass marks
    // the pieces alone: their props' collision follows the marks, the scenery and road parts
    // only the picture.
    void Update(const Vectormath::Aos::Matrix4& cameraWorldTransform, const general::math::CullingFrustum& frustum,
                TrackPieceComponent* currentPiece = nullptr);
    // Whether to hide the piece: beyond the culling distance (tooFar) or wholly behind one plane
    // of the frustum. Only X and Z count for the distance; a box exactly at the distance stays.
    bool ShouldCull(const TrackPieceComponent* piece, const Vectormath::Aos::Vector3& cameraPosition,
                    const Vectormath::Aos::Vector3& unused, const general::math::CullingFrustum& frustum,
                    bool& tooFar) const;
    // The same rule for any box.
    static bool ShouldCull(const general::math::BoundingBox& box, const Vectormath::Aos::Vector3& cameraPosition,
                           const general::math::CullingFrustum& frustum, bool& tooFar);

    // How far the box is from the camera across the ground (X and Z), 0 from inside it.
    static float HorizontalDistance(const general::math::BoundingBox& box, const Vectormath::Aos::Vector3& cameraPosition);

    // "Track/Track Culling Distance" of the tuning record.
    static float GetCullingDistance();

    const korvstl::vector<zo::componentsold::component_ptr<TrackPieceComponent>>& GetVisiblePieces() const
    {
        return m_VisiblePieces;
    }
    const zo::componentsold::component_ptr<TrackComponent>& GetTrackComponent() const { return m_Track; }
    // Whether the frames are drawn (a race run with nothing drawn: false).
    void SetDrawn(bool drawn) { m_Drawn = drawn; }

    // Shows or hides a piece with its road, scenery and props; nothing when it already is.
    static void SetCulled(TrackPieceComponent& piece, bool culled);
    // Shows the scenery meshes of a shown piece whose boxes are in view, near enough and within
    // the distances each is drawn between (the full shapes near, a plainer copy far), and hides
    // the others; a mesh is touched only when that changes.
    // A mesh the ground hides from the camera's place on the road (view; the generator's table)
    // is hidden too.
    static void CullScenery(TrackPieceComponent& piece, const Vectormath::Aos::Vector3& cameraPosition,
                            const general::math::CullingFrustum& frustum, const RoadView& view = RoadView());
    // Where the camera is on the road: on the piece under it, along and across its centre line
    // and above it; not known without a piece.
    RoadView GetRoadView(const Vectormath::Aos::Vector3& cameraPosition, const TrackPieceComponent* piece) const;
    // Shows the parts of a shown piece's road (its stretches) whose boxes are in view and that
    // the ground does not hide from the road view, and hides the others; the piece's road mesh,
    // which stands for the piece, stays shown.
    static void CullRoad(TrackPieceComponent& piece, const Vectormath::Aos::Vector3& cameraPosition,
                         const general::math::CullingFrustum& frustum, const RoadView& view = RoadView());

private:
    zo::componentsold::component_ptr<TrackComponent> m_Track;
    korvstl::vector<zo::componentsold::component_ptr<TrackPieceComponent>> m_VisiblePieces;
    bool m_Drawn = true;
};

} // namespace track
} // namespace velmor
