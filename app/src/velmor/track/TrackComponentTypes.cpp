/*
 * Hands the type objects of the track, ambient light and track prop components to the
 * ComponentType registry, in one straight run with no condition and no result. Each type object
 * comes from the class's own static Type(), the same call by which TrackLoaderSB and
 * TrackFollowingComponent ask an actor for a component.
 */
#include "velmor/track/TrackComponentTypes.h"

#include "velmor/lighting/AmbientLightingComponent.h"
#include "velmor/lighting/AmbientLightingNodeComponent.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/track/TrackCollidableComponent.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/HeightMapComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/SceneryDetailComponent.h"
#include "velmor/track/SkydomeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackFollowingComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "velmor/track/TrackWallShapeComponent.h"
#include "velmor/track/TrafficLaneComponent.h"

namespace velmor {
namespace track {

// A component class that track scenes start to name needs both its include above, since Type() is
// called on the complete class, and its own line in this list.
void RegisterTrackComponentTypes()
{
    using zo::componentsold::ComponentType;
    ComponentType::RegisterComponentType(TrackComponent::Type());
    ComponentType::RegisterComponentType(TrackPieceComponent::Type());
    // Registered apart from TrackPieceComponent: TrackLoaderSB::Load looks for it on a piece's
    // actor as a separate component that marks the start piece.
    ComponentType::RegisterComponentType(StartTrackPieceComponent::Type());
    ComponentType::RegisterComponentType(TrackSplineComponent::Type());
    ComponentType::RegisterComponentType(TrafficLaneComponent::Type());
    ComponentType::RegisterComponentType(TrackWallShapeComponent::Type());
    ComponentType::RegisterComponentType(PathComponent::Type());
    ComponentType::RegisterComponentType(PathNodeComponent::Type());
    ComponentType::RegisterComponentType(TrackFixedPositionComponent::Type());
    ComponentType::RegisterComponentType(TrackPositionComponent::Type());
    ComponentType::RegisterComponentType(TrackFollowingComponent::Type());
    ComponentType::RegisterComponentType(CheckLineComponent::Type());
    // The list is a type in its own right; the loader collects it from the root actors separately
    // from single check lines.
    ComponentType::RegisterComponentType(CheckLineListComponent::Type());
    ComponentType::RegisterComponentType(HeightMapComponent::Type());
    ComponentType::RegisterComponentType(SkydomeComponent::Type());
    ComponentType::RegisterComponentType(SceneryDetailComponent::Type());
    ComponentType::RegisterComponentType(FogComponent::Type());
    ComponentType::RegisterComponentType(EnvironmentVariantComponent::Type());
    // The lighting and physics types live in namespaces of their own rather than in track, hence
    // the qualified names.
    ComponentType::RegisterComponentType(lighting::AmbientLightingNodeComponent::Type());
    ComponentType::RegisterComponentType(lighting::AmbientLightingComponent::Type());
    ComponentType::RegisterComponentType(physics::TrackCollidableComponent::Type());
    ComponentType::RegisterComponentType(SpecialObjectComponent::Type());
}

} // namespace track
} // namespace velmor
