/*
 * Collects references to wall meshes while loading and merges them into one triangle-mesh shape
 * when the actor joins the scene. LoadData has to run first, since OnActorAddedToScene reads the
 * list it fills.
 */
#include "velmor/track/TrackWallShapeComponent.h"

#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/TriangleMeshShape.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

TrackWallShapeComponent::TrackWallShapeComponent() = default;

TrackWallShapeComponent::~TrackWallShapeComponent() = default;

ZO_COMPONENT_TYPE(TrackWallShapeComponent, Component, {.name = u"WallShapeComponent", .loads = true});

void TrackWallShapeComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    // Clearing first keeps a repeated load from listing the same meshes twice.
    m_WallMeshShapes.clear();
    const Array shapes = record.Get<Array>(u"WallMeshShapes");
    for (int i = 0; i < shapes.Size(); ++i)
        m_WallMeshShapes.push_back(lookup.FindComponent<physics::MeshShapeComponent>(shapes.Get<Object>(i)));
}

void TrackWallShapeComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    // Empty references are left out here but stay in m_WallMeshShapes. If none remain, m_Shape is
    // not assigned, so users of GetTriangleMeshShape must expect null.
    korvstl::vector<component_ptr<physics::MeshShapeComponent>> resolved;
    for (const auto& shape : m_WallMeshShapes)
        if (shape)
            resolved.push_back(shape);
    if (!resolved.empty())
        m_Shape = std::make_shared<physics::TriangleMeshShape>(resolved);
}

} // namespace track
} // namespace velmor
