#pragma once
// A static triangle-mesh collider built from mesh-shape components when its actor enters the
// scene. Records ("MeshColliderComponent"): "MeshShapes", an array of references ({"path"}) to
// actors with a MeshShapeComponent. A path that resolves to nothing is reported and left out;
// a collider that ends up without triangles has no shape and is not attached to a body.

#include "velmor/physics/ColliderComponent.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace physics {

class TriangleMeshShape;

class MeshColliderComponent : public ColliderComponent
{
public:
    using MeshShapeList = korvstl::vector<zo::componentsold::component_ptr<MeshShapeComponent>>;

    MeshColliderComponent();
    ~MeshColliderComponent() override;

    ZO_COMPONENT(MeshColliderComponent);

    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    btCollisionShape* GetCollisionShape() override;

    void AddMeshShape(const zo::componentsold::component_ptr<MeshShapeComponent>& shape) { m_MeshShapes.push_back(shape); }
    const std::shared_ptr<TriangleMeshShape>& GetTriangleMeshShape() const { return m_TriangleMeshShape; }

protected:
    void BuildInternalTriangleMeshShape(const MeshShapeList& shapes);

    MeshShapeList m_MeshShapes; // record order; never null
    std::shared_ptr<TriangleMeshShape> m_TriangleMeshShape;
};

} // namespace physics
} // namespace velmor
