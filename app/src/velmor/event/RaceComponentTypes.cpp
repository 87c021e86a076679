/*
 * Registers the component types that race events are built from. RegisterRaceComponentTypes hands
 * each Type() object to ComponentType::RegisterComponentType, partly through lists and partly one
 * by one, and calls helpers that register further groups at set points in between. It keeps no
 * state of its own, so a repeated call runs every registration again and relies on those callees
 * to accept it.
 */
#include "velmor/event/RaceComponentTypes.h"

#include "velmor/car/ai/ChopperComponent.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/InterceptorBaseComponent.h"
#include "velmor/event/CheckpointRaceComponent.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/event/TimeAttackComponent.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/state/CarCinematicComponents.h"
#include "velmor/event/RoadModeComponentTypes.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/StartingGridComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/description/CrackdownDescriptionComponent.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/objectives/EventObjectivesComponent.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/state/ResultStateComponent.h"
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"
#include "velmor/event/state/TutorialStateComponent.h"
#include "zo/componentsold/ComponentType.h"

namespace velmor {
namespace event {

// The calls run top to bottom, and a base type stands ahead of the types built on it:
// RaceStateComponent before InRaceStateComponent, InterceptorBaseComponent before the chase modes.
// Place a new type below its base.
void RegisterRaceComponentTypes()
{
    using zo::componentsold::ComponentType;
    description::RegisterRaceDescriptionComponentTypes();
    // The list holds addresses so that the loop passes on each class's own Type() object rather
    // than a copy, in the order written.
    for (const ComponentType* type :
         {&RaceComponent::Type(), &RaceStateComponent::Type(), &state::InRaceStateComponent::Type(),
          &state::ResultStateComponent::Type(), &state::CinematicStateComponent::Type(),
          &state::CinematicComponent::Type(), &state::TimedCallbackComponent::Type(),
          &state::FixedUpdateTimedCallbackComponent::Type(), &StartingGridComponent::Type(),
          &OpponentsComponent::Type(), &objectives::EventObjectivesComponent::Type(),
          &objectives::ValueBasedObjectivesComponent::Type(), &TimerComponent::Type(),
          &state::TutorialStateComponent::Type(), &state::SpawnOpponentCinematicComponent::Type(),
          &state::SpawnCrackdownOpponentCinematicComponent::Type(),
          &description::CrackdownDescriptionComponent::Type()})
        ComponentType::RegisterComponentType(*type);
    description::RegisterCheckpointDescriptionComponentTypes();
    state::RegisterCarCinematicComponentTypes();
    // The checkpoint descriptions are already registered above by the time these modes are.
    for (const ComponentType* type :
         {&CheckpointRaceComponent::Type(), &TimeAttackComponent::Type(), &SpeedTrapComponent::Type()})
        ComponentType::RegisterComponentType(*type);
    RegisterRoadModeComponentTypes();
    // The chase modes' abstract base: their own types register below it.
    ComponentType::RegisterComponentType(InterceptorBaseComponent::Type());
    // ChopperComponent comes from the objects namespace and a car AI header, but it is registered
    // directly here, between the chase modes' base and the modes.
    ComponentType::RegisterComponentType(objects::ChopperComponent::Type());
    ComponentType::RegisterComponentType(CrackdownComponent::Type());
    ComponentType::RegisterComponentType(InterceptorComponent::Type());
    ComponentType::RegisterComponentType(QuorvaneComponent::Type());
    // The crackdown description went in with the first list; the interceptor and Quorvane
    // descriptions follow their modes here.
    ComponentType::RegisterComponentType(description::InterceptorDescriptionComponent::Type());
    ComponentType::RegisterComponentType(description::QuorvaneDescriptionComponent::Type());
}

} // namespace event
} // namespace velmor
