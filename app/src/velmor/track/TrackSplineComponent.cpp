/*
 * Loads a road's centre line and maps between distances along it and positions in the world.
 * LoadData fills the node list once and empties it when AreNodesUsable refuses it, so the queries
 * only have to test for too few nodes. The forward query finds a segment by binary search on
 * distance. The inverse one picks a segment around the nearest node, then bisects along it. Both
 * end in EvaluateSegment for the curve and GetWidth for the widths. The queries are const and
 * change no member, so LoadData must have finished before the first of them.
 */
#include "velmor/track/TrackSplineComponent.h"

#include "general/math/MathUtilities.h"
#include "velmor/track/Log.h"
#include "velmor/track/TrafficLaneComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <cfloat>
#include <cmath>

namespace velmor {
namespace track {

using Vectormath::Aos::Vector3;
using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

// The bisection stops at 1 cm; the cap only matters for distances so large that their floats
// are further apart than that, where halving would no longer narrow the interval.
constexpr float kSearchPrecision = 0.01f;
constexpr int kMaximumSearchSteps = 64;

// Height is ignored, so a position well above or below the road still matches the same place on
// it. The result stays squared because callers only compare two of them.
float HorizontalDistanceSquared(const Vector3& a, const Vector3& b)
{
    const float dx = a.getX() - b.getX();
    const float dz = a.getZ() - b.getZ();
    return dx * dx + dz * dz;
}

// The first node whose distance is at least d, or the node count when there is none.
size_t LowerBound(const TrackSplineComponent::NodeList& nodes, float d)
{
    // The answer lies in [lo, hi] throughout. With nodes at 0, 10 and 25, d = 10 gives 1, d = 12
    // gives 2 and d = 30 gives 3, the node count. The distances must increase for the halving to
    // be valid.
    size_t lo = 0;
    size_t hi = nodes.size();
    while (lo < hi)
    {
        const size_t mid = lo + (hi - lo) / 2;
        if (nodes[mid].node->StartDistance < d)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

TrackSplineComponent::TrackSplineComponent() = default;

TrackSplineComponent::~TrackSplineComponent() = default;

ZO_COMPONENT_TYPE(TrackSplineComponent, Component, {.loads = true});

// Reads the nodes first, then the widths that are matched to them by index, and tests the whole
// list last. Lanes, length and start distance are kept even when the nodes are refused.
void TrackSplineComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_Nodes.clear();
    const Array nodes = record.Get<Array>(u"NodesStructs");
    for (int i = 0; i < nodes.Size(); ++i)
    {
        const Object data = nodes.Get<Object>(i);
        auto node = std::make_shared<TrackSplineNode>();
        node->StartDistance = data.Get<float>(u"StartDistance");
        node->Length = data.Get<float>(u"Length");
        node->CornerRadius = data.Get<float>(u"CornerRadius");
        node->Position = general::math::MathUtilities::DeserializeVector(data.Get<Object>(u"Position"));
        node->Tangent = general::math::MathUtilities::DeserializeVector(data.Get<Object>(u"Tangent"));
        // The spacing is known only once the following node is read, so each node completes the
        // one before it and the last keeps 0. Equal distances would divide by zero here, but
        // AreNodesUsable then refuses the list and the value is not used.
        if (!m_Nodes.empty())
            m_Nodes.back().inverseNodeSpacing = 1.0f / (node->StartDistance - m_Nodes.back().node->StartDistance);
        m_Nodes.push_back({node, 0.0f});
    }

    const Array widths = record.Get<Array>(u"TrackWidths");
    // Surplus width records are ignored, and a node without a record keeps its zero widths.
    for (int i = 0; i < widths.Size() && static_cast<size_t>(i) < m_Nodes.size(); ++i)
    {
        const Object data = widths.Get<Object>(i);
        TrackSplineNode& node = *m_Nodes[static_cast<size_t>(i)].node;
        node.MaximumTrackWidth = data.Get<float>(u"MaximumTrackWidth");
        node.MinimumTrackWidth = data.Get<float>(u"MinimumTrackWidth");
        node.MaximumRoadWidth = data.Get<float>(u"MaximumRoadWidth");
        node.MinimumRoadWidth = data.Get<float>(u"MinimumRoadWidth");
    }

    m_Length = record.Get<float>(u"Length");
    m_StartDistance = record.Get<float>(u"StartDistance");
    TrafficLaneComponent::DeserializeTrafficLanes(lookup, m_ForwardTrafficLanes, record.Get<Array>(u"ForwardTrafficLanes"));
    TrafficLaneComponent::DeserializeTrafficLanes(lookup, m_ReverseTrafficLanes, record.Get<Array>(u"ReverseTrafficLanes"));

    if (!AreNodesUsable(m_Nodes))
    {
        // The message reports the node count, so it has to be written before the list is cleared.
        if (error.enabled)
            error.stream << zo::StringToStdString(GetDebugID()) << ": a track spline needs two nodes or more with "
                         << "increasing distances; it has " << m_Nodes.size() << " and is left empty\n";
        m_Nodes.clear();
    }
}

bool TrackSplineComponent::AreNodesUsable(const NodeList& nodes)
{
    if (nodes.size() < 2)
        return false;
    // The negated comparison also refuses a NaN distance, which a plain "less or equal" test would
    // let through.
    for (size_t i = 1; i < nodes.size(); ++i)
        if (!(nodes[i].node->StartDistance > nodes[i - 1].node->StartDistance))
            return false;
    return true;
}

// Needs at least two nodes, or the indices run outside the list. With nodes at 0, 10 and 25, d =
// 12 gives nodes 1 and 2, and d = 30 gives the same pair. A distance exactly on an inner node,
// such as 10, belongs to the segment that ends there.
void TrackSplineComponent::FindSegment(float d, size_t& first, size_t& second) const
{
    const size_t k = LowerBound(m_Nodes, d);
    if (k == 0)
    {
        first = 0;
        second = 1;
    }
    else if (k == m_Nodes.size())
    {
        // Past the last node: the last segment, evaluated at its end.
        first = k - 2;
        second = k - 1;
    }
    else
    {
        first = k - 1;
        second = k;
    }
}

// Cubic Hermite evaluation, with t running from 0 at a to 1 at b. Halfway, at t = 0.5, the point
// is half of each position plus 0.125 * l * (a.Tangent - b.Tangent).
void TrackSplineComponent::EvaluateSegment(const TrackSplineNode& a, const TrackSplineNode& b, float d, Vector3& point,
                                           Vector3* tangent)
{
    const float s = a.StartDistance;
    const float e = s + a.Length;
    // Taking the length back from the rounded end e, rather than from a.Length, makes t exactly 1
    // when d is clamped to e. If s and e coincide, t is set to 1 and the point is b's position,
    // which avoids 0 / 0.
    const float l = e - s;
    const float clamped = d < s ? s : (d > e ? e : d);
    const float t = e == s ? 1.0f : (clamped - s) / l;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Both end tangents are scaled by the length of segment a.
    point = (2.0f * t3 - 3.0f * t2 + 1.0f) * a.Position + (t3 - 2.0f * t2 + t) * l * a.Tangent +
            (3.0f * t2 - 2.0f * t3) * b.Position + (t3 - t2) * l * b.Tangent;
    if (!tangent)
        return;
    // The derivative of the point with respect to t. Only its direction matters, as it is
    // normalised below.
    const Vector3 derivative = (6.0f * t2 - 6.0f * t) * a.Position + (3.0f * t2 - 4.0f * t + 1.0f) * l * a.Tangent +
                               (6.0f * t - 6.0f * t2) * b.Position + (3.0f * t2 - 2.0f * t) * l * b.Tangent;
    const float length = Vectormath::Aos::length(derivative);
    if (length > 0.0f)
    {
        *tangent = derivative / length;
        return;
    }
    // A vanishing derivative (zero node tangents): the chord gives the road's direction.
    const Vector3 chord = b.Position - a.Position;
    // If both nodes also share one position there is no direction to give, and the tangent is
    // zero. Callers that divide by its horizontal length must test for that.
    const float chordLength = Vectormath::Aos::length(chord);
    *tangent = chordLength > 0.0f ? chord / chordLength : Vector3(0.0f);
}

void TrackSplineComponent::CalculateSplineInfo(const TrackSplineCoordinate& coordinate,
                                               const std::shared_ptr<TrackSplineNode>& a,
                                               const std::shared_ptr<TrackSplineNode>& b, TrackSplinePointInfo& out) const
{
    Vector3 centre(0.0f);
    Vector3 tangent(0.0f);
    EvaluateSegment(*a, *b, coordinate.distance, centre, &tangent);
    Vector3 point = centre;
    // -0.0 compares equal to 0 and leaves the point on the centre line.
    if (coordinate.lateralOffset != 0.0f)
    {
        // Dividing by the horizontal length makes the offset a true horizontal distance on slopes
        // too, and the height stays that of the centre line. With tangent (0, 0, 1) an offset of 2
        // moves the point by (-2, 0, 0). A tangent without a horizontal part has no sideways
        // direction, so the point stays on the centre line.
        const float horizontal = std::sqrt(tangent.getX() * tangent.getX() + tangent.getZ() * tangent.getZ());
        if (horizontal > 0.0f)
            point += coordinate.lateralOffset * Vector3(-tangent.getZ(), 0.0f, tangent.getX()) / horizontal;
    }
    // The zeros are what the caller sees if GetWidth leaves its outputs untouched. The widths are
    // looked up over the whole spline, not over the pair a and b.
    float minimumRoad = 0.0f, maximumRoad = 0.0f, minimumTrack = 0.0f, maximumTrack = 0.0f;
    GetWidth(coordinate.distance, &minimumRoad, &maximumRoad, &minimumTrack, &maximumTrack);
    out = TrackSplinePointInfo(coordinate, point, tangent, centre, a->CornerRadius, minimumRoad, maximumRoad,
                               minimumTrack, maximumTrack);
}

TrackSplinePointInfo TrackSplineComponent::CalculateSplineInfo(const TrackSplineCoordinate& coordinate) const
{
    TrackSplinePointInfo info;
    if (m_Nodes.size() < 2)
        return info;
    size_t first = 0, second = 0;
    FindSegment(coordinate.distance, first, second);
    CalculateSplineInfo(coordinate, m_Nodes[first].node, m_Nodes[second].node, info);
    return info;
}

// Within each pair the minimum pointer decides: when it is null, the maximum of that pair is not
// written either.
bool TrackSplineComponent::GetWidth(float distance, float* minimumRoadWidth, float* maximumRoadWidth,
                                    float* minimumTrackWidth, float* maximumTrackWidth) const
{
    // With b null the widths of a are copied unchanged; otherwise f blends from a to b.
    auto write = [&](const TrackSplineNode& a, const TrackSplineNode* b, float f) {
        auto lerp = [f, b](float from, float to) { return b ? from + f * (to - from) : from; };
        if (minimumRoadWidth)
        {
            *minimumRoadWidth = lerp(a.MinimumRoadWidth, b ? b->MinimumRoadWidth : 0.0f);
            if (maximumRoadWidth)
                *maximumRoadWidth = lerp(a.MaximumRoadWidth, b ? b->MaximumRoadWidth : 0.0f);
        }
        if (minimumTrackWidth)
        {
            *minimumTrackWidth = lerp(a.MinimumTrackWidth, b ? b->MinimumTrackWidth : 0.0f);
            if (maximumTrackWidth)
                *maximumTrackWidth = lerp(a.MaximumTrackWidth, b ? b->MaximumTrackWidth : 0.0f);
        }
    };
    if (m_Nodes.empty())
        return false;
    if (distance < 0.0f)
    {
        write(*m_Nodes.front().node, nullptr, 0.0f);
        return false;
    }
    if (distance > m_Length)
    {
        write(*m_Nodes.back().node, nullptr, 0.0f);
        return false;
    }
    // A distance within m_Length can still lie past the last node, and then nothing is written.
    const size_t k = LowerBound(m_Nodes, distance);
    if (k == m_Nodes.size())
        return false;
    // Index 0 comes back only for a distance at or before the first node, and the first segment
    // serves it. With nodes at 0 and 10, distance 4 gives f = 4 * 0.1 = 0.4, so limits of -3 and
    // -5 blend to -3.8.
    const LoadedSplineNode& a = m_Nodes[k == 0 ? 0 : k - 1];
    const LoadedSplineNode& b = m_Nodes[k == 0 ? 1 : k];
    write(*a.node, b.node.get(), (distance - a.node->StartDistance) * a.inverseNodeSpacing);
    return true;
}

// The tangent must have a horizontal part, because the division is by its horizontal length. For
// example, (3, 0, 4) gives (-0.8, 0, 0.6).
Vector3 TrackSplineComponent::getNormalFromTangent(const Vector3& tangent)
{
    const float horizontal = std::sqrt(tangent.getX() * tangent.getX() + tangent.getZ() * tangent.getZ());
    return Vector3(-tangent.getZ(), 0.0f, tangent.getX()) / horizontal;
}

bool TrackSplineComponent::findAdjacentNodes(const Vector3& position, std::shared_ptr<TrackSplineNode>& a,
                                             std::shared_ptr<TrackSplineNode>& b) const
{
    if (m_Nodes.size() < 2)
        return false;
    size_t nearest = 0;
    float best = FLT_MAX;
    // A linear scan over all nodes; of two equally near nodes the earlier one wins.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const float d = HorizontalDistanceSquared(m_Nodes[i].node->Position, position);
        if (d < best)
        {
            best = d;
            nearest = i;
        }
    }
    const TrackSplineNode& node = *m_Nodes[nearest].node;
    // The sign tells whether the position lies ahead of the nearest node or behind it, and so
    // which neighbouring segment to take. At either end of the spline the only adjoining segment
    // is used, which keeps first + 1 a valid index.
    const float side = Vectormath::Aos::dot(position - node.Position, node.Tangent);
    size_t first = 0;
    if (side >= 0.0f)
        first = nearest + 1 < m_Nodes.size() ? nearest : nearest - 1;
    else
        first = nearest > 0 ? nearest - 1 : 0;
    a = m_Nodes[first].node;
    b = m_Nodes[first + 1].node;
    return true;
}

// Halves the interval towards whichever end lies nearer to the position. On a straight segment
// from 0 to 10 with the position beside 3, the first step keeps [0, 5] and the second [2.5, 5];
// ten halvings reach 0.0098. A position beyond an end converges towards that end.
float TrackSplineComponent::binaryDistanceSearch(const Vector3& position, const std::shared_ptr<TrackSplineNode>& a,
                                                 const std::shared_ptr<TrackSplineNode>& b) const
{
    float lo = a->StartDistance;
    float hi = b->StartDistance;
    float mid = lo;
    int steps = 0;
    do
    {
        Vector3 atLo(0.0f), atHi(0.0f);
        EvaluateSegment(*a, *b, lo, atLo, nullptr);
        EvaluateSegment(*a, *b, hi, atHi, nullptr);
        mid = (lo + hi) * 0.5f;
        if (HorizontalDistanceSquared(atLo, position) < HorizontalDistanceSquared(atHi, position))
            hi = mid;
        else
            lo = mid;
    } while (hi - lo > kSearchPrecision && ++steps < kMaximumSearchSteps);
    // The last midpoint is also one bound of the final interval, so it lies within the remaining
    // width of the other bound.
    return mid;
}

TrackSplinePointInfo TrackSplineComponent::CalculateSplineInfo(const Vector3& position) const
{
    std::shared_ptr<TrackSplineNode> a, b;
    if (!findAdjacentNodes(position, a, b))
        return TrackSplinePointInfo();
    const float distance = binaryDistanceSearch(position, a, b);
    Vector3 centre(0.0f), tangent(0.0f);
    EvaluateSegment(*a, *b, distance, centre, &tangent);
    const float dx = centre.getX() - position.getX();
    const float dz = centre.getZ() - position.getZ();
    float offset = std::sqrt(dx * dx + dz * dz);
    // Gives the offset the sign the forward query uses. With tangent (0, 0, 1), the centre at the
    // origin and the position at x = -2, dx is 2 and the offset stays +2.
    if (dx * tangent.getZ() - dz * tangent.getX() < 0.0f)
        offset = -offset;
    float minimumRoad = 0.0f, maximumRoad = 0.0f, minimumTrack = 0.0f, maximumTrack = 0.0f;
    GetWidth(distance, &minimumRoad, &maximumRoad, &minimumTrack, &maximumTrack);
    return TrackSplinePointInfo(TrackSplineCoordinate(distance, offset), position, tangent, centre, a->CornerRadius,
                                minimumRoad, maximumRoad, minimumTrack, maximumTrack);
}

TrackSplineCoordinate TrackSplineComponent::calculateSplineCoordinate(const Vector3& position) const
{
    return CalculateSplineInfo(position).coordinate;
}

} // namespace track
} // namespace velmor
