/*
 * Resolves a path node's scene references into links when it loads. LoadData looks up the parents
 * and the two in-path neighbours, then builds one combined list for each direction: the in-path
 * neighbour goes in first and ReadLinks appends the branches that resolved.
 */
#include "velmor/track/PathNodeComponent.h"

#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

// Fills both lists in one pass, in record order. With three references of which the second
// resolves to nothing, other gains three entries, the middle one empty, while all gains two.
void ReadLinks(zo::componentsold::ISceneLookup& lookup, const Array& references, PathNodeComponent::NodeList& other,
               PathNodeComponent::NodeList& all)
{
    for (int i = 0; i < references.Size(); ++i)
    {
        const component_ptr<PathNodeComponent> node = lookup.FindComponent<PathNodeComponent>(references.Get<Object>(i));
        other.push_back(node);
        if (node)
            all.push_back(node);
    }
}

} // namespace

PathNodeComponent::PathNodeComponent() = default;

PathNodeComponent::~PathNodeComponent() = default;

ZO_COMPONENT_TYPE(PathNodeComponent, Component, {.loads = true});

void PathNodeComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    ParentPath = lookup.FindComponent<PathComponent>(record.Get<Object>(u"ParentPath"));
    ParentSpline = lookup.FindComponent<TrackSplineComponent>(record.Get<Object>(u"ParentSpline"));
    ParentTrackPiece = lookup.FindComponent<TrackPieceComponent>(record.Get<Object>(u"ParentTrackPiece"));
    NextPathNodeInPath = lookup.FindComponent<PathNodeComponent>(record.Get<Object>(u"NextPathNodeInPath"));
    PreviousPathNodeInPath = lookup.FindComponent<PathNodeComponent>(record.Get<Object>(u"PreviousPathNodeInPath"));
    AllNextPathNodes.clear();
    AllPreviousPathNodes.clear();
    // Has to run before ReadLinks appends the branches, so that a resolved in-path neighbour
    // stands at index 0. Without one, index 0 holds the first resolved branch, so position alone
    // does not tell them apart.
    if (NextPathNodeInPath)
        AllNextPathNodes.push_back(NextPathNodeInPath);
    if (PreviousPathNodeInPath)
        AllPreviousPathNodes.push_back(PreviousPathNodeInPath);
    ReadLinks(lookup, record.Get<Array>(u"OtherNextPathNodes"), OtherNextPathNodes, AllNextPathNodes);
    ReadLinks(lookup, record.Get<Array>(u"OtherPreviousPathNodes"), OtherPreviousPathNodes, AllPreviousPathNodes);
}

} // namespace track
} // namespace velmor
