/*
 * Turns references to mesh shapes into one Bullet triangle mesh in two stages. LoadData resolves
 * the references and keeps those that were found; entering the scene bakes the kept list into a
 * shared TriangleMeshShape, from which GetCollisionShape takes its pointer. Until that second
 * stage has run, the collider has no shape.
 */
#include "velmor/physics/MeshColliderComponent.h"

#include "velmor/physics/Log.h"
#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/TriangleMeshShape.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include <memory>

namespace velmor {
namespace physics {

using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

MeshColliderComponent::MeshColliderComponent() = default;

MeshColliderComponent::~MeshColliderComponent() = default;

ZO_COMPONENT_TYPE(MeshColliderComponent, ColliderComponent, {.loads = true});

void MeshColliderComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    const Array references = record.Get<Array>(u"MeshShapes");
    for (int i = 0; i < references.Size(); ++i)
    {
        const Object reference = references.Get<Object>(i);
        component_ptr<MeshShapeComponent> shape = lookup.FindComponent<MeshShapeComponent>(reference);
        // Only resolved references are stored, which keeps the list free of null entries for the
        // code that bakes it.
        if (shape)
            m_MeshShapes.push_back(shape);
        else if (error.enabled)
            error.stream << zo::StringToStdString(GetDebugID()) << ": mesh shape \""
                         << zo::StringToStdString(reference.Get<zo::String>(u"path")) << "\" not found; left out\n";
    }
}

void MeshColliderComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    if (m_MeshShapes.empty())
    {
        // An empty list leaves m_TriangleMeshShape as it was, so for a collider not built before
        // GetCollisionShape keeps returning null.
        if (error.enabled)
            error.stream << zo::StringToStdString(GetDebugID()) << ": mesh collider without mesh shapes has no shape\n";
        return;
    }
    BuildInternalTriangleMeshShape(m_MeshShapes);
}

void MeshColliderComponent::BuildInternalTriangleMeshShape(const MeshShapeList& shapes)
{
    // Building again replaces the shared shape. A raw pointer handed out earlier by
    // GetCollisionShape then stays valid only while someone else shares the old shape.
    m_TriangleMeshShape = std::make_shared<TriangleMeshShape>(shapes);
}

btCollisionShape* MeshColliderComponent::GetCollisionShape()
{
    return m_TriangleMeshShape ? m_TriangleMeshShape->GetTriangleMeshShape() : nullptr;
}

} // namespace physics
} // namespace velmor
