#include "velmor/track/TrackFixedPositionComponent.h"

#include "velmor/track/PathComponent.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;

TrackFixedPositionComponent::TrackFixedPositionComponent() = default;

TrackFixedPositionComponent::TrackFixedPositionComponent(const component_ptr<PathComponent>& path, float distance,
                                                         float offset)
    : m_Path(path), m_Distance(distance), m_Offset(offset)
{
}

TrackFixedPositionComponent::~TrackFixedPositionComponent() = default;

const zo::componentsold::ComponentType& TrackFixedPositionComponent::Type()
{
    static const zo::componentsold::ComponentType type(
        u"TrackFixedPositionComponent", &Component::Type(), &TrackFixedPositionComponent::Create,
        &zo::componentsold::DeserializeWithLoadData<TrackFixedPositionComponent>, false);
    return type;
}

component_ptr<Component> TrackFixedPositionComponent::Create()
{
    return component_ptr<Component>(new TrackFixedPositionComponent());
}

const zo::componentsold::ComponentType& TrackFixedPositionComponent::GetType() const
{
    return Type();
}

void TrackFixedPositionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    m_Offset = record.Get<float>(u"Offset");
    m_Distance = record.Get<float>(u"Distance");
    m_Path = lookup.FindComponent<PathComponent>(record.Get<zo::serialization::Object>(u"PathComponent"));
}

TrackSplinePointInfo TrackFixedPositionComponent::GetSplinePointInfo() const
{
    return m_Path ? m_Path->GetSplinePointInfo(TrackSplineCoordinate(m_Distance, m_Offset)) : TrackSplinePointInfo();
}

float TrackFixedPositionComponent::GetMainPathDistance() const
{
    return m_Path ? m_Path->MapCurrentPathToMainPath(m_Distance) : m_Distance;
}

} // namespace track
} // namespace velmor
