#pragma once
// The centre line of one stretch of road inside a track piece: nodes joined by cubic Hermite
// segments, parameterised by distance along the road, with four widths per node and the
// traffic lanes that run along it each way. Everything that needs to know where the road runs
// asks a spline, through the pieces, paths and track positions.
//
// Forward: a coordinate (spline-local distance, lateral offset) gives the point, the road's
// direction and widths there. Inverse: a world position gives its coordinate: the nearest node
// picks a segment, a bisection of 1 cm finds the distance, and the signed horizontal distance
// to the centre line is the offset.
//
// The data must give at least two nodes with strictly increasing distances (the first 0, the
// last at Length, each Length reaching the next node); a record that does not is reported on
// the "Track" error channel and keeps no nodes, so that its queries answer the all-zero point
// rather than read past its nodes. Built by LoadData on the loader thread, read-only after;
// queries allocate nothing.

#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/KorvSTL.h"
#include "zo/componentsold/Component.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace track {

class TrafficLaneComponent;

struct TrackSplineNode
{
    float StartDistance = 0.0f; // spline-local
    float Length = 0.0f;        // of the segment that starts here
    float CornerRadius = 0.0f;  // carried into the point info; the spline does not use it
    float MaximumTrackWidth = 0.0f;
    float MinimumTrackWidth = 0.0f;
    float MaximumRoadWidth = 0.0f;
    float MinimumRoadWidth = 0.0f;
    Vectormath::Aos::Vector3 Position{0.0f, 0.0f, 0.0f};
    // Per unit of distance: the Hermite formula scales it by the segment's length.
    Vectormath::Aos::Vector3 Tangent{0.0f, 0.0f, 0.0f};
};

struct LoadedSplineNode
{
    std::shared_ptr<TrackSplineNode> node;
    float inverseNodeSpacing = 0.0f; // 1 / distance to the next node; 0 for the last
};

class TrackSplineComponent : public zo::componentsold::Component
{
public:
    using NodeList = korvstl::vector<LoadedSplineNode>;
    using LaneList = korvstl::vector<zo::componentsold::component_ptr<TrafficLaneComponent>>;

    TrackSplineComponent();
    ~TrackSplineComponent() override;

    ZO_COMPONENT(TrackSplineComponent);
    // "NodesStructs" (each "StartDistance", "Length", "CornerRadius", "Position", "Tangent"),
    // "TrackWidths" (record i gives node i its four widths), "Length", "StartDistance",
    // "ForwardTrafficLanes", "ReverseTrafficLanes".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Forward evaluation at a spline-local coordinate. A distance past the last node evaluates
    // the end of the last segment.
    TrackSplinePointInfo CalculateSplineInfo(const TrackSplineCoordinate& coordinate) const;
    // The segment from a to b at the coordinate; the distance is clamped to the segment for
    // the position, the widths are read at the distance as given.
    void CalculateSplineInfo(const TrackSplineCoordinate& coordinate, const std::shared_ptr<TrackSplineNode>& a,
                             const std::shared_ptr<TrackSplineNode>& b, TrackSplinePointInfo& out) const;
    // Inverse mapping; the point info's position is the queried position itself.
    TrackSplinePointInfo CalculateSplineInfo(const Vectormath::Aos::Vector3& position) const;
    TrackSplineCoordinate calculateSplineCoordinate(const Vectormath::Aos::Vector3& position) const;
    // The two stages of the inverse mapping: the segment around the nearest node, then the
    // distance on it. False from the first without two nodes.
    bool findAdjacentNodes(const Vectormath::Aos::Vector3& position, std::shared_ptr<TrackSplineNode>& a,
                           std::shared_ptr<TrackSplineNode>& b) const;
    float binaryDistanceSearch(const Vectormath::Aos::Vector3& position, const std::shared_ptr<TrackSplineNode>& a,
                               const std::shared_ptr<TrackSplineNode>& b) const;

    // The widths at a distance, interpolated over the node spacing; either pair may be
    // omitted. True when interpolated; false when clamped to an end node (outputs hold its
    // widths) or when no segment holds the distance (outputs untouched).
    bool GetWidth(float distance, float* minimumRoadWidth, float* maximumRoadWidth, float* minimumTrackWidth,
                  float* maximumTrackWidth) const;

    // The unit horizontal normal (-tangent.z, 0, tangent.x) / |horizontal tangent|.
    static Vectormath::Aos::Vector3 getNormalFromTangent(const Vectormath::Aos::Vector3& tangent);
    // The Hermite point of the segment a-b at distance d (clamped to the segment), and when
    // asked the unit tangent there. Shared with the tools that build track data from splines.
    static void EvaluateSegment(const TrackSplineNode& a, const TrackSplineNode& b, float d,
                                Vectormath::Aos::Vector3& point, Vectormath::Aos::Vector3* tangent);
    // Whether a node list is one this class can evaluate: two nodes or more, distances strictly
    // increasing.
    static bool AreNodesUsable(const NodeList& nodes);

    const NodeList& GetNodes() const { return m_Nodes; }
    const LaneList& GetForwardTrafficLanes() const { return m_ForwardTrafficLanes; }
    const LaneList& GetReverseTrafficLanes() const { return m_ReverseTrafficLanes; }
    float GetLength() const { return m_Length; }
    float GetStartDistance() const { return m_StartDistance; }

private:
    // The pair of nodes whose segment holds distance d.
    void FindSegment(float d, size_t& first, size_t& second) const;

    NodeList m_Nodes;
    LaneList m_ForwardTrafficLanes;
    LaneList m_ReverseTrafficLanes;
    float m_Length = 0.0f;
    float m_StartDistance = 0.0f; // on the parent path; read by the paths
};

} // namespace track
} // namespace velmor
