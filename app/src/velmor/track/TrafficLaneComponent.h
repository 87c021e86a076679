#pragma once
// The line civilian traffic keeps to along one stretch of road: nodes giving the lane's lateral
// offset from the centre line at increasing path distances, and the lanes that continue it on
// the next stretch (driving with the track) and precede it on the previous one. Each track
// spline lists the lanes running along it each way; the traffic driver asks the lane for its
// offset at its car's distance every physics step.
//
// The data must give at least two nodes with increasing distances; a lane without any node is
// reported on the "Track" error channel when it loads and answers offset 0 from then on.
// Built on the loader thread, read-only after.

#include "zo/KorvSTL.h"
#include "zo/componentsold/Component.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace zo {
namespace serialization {
class Array;
}
} // namespace zo

namespace velmor {
namespace track {

struct TrafficLaneNode
{
    float LateralOffset = 0.0f;  // signed, as a spline coordinate's
    float VerticalOffset = 0.0f; // carried, not used
    float SplineDistance = 0.0f; // a distance on the path of the lane's spline
    Vectormath::Aos::Vector3 Normal{0.0f, 0.0f, 0.0f}; // carried, not used
};

class TrafficLaneComponent : public zo::componentsold::Component
{
public:
    using LaneList = korvstl::vector<zo::componentsold::component_ptr<TrafficLaneComponent>>;

    TrafficLaneComponent();
    ~TrafficLaneComponent() override;

    ZO_COMPONENT(TrafficLaneComponent);
    // "Nodes" (each "SplineDistance", "VerticalOffset", "LateralOffset", "Normal"), then
    // "NextTrafficLanes" and "PrevTrafficLanes".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Appends, per element of the array, the lane component its "path" names, an empty handle
    // when there is none.
    static void DeserializeTrafficLanes(zo::componentsold::ISceneLookup& lookup, LaneList& lanes,
                                        const zo::serialization::Array& references);

    // The offset at a distance, interpolated between the nodes around it; outside the nodes the
    // end node's offset (the first time in the process with a warning).
    float GetLateralOffset(float distance) const;

    const korvstl::vector<std::shared_ptr<TrafficLaneNode>>& GetNodes() const { return m_Nodes; }
    const LaneList& GetNextTrafficLanes() const { return m_NextTrafficLanes; }
    const LaneList& GetPrevTrafficLanes() const { return m_PrevTrafficLanes; }

private:
    korvstl::vector<std::shared_ptr<TrafficLaneNode>> m_Nodes;
    LaneList m_NextTrafficLanes;
    LaneList m_PrevTrafficLanes;
};

} // namespace track
} // namespace velmor
