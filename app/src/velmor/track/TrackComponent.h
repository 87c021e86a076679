#pragma once
// The root of a loaded track, on the track scene's root actor ("track_info"): its pieces, the
// main path (first in the path list, empty when the data names none) and the side paths, the
// sky dome, the fog, the wall shape, the ground collider and whether the main path is a
// circuit. It answers the questions asked of the track as a whole (the piece under a point,
// the spline point there, the ground height) and hands per-load set-up to its pieces and paths.
//
// The piece under a point is the first piece (in "TrackPieces" order) whose data box holds it
// in X and Z, else the nearest box; the ground height comes only from the first box that holds
// the point. Loaded on the loader thread; queried on the main thread, allocating nothing.

#include "general/partitioning/SparseGrid.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace track {

class FogComponent;
class SkydomeComponent;
class TrackWallShapeComponent;

class TrackComponent : public zo::componentsold::Component
{
public:
    using PieceHandle = zo::componentsold::component_ptr<TrackPieceComponent>;
    using PieceIndex = general::partitioning::SparseGrid<PieceHandle>;

    TrackComponent();
    ~TrackComponent() override;

    ZO_COMPONENT(TrackComponent);
    // "TrackPieces", "MainPath", "Paths", "Skydome", "Looped".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    // Builds the piece index; finds the wall shape and fog on the actor and the ground collider
    // on its child "ground_collider".
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // False, piece untouched, only when the track has no pieces.
    bool GetTrackPieceComponent(const Vectormath::Aos::Vector3& position, PieceHandle& piece) const;
    bool GetTrackPieceComponent(const Vectormath::Aos::Vector3& position, TrackPieceComponent*& piece) const;
    // The all-zero point when there is no piece.
    TrackSplinePointInfo GetSplinePointInfo(const Vectormath::Aos::Vector3& position) const;
    TrackSplineCoordinate GetSplineCoordinate(const Vectormath::Aos::Vector3& position) const;
    // The height map of the first piece whose box holds the point, whatever it answers; false
    // outside every box.
    bool GetHeight(const Vectormath::Aos::Vector3& position, float& height) const;

    // The sky dome follows the camera (every frame, from the race scene).
    void UpdateSkydomePosition(const Vectormath::Aos::Vector3& cameraPosition) const;
    // Every physics step; nothing to do.
    void Update(const zo::Timestep&) {}

    void SnapTrackCollidablesToTrack(const std::shared_ptr<TrackScene>& scene) const;
    void ResetTrackCollidables() const;
    void ApplyVisibilityTag(const zo::String& tag) const;
    // Every path's light nodes take the variant's light; empty path entries are skipped.
    void ApplyEnvironmentVariantToLightNodes(const zo::String& environmentVariantFilename) const;

    const korvstl::vector<PieceHandle>& GetTrackPieces() const { return m_Pieces; }
    const std::shared_ptr<PieceIndex>& GetPieceIndex() const { return m_PieceIndex; }
    // The main path first (possibly empty), then the side paths.
    const korvstl::vector<zo::componentsold::component_ptr<PathComponent>>& GetPaths() const { return m_Paths; }
    const zo::componentsold::component_ptr<PathComponent>& GetMainPath() const { return m_Paths.front(); }
    const zo::componentsold::component_ptr<TrackWallShapeComponent>& GetWallShape() const { return m_WallShape; }
    const zo::componentsold::component_ptr<SkydomeComponent>& GetSkydome() const { return m_Skydome; }
    const zo::componentsold::component_ptr<FogComponent>& GetFog() const { return m_Fog; }
    // The event loader gives a track without a fog of its own the scene's first one.
    void SetFog(const zo::componentsold::component_ptr<FogComponent>& fog) { m_Fog = fog; }
    bool IsLooped() const { return m_Looped; }
    // The race scene that holds the track; null until one takes it. Not owned.
    TrackScene* GetScene() const { return m_Scene; }
    void SetScene(TrackScene* scene) { m_Scene = scene; }
    const zo::componentsold::component_ptr<physics::GroundColliderComponent>& GetGroundCollider() const
    {
        return m_GroundCollider;
    }

private:
    // The entry of the piece under (or nearest to) the position; null without pieces.
    const PieceIndex::Entry* FindPieceEntry(const Vectormath::Aos::Vector3& position) const;

    korvstl::vector<PieceHandle> m_Pieces;
    std::shared_ptr<PieceIndex> m_PieceIndex;
    korvstl::vector<zo::componentsold::component_ptr<PathComponent>> m_Paths{1};
    zo::componentsold::component_ptr<TrackWallShapeComponent> m_WallShape;
    zo::componentsold::component_ptr<SkydomeComponent> m_Skydome;
    zo::componentsold::component_ptr<FogComponent> m_Fog;
    bool m_Looped = false;
    TrackScene* m_Scene = nullptr;
    zo::componentsold::component_ptr<physics::GroundColliderComponent> m_GroundCollider;
};

} // namespace track
} // namespace velmor
