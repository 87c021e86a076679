#include "velmor/track/TrackWallShapeComponent.h"

#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/TriangleMeshShape.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

TrackWallShapeComponent::TrackWallShapeComponent() = default;

TrackWallShapeComponent::~TrackWallShapeComponent() = default;

const zo::componentsold::ComponentType& TrackWallShapeComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"WallShapeComponent", &Component::Type(),
                                                       &TrackWallShapeComponent::Create,
                                                       &zo::componentsold::DeserializeWithLoadData<TrackWallShapeComponent>,
                                                       false);
    return type;
}

component_ptr<Component> TrackWallShapeComponent::Create()
{
    return component_ptr<Component>(new TrackWallShapeComponent());
}

const zo::componentsold::ComponentType& TrackWallShapeComponent::GetType() const
{
    return Type();
}

void TrackWallShapeComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_WallMeshShapes.clear();
    const Array shapes = record.Get<Array>(u"WallMeshShapes");
    for (int i = 0; i < shapes.Size(); ++i)
        m_WallMeshShapes.push_back(lookup.FindComponent<physics::MeshShapeComponent>(shapes.Get<Object>(i)));
}

void TrackWallShapeComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    korvstl::vector<component_ptr<physics::MeshShapeComponent>> resolved;
    for (const auto& shape : m_WallMeshShapes)
        if (shape)
            resolved.push_back(shape);
    if (!resolved.empty())
        m_Shape = std::make_shared<physics::TriangleMeshShape>(resolved);
}

} // namespace track
} // namespace velmor
