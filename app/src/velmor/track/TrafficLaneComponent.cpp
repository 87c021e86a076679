/*
 * Loads a traffic lane as a list of nodes along a road and answers how far to the side the lane
 * runs at a given distance. LoadData fills the nodes and the links to the next and previous lanes,
 * and GetLateralOffset interpolates between the two nodes around the distance.
 * DeserializeTrafficLanes is shared with the track spline, which reads its own lane lists through
 * it.
 */
#include "velmor/track/TrafficLaneComponent.h"

#include "general/math/MathUtilities.h"
#include "velmor/track/Log.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

// One warning for the whole process: a car past its lane's ends happens every step once it
// does at all. Main thread only.
bool s_OutOfRangeReported = false;

} // namespace

TrafficLaneComponent::TrafficLaneComponent() = default;

TrafficLaneComponent::~TrafficLaneComponent() = default;

ZO_COMPONENT_TYPE(TrafficLaneComponent, Component, {.loads = true});

void TrafficLaneComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_Nodes.clear();
    const Array nodes = record.Get<Array>(u"Nodes");
    for (int i = 0; i < nodes.Size(); ++i)
    {
        const Object data = nodes.Get<Object>(i);
        auto node = std::make_shared<TrafficLaneNode>();
        node->SplineDistance = data.Get<float>(u"SplineDistance");
        node->VerticalOffset = data.Get<float>(u"VerticalOffset");
        node->LateralOffset = data.Get<float>(u"LateralOffset");
        node->Normal = general::math::MathUtilities::DeserializeVector(data.Get<Object>(u"Normal"));
        m_Nodes.push_back(node);
    }
    DeserializeTrafficLanes(lookup, m_NextTrafficLanes, record.Get<Array>(u"NextTrafficLanes"));
    DeserializeTrafficLanes(lookup, m_PrevTrafficLanes, record.Get<Array>(u"PrevTrafficLanes"));
    // An empty lane is reported but kept; GetLateralOffset tests for it before it touches the
    // first and last node.
    if (m_Nodes.empty() && error.enabled)
        error.stream << zo::StringToStdString(GetDebugID()) << ": a traffic lane without nodes; "
                     << "it gives offset 0\n";
}

// Appends one entry per reference, in record order, and does not clear the list or filter what the
// lookup returns.
void TrafficLaneComponent::DeserializeTrafficLanes(zo::componentsold::ISceneLookup& lookup, LaneList& lanes,
                                                   const Array& references)
{
    for (int i = 0; i < references.Size(); ++i)
        lanes.push_back(lookup.FindComponent<TrafficLaneComponent>(references.Get<Object>(i)));
}

// Expects nodes in order of increasing SplineDistance, as the first and last node are taken as the
// lane's range. Outside that range the offset of the nearer end is held, not extrapolated.
float TrafficLaneComponent::GetLateralOffset(float distance) const
{
    if (m_Nodes.empty())
        return 0.0f;
    const TrafficLaneNode& first = *m_Nodes.front();
    const TrafficLaneNode& last = *m_Nodes.back();
    if (distance < first.SplineDistance || distance > last.SplineDistance)
    {
        if (!s_OutOfRangeReported && warn.enabled)
            warn.stream << zo::StringToStdString(GetDebugID()) << ": distance " << distance
                        << " lies outside the traffic lane\n";
        s_OutOfRangeReported = true;
        return distance < first.SplineDistance ? first.LateralOffset : last.LateralOffset;
    }
    // Takes the first pair that holds the distance, so a distance exactly on an inner node is
    // answered by the pair that ends there. With offset 2 at distance 0 and offset 4 at distance
    // 10, distance 4 gives 2 + 0.4 * 2 = 2.8.
    for (size_t i = 0; i + 1 < m_Nodes.size(); ++i)
    {
        const TrafficLaneNode& a = *m_Nodes[i];
        const TrafficLaneNode& b = *m_Nodes[i + 1];
        if (a.SplineDistance <= distance && distance <= b.SplineDistance)
            return a.LateralOffset +
                   (distance - a.SplineDistance) / (b.SplineDistance - a.SplineDistance) * (b.LateralOffset - a.LateralOffset);
    }
    // A NaN distance arrives here, for instance: it fails both range comparisons above and then
    // matches no pair.
    if (error.enabled)
        error.stream << zo::StringToStdString(GetDebugID()) << ": no pair of traffic lane nodes holds distance "
                     << distance << '\n';
    return 0.0f;
}

} // namespace track
} // namespace velmor
