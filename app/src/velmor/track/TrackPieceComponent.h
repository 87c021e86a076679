#pragma once
// One piece of a track: its road mesh, its scenery group, its splines and path nodes, the
// collidable props standing on it, its ground collision mesh, its height map and two boxes:
// the data box ("MinBounds"/"MaxBounds", X and Z rounded to whole units) that the track's piece
// index uses, and the visible box (the world bounds of its meshes once its visibility tag is
// applied) that the culler uses. The culler shows and hides whole pieces, and within a shown
// piece each scenery mesh and each part of a road that comes in parts (its stretches) by its own
// box.
//
// Environment variants change a piece through its visibility tag: child actors named "track_..."
// hold alternative road meshes (one child actor with the mesh), children named "scen_..."
// alternative scenery groups; a child belongs to tag T when its name ends with T and exactly
// one more character. Applying the tag keeps the matching alternatives and drops the others'
// meshes.
//
// Unresolved references stay empty in the lists and every walk over them skips them. Loaded
// and tagged on the loader thread before the scene is shown; used on the main thread after.

#include "general/math/BoundingBox.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/Component.h"
#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace zo {
namespace componentsold {
namespace m3g {
class NodeComponent;
} // namespace m3g
} // namespace componentsold
} // namespace zo

namespace velmor {
namespace physics {
class TrackCollidableComponent;
} // namespace physics
namespace track {

class HeightMapComponent;
class SceneryDetailComponent;
class TrackSplineComponent;

class TrackPieceComponent : public zo::componentsold::Component
{
public:
    using MeshList = korvstl::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>>;

    TrackPieceComponent();
    ~TrackPieceComponent() override;

    ZO_COMPONENT(TrackPieceComponent);
    // "PrefabName", "PathNodesArray", "Splines", "Mesh" (its appearances get a compositing mode
    // with depth writes), "SceneryGroup", the ground collision mesh ("collision_ground/mesh"),
    // "NoChopper", "MinBounds", "MaxBounds", "TrackCollidables".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    // Finds the height map of the piece's own actor.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // The ground height from the height map; false without one or where it has none.
    bool GetHeight(const Vectormath::Aos::Vector3& position, float& height) const;
    // The point on the spline whose centre line is nearest sideways (the earlier spline on a
    // tie), and the index in the path node list of that spline's path node.
    TrackSplinePointInfo CalculateSplinePointInfo(const Vectormath::Aos::Vector3& position, int& pathNodeIndex) const;
    TrackSplinePointInfo CalculateSplinePointInfo(const Vectormath::Aos::Vector3& position) const;
    // The first path node on the spline; 0 when none is.
    int FindPathIndexFromSpline(const zo::componentsold::component_ptr<TrackSplineComponent>& spline) const;
    // Every mesh of the scenery group's tree, collected on the first call and kept.
    const MeshList& GetSceneryMeshes();
    // The world box of each of those meshes at its actor's world transform, in the same order,
    // measured on the first call (scenery stands still); a mesh without positions gets the
    // piece's visible box.
    const korvstl::vector<general::math::BoundingBox>& GetSceneryBounds();
    // The distances between which each of those meshes is drawn, in the same order (its actor's
    // SceneryDetailComponent; 0 to infinity without one).
    struct DrawnBetween
    {
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
        // The record, which also says from where on the road the ground hides the mesh.
        const SceneryDetailComponent* detail = nullptr;
        bool Shows(float distance) const { return distance >= nearDistance && distance < farDistance; }
    };
    const korvstl::vector<DrawnBetween>& GetSceneryDistances();
    // The world box of each part of the road mesh (the vertices its indices reach at the road's
    // world transform), in submesh order, measured on the first call after the visibility tag
    // (the road stands still, and a variant's road comes in the same parts); none for a road of
    // one part, which the piece's own box serves.
    const korvstl::vector<general::math::BoundingBox>& GetRoadPartBounds();
    // The distances between which each part of the road is drawn, in submesh order (the road
    // actor's SceneryDetailComponent's parts; 0 to infinity for a part it does not reach):
    // a road in detail has its stretches as laid near the camera and coarser copies beyond.
    const korvstl::vector<DrawnBetween>& GetRoadPartDistances();

    void SnapTrackCollidablesToTrack(const std::shared_ptr<TrackScene>& scene);
    void ResetTrackCollidables();
    void UpdateTrackCollidableVisibilties();

    // Keeps the alternatives of the tag, then measures the visible box.
    void ApplyVisibilityTag(const zo::String& tag);
    // The road keeps its component (and its place in culling and layering); only the geometry
    // changes. The alternative's component leaves its actor.
    void ReplaceMesh(zo::componentsold::m3g::MeshComponent* alternative);
    void ReplaceSceneryGroup(zo::componentsold::m3g::NodeComponent* group);
    // Takes every mesh out of the group's tree; the actors stay.
    void DeleteSceneryGroup(zo::componentsold::m3g::NodeComponent* group);

    // Whether an actor name belongs to the tag: it ends with the tag and one more character,
    // counting the tag's first occurrence.
    static bool BelongsToTag(const zo::String& name, const zo::String& tag);

    const zo::String& GetPrefabName() const { return m_PrefabName; }
    const korvstl::vector<zo::componentsold::component_ptr<PathNodeComponent>>& GetPathNodes() const { return m_PathNodes; }
    const korvstl::vector<zo::componentsold::component_ptr<TrackSplineComponent>>& GetSplines() const { return m_Splines; }
    const zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>& GetMesh() const { return m_Mesh; }
    const zo::componentsold::component_ptr<zo::componentsold::m3g::NodeComponent>& GetSceneryGroup() const
    {
        return m_SceneryGroup;
    }
    const zo::componentsold::component_ptr<HeightMapComponent>& GetHeightMap() const { return m_HeightMap; }
    const zo::componentsold::component_ptr<physics::MeshShapeComponent>& GetGroundCollisionShape() const
    {
        return m_GroundCollision;
    }
    bool IsNoChopper() const { return m_NoChopper; }
    const general::math::BoundingBox& GetDataBounds() const { return m_DataBounds; }
    const general::math::BoundingBox& GetVisibleBounds() const { return m_VisibleBounds; }
    const korvstl::vector<zo::componentsold::component_ptr<physics::TrackCollidableComponent>>& GetTrackCollidables() const
    {
        return m_TrackCollidables;
    }

    // The culler's marks: hidden, and reached in the current pass.
    bool culled = false;
    bool visited = false;

    // Rounds to the nearest whole number, halves away from zero.
    static float RoundHalfAway(float value);

private:
    zo::String m_PrefabName;
    korvstl::vector<zo::componentsold::component_ptr<PathNodeComponent>> m_PathNodes;
    korvstl::vector<zo::componentsold::component_ptr<TrackSplineComponent>> m_Splines;
    zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> m_Mesh;
    zo::componentsold::component_ptr<zo::componentsold::m3g::NodeComponent> m_SceneryGroup;
    zo::componentsold::component_ptr<HeightMapComponent> m_HeightMap;
    zo::componentsold::component_ptr<physics::MeshShapeComponent> m_GroundCollision;
    MeshList m_SceneryMeshes;
    korvstl::vector<general::math::BoundingBox> m_SceneryBounds;
    korvstl::vector<DrawnBetween> m_SceneryDistances;
    bool m_SceneryMeshesFilled = false;
    korvstl::vector<general::math::BoundingBox> m_RoadPartBounds;
    bool m_RoadPartsMeasured = false;
    korvstl::vector<DrawnBetween> m_RoadPartDistances;
    bool m_RoadPartDistancesRead = false;
    bool m_NoChopper = false;
    general::math::BoundingBox m_DataBounds;
    korvstl::vector<zo::componentsold::component_ptr<physics::TrackCollidableComponent>> m_TrackCollidables;
    // Until the tag is applied: centred at the origin, half extents 0.5.
    general::math::BoundingBox m_VisibleBounds{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
};

// Marks the start piece; no data.
class StartTrackPieceComponent : public zo::componentsold::Component
{
public:
    ZO_COMPONENT(StartTrackPieceComponent);
};

} // namespace track
} // namespace velmor
