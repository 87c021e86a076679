/*
 * Loads a path reference with a distance and a lateral offset, and leaves every conversion to that
 * path when asked. No converted value is cached, so each query asks the path anew, and both
 * queries have a fallback for a missing path.
 */
#include "velmor/track/TrackFixedPositionComponent.h"

#include "velmor/track/PathComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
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

ZO_COMPONENT_TYPE(TrackFixedPositionComponent, Component, {.loads = true});

void TrackFixedPositionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    m_Offset = record.Get<float>(u"Offset");
    m_Distance = record.Get<float>(u"Distance");
    // The record holds a reference to the path's component, which the scene lookup turns into the
    // component itself.
    m_Path = lookup.FindComponent<PathComponent>(record.Get<zo::serialization::Object>(u"PathComponent"));
}

TrackSplinePointInfo TrackFixedPositionComponent::GetSplinePointInfo() const
{
    return m_Path ? m_Path->GetSplinePointInfo(TrackSplineCoordinate(m_Distance, m_Offset)) : TrackSplinePointInfo();
}

// Only the distance is mapped; the lateral offset plays no part.
float TrackFixedPositionComponent::GetMainPathDistance() const
{
    return m_Path ? m_Path->MapCurrentPathToMainPath(m_Distance) : m_Distance;
}

} // namespace track
} // namespace velmor
