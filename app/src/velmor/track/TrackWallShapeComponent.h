#pragma once
// Gathers the collision meshes of the track's walls ("WallMeshShapes") into one triangle-mesh
// shape when its actor (the track's root) joins the scene. Registered as "WallShapeComponent".

#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/Component.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace physics {
class TriangleMeshShape;
} // namespace physics
namespace track {

class TrackWallShapeComponent : public zo::componentsold::Component
{
public:
    TrackWallShapeComponent();
    ~TrackWallShapeComponent() override;

    ZO_COMPONENT(TrackWallShapeComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    // Builds the shape from the resolved wall meshes; none without any.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    const korvstl::vector<zo::componentsold::component_ptr<physics::MeshShapeComponent>>& GetWallMeshShapes() const
    {
        return m_WallMeshShapes;
    }
    const std::shared_ptr<physics::TriangleMeshShape>& GetTriangleMeshShape() const { return m_Shape; }

private:
    korvstl::vector<zo::componentsold::component_ptr<physics::MeshShapeComponent>> m_WallMeshShapes;
    std::shared_ptr<physics::TriangleMeshShape> m_Shape;
};

} // namespace track
} // namespace velmor
