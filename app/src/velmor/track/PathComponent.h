#pragma once
// A route along the track: an ordered chain of path nodes, each on one spline of one piece.
// Every track has one main path (the race route, the path without a StartParent) and may have
// side paths that leave a parent path and rejoin one. Each path numbers its own distances from
// StartDistance to EndDistance; a side path also knows the main-path distances at which it
// leaves and rejoins (StartMainPathDistance, EndMainPathDistance), so any place maps onto the
// main path, the common measure of race progress, spawning, AI, power-ups, check lines, traffic
// and lighting. A path whose last node links on to a next node is looped; on the main path of
// a circuit distances wrap at its length.
//
// Lengths of zero or less leave distances as they are instead of wrapping them, and walks along
// parent links give up after kMaximumPathDepth steps, so a damaged track file cannot hang a
// query. Loaded on the loader thread; read-only after, queried on the main thread.

#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplineCoordinate.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/Component.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

namespace velmor {
namespace lighting {
class AmbientLightingNodeComponent;
struct AmbientLightingPointInfo;
} // namespace lighting
namespace track {

class PathComponent : public zo::componentsold::Component
{
public:
    using NodeList = korvstl::vector<zo::componentsold::component_ptr<PathNodeComponent>>;
    using LightNodeHandle = zo::componentsold::component_ptr<lighting::AmbientLightingNodeComponent>;
    using LightNodeList = korvstl::vector<LightNodeHandle>;

    // Parent links a well-formed track never nests this deep.
    static constexpr int kMaximumPathDepth = 16;

    PathComponent();
    ~PathComponent() override;

    ZO_COMPONENT(PathComponent);
    // "PathNodesArray", "StartDistance", "EndDistance", "StartMainPathDistance",
    // "EndMainPathDistance", "StartParent", "EndParent", "LightNodes" (unresolved entries left
    // out), "StartParentLightNode", "EndParentLightNode".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The root path, reached through the StartParent links.
    const PathComponent* GetMainPath() const;
    bool IsLooped() const;

    // The first node whose spline covers the distance (a side path answers only strictly
    // inside its range); empty when none does.
    zo::componentsold::component_ptr<PathNodeComponent> GetNearestPathNode(float distance) const;
    // The point at (distance, offset) on this path, following the parents beyond its ends;
    // on a circuit's main path the distance wraps. The all-zero point where no spline holds it.
    TrackSplinePointInfo GetSplinePointInfo(const TrackSplineCoordinate& coordinate) const;

    float MapCurrentPathToMainPath(float distance) const;
    float MapMainPathToCurrentPath(float mainPathDistance) const;
    // The distance wrapped into [StartDistance, EndDistance]; both ends stay as they are.
    float GetNormalisedDistance(float distance) const;
    // From a to b, the shorter way round on a looped path without parents.
    float GetSignedDistance(float a, float b) const;
    float GetAbsoluteDistance(float a, float b) const;
    float GetTrackDistanceToStart(float distance) const;
    float GetTrackDistanceToEnd(float distance) const;
    // The whole route from the main path's start through this path to its end.
    float GetTotalTrackDistance() const;

    // Every light node takes the light of its variant child for the environment variant file.
    void ApplyEnvironmentVariantToLightNodes(const zo::String& environmentVariantFilename) const;
    // The light at a main-path distance, between the light nodes around it (the flag does not
    // change the result).
    lighting::AmbientLightingPointInfo CalculateLightingPointInfo(float mainPathDistance, bool flag) const;

    const NodeList& GetPathNodes() const { return m_PathNodes; }
    float GetStartDistance() const { return m_StartDistance; }
    float GetEndDistance() const { return m_EndDistance; }
    float GetStartMainPathDistance() const { return m_StartMainPathDistance; }
    float GetEndMainPathDistance() const { return m_EndMainPathDistance; }
    const zo::componentsold::component_ptr<PathComponent>& GetStartParent() const { return m_StartParent; }
    const zo::componentsold::component_ptr<PathComponent>& GetEndParent() const { return m_EndParent; }
    const LightNodeList& GetLightNodes() const { return m_LightNodes; }
    const LightNodeHandle& GetStartParentLightNode() const { return m_StartParentLightNode; }
    const LightNodeHandle& GetEndParentLightNode() const { return m_EndParentLightNode; }

private:
    float GetLength() const { return m_EndDistance - m_StartDistance; }
    float MapCurrentPathToMainPath(float distance, int depth) const;
    float MapMainPathToCurrentPath(float mainPathDistance, int depth) const;
    float GetTrackDistanceToStart(float distance, int depth) const;
    float GetTrackDistanceToEnd(float distance, int depth) const;
    lighting::AmbientLightingPointInfo CalculateLightingPointInfo(float mainPathDistance, int depth) const;

    NodeList m_PathNodes;
    float m_StartDistance = 0.0f;
    float m_EndDistance = 0.0f;
    float m_StartMainPathDistance = 0.0f;
    float m_EndMainPathDistance = 0.0f;
    zo::componentsold::component_ptr<PathComponent> m_StartParent;
    zo::componentsold::component_ptr<PathComponent> m_EndParent;
    LightNodeList m_LightNodes;
    LightNodeHandle m_StartParentLightNode;
    LightNodeHandle m_EndParentLightNode;
};

} // namespace track
} // namespace velmor
