#pragma once
// One link of a path: the stretch of the path that one track spline of one track piece covers
// (path distances from the spline's StartDistance to StartDistance + Length, both included),
// its neighbours on the same path and its branch links into other paths. The culler spreads
// along AllNextPathNodes and AllPreviousPathNodes; the racer AI predicts branches with them.
//
// References that resolve to nothing stay empty in the single links and in the "Other" lists
// as loaded, and are left out of the two "All" lists, which every walk uses. Loaded on the
// loader thread, read-only after.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/Component.h"
#include "zo/KorvSTL.h"

namespace velmor {
namespace track {

class TrackSplineComponent;

class PathNodeComponent : public zo::componentsold::Component
{
public:
    using NodeList = korvstl::vector<zo::componentsold::component_ptr<PathNodeComponent>>;

    PathNodeComponent();
    ~PathNodeComponent() override;

    ZO_COMPONENT(PathNodeComponent);
    // "ParentPath", "ParentSpline", "ParentTrackPiece", "NextPathNodeInPath",
    // "PreviousPathNodeInPath", "OtherNextPathNodes", "OtherPreviousPathNodes".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    zo::componentsold::component_ptr<PathComponent> ParentPath;
    zo::componentsold::component_ptr<TrackPieceComponent> ParentTrackPiece;
    zo::componentsold::component_ptr<TrackSplineComponent> ParentSpline;
    zo::componentsold::component_ptr<PathNodeComponent> NextPathNodeInPath;
    zo::componentsold::component_ptr<PathNodeComponent> PreviousPathNodeInPath;
    NodeList OtherNextPathNodes;
    NodeList OtherPreviousPathNodes;
    // The next node in the path first (when there is one), then the other next nodes.
    NodeList AllNextPathNodes;
    NodeList AllPreviousPathNodes;
};

} // namespace track
} // namespace velmor
