/*
 * Answers distance, spline and lighting questions along a path that may branch from a start parent
 * and rejoin an end parent. A side path has its own distance range and a matching stretch in
 * main-path distance, and the two mapping methods convert between them in proportion. Queries
 * outside a path's range are handed to its parents, with distances renumbered where needed. Walks
 * along parents are bounded by kMaximumPathDepth, so parent links that form a ring still end.
 * Parents, path nodes and light nodes come from LoadData, and the queries only read them.
 */
#include "velmor/track/PathComponent.h"

#include "velmor/lighting/AmbientLightingNodeComponent.h"
#include "velmor/lighting/AmbientLightingPointInfo.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace track {

using lighting::AmbientLightingNodeComponent;
using lighting::AmbientLightingPointInfo;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

// Both ends are included, so neighbouring splines both cover the joint between them and the
// earlier one in the list is chosen.
bool Covers(const TrackSplineComponent& spline, float distance)
{
    return spline.GetStartDistance() <= distance && distance <= spline.GetStartDistance() + spline.GetLength();
}

// The first node in list order whose spline covers the distance; null when none does.
const TrackSplineComponent* SplineCovering(const PathComponent::NodeList& nodes, float distance)
{
    for (const auto& node : nodes)
        if (node && node->ParentSpline && Covers(*node->ParentSpline, distance))
            return node->ParentSpline.get();
    return nullptr;
}

} // namespace

PathComponent::PathComponent() = default;

PathComponent::~PathComponent() = default;

ZO_COMPONENT_TYPE(PathComponent, Component, {.loads = true});

void PathComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_PathNodes.clear();
    const Array nodes = record.Get<Array>(u"PathNodesArray");
    // Unresolved nodes are kept as null entries, so code that walks this list has to test them.
    for (int i = 0; i < nodes.Size(); ++i)
        m_PathNodes.push_back(lookup.FindComponent<PathNodeComponent>(nodes.Get<Object>(i)));
    m_StartDistance = record.Get<float>(u"StartDistance");
    m_EndDistance = record.Get<float>(u"EndDistance");
    m_StartMainPathDistance = record.Get<float>(u"StartMainPathDistance");
    m_EndMainPathDistance = record.Get<float>(u"EndMainPathDistance");
    m_StartParent = lookup.FindComponent<PathComponent>(record.Get<Object>(u"StartParent"));
    m_EndParent = lookup.FindComponent<PathComponent>(record.Get<Object>(u"EndParent"));
    m_LightNodes.clear();
    const Array lights = record.Get<Array>(u"LightNodes");
    // Unresolved lights are dropped, unlike path nodes, because the lighting calculation
    // dereferences the list's entries without a test.
    for (int i = 0; i < lights.Size(); ++i)
        if (LightNodeHandle light = lookup.FindComponent<AmbientLightingNodeComponent>(lights.Get<Object>(i)))
            m_LightNodes.push_back(light);
    m_StartParentLightNode = lookup.FindComponent<AmbientLightingNodeComponent>(record.Get<Object>(u"StartParentLightNode"));
    m_EndParentLightNode = lookup.FindComponent<AmbientLightingNodeComponent>(record.Get<Object>(u"EndParentLightNode"));
}

const PathComponent* PathComponent::GetMainPath() const
{
    const PathComponent* path = this;
    // Follows start parents only; the path without one is the main path.
    for (int depth = 0; path->m_StartParent && depth < kMaximumPathDepth; ++depth)
        path = path->m_StartParent.get();
    return path;
}

bool PathComponent::IsLooped() const
{
    // A path counts as looped when its last node links on to a further node.
    return !m_PathNodes.empty() && m_PathNodes.back() && m_PathNodes.back()->NextPathNodeInPath;
}

component_ptr<PathNodeComponent> PathComponent::GetNearestPathNode(float distance) const
{
    // The comparison is strict, so a side path gives no node at exactly its start or end distance.
    // A path without a start parent skips this test.
    if (m_StartParent && !(m_StartDistance < distance && distance < m_EndDistance))
        return {};
    for (const auto& node : m_PathNodes)
        if (node && node->ParentSpline && Covers(*node->ParentSpline, distance))
            return node;
    return {};
}

TrackSplinePointInfo PathComponent::GetSplinePointInfo(const TrackSplineCoordinate& coordinate) const
{
    const PathComponent* path = this;
    float d = coordinate.distance;
    for (int depth = 0; path && depth < kMaximumPathDepth; ++depth)
    {
        // Only a looped path without a start parent wraps; on a side path a distance out of range
        // has to lead to a parent instead.
        if (!path->m_StartParent && path->IsLooped())
            d = path->GetNormalisedDistance(d);
        if (path->m_StartDistance <= d && d <= path->m_EndDistance)
        {
            const TrackSplineComponent* spline = SplineCovering(path->m_PathNodes, d);
            if (!spline)
                break;
            // The spline wants a distance from its own start. The clamp absorbs rounding in the
            // subtraction at either end.
            const float local = std::clamp(d - spline->GetStartDistance(), 0.0f, spline->GetLength());
            return spline->CalculateSplineInfo(TrackSplineCoordinate(local, coordinate.lateralOffset));
        }
        if (d < path->m_StartDistance && path->m_StartParent)
        {
            // The distance is carried over unchanged because before its start a side path counts
            // as its start parent does.
            path = path->m_StartParent.get();
            continue;
        }
        if (d > path->m_EndDistance && path->m_EndParent)
        {
            const PathComponent& next = *path->m_EndParent;
            // The overshoot is added to the rejoin point in the next path's numbering. With an end
            // of 160 that rejoins a main path at 150, distance 170 becomes 160.
            d = d - path->m_EndDistance + next.MapMainPathToCurrentPath(path->m_EndMainPathDistance);
            path = &next;
            continue;
        }
        break;
    }
    // Reached when no spline covers the distance, no parent takes it or the depth runs out; the
    // caller gets a default point.
    return TrackSplinePointInfo();
}

float PathComponent::MapMainPathToCurrentPath(float mainPathDistance) const
{
    return MapMainPathToCurrentPath(mainPathDistance, 0);
}

// This and MapCurrentPathToMainPath call each other, so the depth is passed along to bound the
// pair together.
float PathComponent::MapMainPathToCurrentPath(float m, int depth) const
{
    // A path lacking either parent is taken to be numbered in main-path distance already.
    if (!m_StartParent || !m_EndParent || depth >= kMaximumPathDepth)
        return m;
    // For a path from 100 to 160, of length 60, that replaces main-path 100 to 150, main-path 125
    // maps to 100 + 25 / 50 * 60 = 130.
    if (m_StartMainPathDistance <= m && m <= m_EndMainPathDistance)
        return m_StartDistance + (m - m_StartMainPathDistance) / (m_EndMainPathDistance - m_StartMainPathDistance) * GetLength();
    // Outside its own stretch a side path answers with its parents' numbering.
    if (m < m_StartMainPathDistance)
        return m_StartParent->MapCurrentPathToMainPath(m, depth + 1);
    return m_EndParent->MapCurrentPathToMainPath(m, depth + 1);
}

float PathComponent::MapCurrentPathToMainPath(float distance) const
{
    return MapCurrentPathToMainPath(distance, 0);
}

float PathComponent::MapCurrentPathToMainPath(float d, int depth) const
{
    const PathComponent* path = this;
    for (; depth < kMaximumPathDepth; ++depth)
    {
        if (!path->m_StartParent)
            return d;
        // The inverse proportion: on that same path, distance 130 maps back to 100 + 30 / 60 * 50
        // = 125.
        if (path->m_StartDistance <= d && d <= path->m_EndDistance)
            return path->m_StartMainPathDistance + (d - path->m_StartDistance) / path->GetLength() *
                                                       (path->m_EndMainPathDistance - path->m_StartMainPathDistance);
        if (d < path->m_StartDistance)
        {
            // Before its start a side path shares its start parent's numbering.
            path = path->m_StartParent.get();
            continue;
        }
        // Beyond its end the distance carries on from the rejoin point on the end parent.
        const PathComponent* rejoined = path->m_EndParent.get();
        float rejoin = path->m_EndMainPathDistance;
        // Without a further side path to rejoin, the rejoin distance is already a main-path
        // distance and the result is final.
        if (!rejoined || !rejoined->m_StartParent)
            return d - path->m_EndDistance + rejoin;
        // The rejoined path is itself a side path, so the rejoin point is first put into its
        // numbering and the loop goes on from there.
        rejoin = rejoined->MapMainPathToCurrentPath(rejoin, depth + 1);
        d = d - path->m_EndDistance + rejoin;
        path = rejoined;
    }
    return d;
}

float PathComponent::GetNormalisedDistance(float d) const
{
    // Written as a negated comparison so that a NaN length is caught along with zero and negative
    // ones, before fmod divides by it.
    const float length = GetLength();
    if (!(length > 0.0f))
        return d;
    // The remainder in one step: the same as adding or subtracting the length until the
    // distance is in range, without a loop that a huge distance would keep going.
    if (d < m_StartDistance)
    {
        // fmod keeps the sign of its first argument, hence the correction. With start 0 and length
        // 1000, -1250 leaves -250 and becomes 750.
        const float wrapped = m_StartDistance + std::fmod(d - m_StartDistance, length);
        return wrapped < m_StartDistance ? wrapped + length : wrapped;
    }
    if (d > m_EndDistance)
    {
        // A whole number of laps past the end stays at the end rather than jumping to the start:
        // with range 0 to 1000, 2000 gives 1000 and 2300 gives 300.
        const float remainder = std::fmod(d - m_StartDistance, length);
        return remainder == 0.0f ? m_EndDistance : m_StartDistance + remainder;
    }
    return d;
}

float PathComponent::GetSignedDistance(float a, float b) const
{
    const float direct = b - a;
    // The way round the loop is considered only on a looped path that is not a side path with both
    // parents.
    if (!IsLooped() || (m_StartParent && m_EndParent))
        return direct;
    const float length = GetLength();
    // Takes the shorter way across the start line, keeping the sign. On a lap of 1000, from 950 to
    // 20 is 70 rather than -930.
    if (std::fabs(direct + length) < std::fabs(direct))
        return direct + length;
    // The opposite crossing: from 20 to 950 is -70 rather than 930.
    if (std::fabs(b - (length + a)) < std::fabs(direct))
        return b - (length + a);
    return direct;
}

float PathComponent::GetAbsoluteDistance(float a, float b) const
{
    const float direct = std::fabs(b - a);
    if (!IsLooped() || (m_StartParent && m_EndParent))
        return direct;
    const float length = GetLength();
    float best = direct;
    // The candidates are the same two crossings as in GetSignedDistance, without the sign.
    for (float candidate : {std::fabs(length + b - a), std::fabs(b - (length + a))})
        if (candidate < best)
            best = candidate;
    return best;
}

float PathComponent::GetTrackDistanceToStart(float distance) const
{
    return GetTrackDistanceToStart(distance, 0);
}

float PathComponent::GetTrackDistanceToStart(float d, int depth) const
{
    // A distance before the start adds nothing instead of a negative length.
    const float own = d > m_StartDistance ? d - m_StartDistance : 0.0f;
    if (!m_StartParent || depth >= kMaximumPathDepth)
        return own;
    // This path's StartDistance stands for the branch point's main-path distance.
    return own + m_StartParent->GetTrackDistanceToStart(m_StartParent->MapMainPathToCurrentPath(m_StartDistance), depth + 1);
}

float PathComponent::GetTrackDistanceToEnd(float distance) const
{
    return GetTrackDistanceToEnd(distance, 0);
}

// Adds what remains on this path to what remains on the end parent after the rejoin point. With 30
// left on a side path that rejoins a 0 to 1000 main path at 150, the result is 30 + 850 = 880.
float PathComponent::GetTrackDistanceToEnd(float d, int depth) const
{
    const float own = d < m_EndDistance ? m_EndDistance - d : 0.0f;
    if (!m_EndParent || depth >= kMaximumPathDepth)
        return own;
    return own + m_EndParent->GetTrackDistanceToEnd(m_EndParent->MapMainPathToCurrentPath(m_EndMainPathDistance), depth + 1);
}

float PathComponent::GetTotalTrackDistance() const
{
    float total = GetLength();
    if (!m_StartParent)
        return total;
    // A side path's total is the route through it: 100 before the branch, 60 on the path and 850
    // after the rejoin make 1010. Depth starts at 1 because this path is the first step.
    total += m_StartParent->GetTrackDistanceToStart(m_StartMainPathDistance, 1);
    if (m_EndParent)
        total += m_EndParent->GetTrackDistanceToEnd(m_EndMainPathDistance, 1);
    return total;
}

// Reaches the path's own light nodes; the two parent light nodes are not changed through it.
void PathComponent::ApplyEnvironmentVariantToLightNodes(const zo::String& environmentVariantFilename) const
{
    for (const LightNodeHandle& light : m_LightNodes)
        if (light)
            light->ApplyEnvironmentVariant(environmentVariantFilename);
}

AmbientLightingPointInfo PathComponent::CalculateLightingPointInfo(float mainPathDistance, bool) const
{
    return CalculateLightingPointInfo(mainPathDistance, 0);
}

AmbientLightingPointInfo PathComponent::CalculateLightingPointInfo(float x, int depth) const
{
    if (depth < kMaximumPathDepth)
    {
        // Positions outside this path's main-path stretch are lit by the parent that covers them.
        // At the depth limit the path answers with its own nodes.
        if (m_StartParent && x < m_StartMainPathDistance)
            return m_StartParent->CalculateLightingPointInfo(x, depth + 1);
        if (m_EndParent && x > m_EndMainPathDistance)
            return m_EndParent->CalculateLightingPointInfo(x, depth + 1);
    }

    const AmbientLightingNodeComponent* a = nullptr;
    const AmbientLightingNodeComponent* b = nullptr;
    if (m_LightNodes.empty())
    {
        // A path without lights of its own blends between the parents' nodes on either side.
        a = m_StartParentLightNode.get();
        b = m_EndParentLightNode.get();
    }
    else
    {
        bool found = false;
        // Looks for neighbours that enclose x, which relies on the list being in rising distance
        // order. Writing i + 1 < size also lets a single node pass without a pair.
        for (size_t i = 0; i + 1 < m_LightNodes.size() && !found; ++i)
        {
            if (m_LightNodes[i]->GetMainPathDistance() <= x && x < m_LightNodes[i + 1]->GetMainPathDistance())
            {
                a = m_LightNodes[i].get();
                b = m_LightNodes[i + 1].get();
                found = true;
            }
        }
        // Ahead of the first node the blend starts from the start parent's node.
        if (!found && x < m_LightNodes.front()->GetMainPathDistance())
        {
            a = m_StartParentLightNode.get();
            b = m_LightNodes.front().get();
        }
        else if (!found)
        {
            // Past the last node the blend runs towards the end parent's node.
            a = m_LightNodes.back().get();
            b = m_EndParentLightNode.get();
        }
    }
    // With one end of the pair missing there is nothing to blend, so the light is neutral white.
    if (!a || !b)
        return AmbientLightingPointInfo(zo::Color::WHITE, 1.0f);
    if (a == b)
        return AmbientLightingPointInfo(a);

    const float from = a->GetMainPathDistance();
    float to = b->GetMainPathDistance();
    if (from > to)
    {
        // The pair straddles the start line of a circuit.
        const float length = GetMainPath()->GetLength();
        // On a lap of 1000 with nodes at 900 and 100, x = 50 becomes 1050 and the far end 1100, so
        // t is 150 / 200 = 0.75. At x = 950 only the far end moves and t is 0.25.
        if (x < from)
            x += length;
        to += length;
    }
    // Kept within the pair: a colour is interpolated only between its two ends.
    const float t = to > from ? std::clamp((x - from) / (to - from), 0.0f, 1.0f) : 0.0f;
    return AmbientLightingPointInfo::Lerp(*a, *b, t);
}

} // namespace track
} // namespace velmor
