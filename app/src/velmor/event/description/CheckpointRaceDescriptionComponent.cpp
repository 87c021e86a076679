/*
 * Reads the checkpoint race settings and resolves which start line the race uses. The base load
 * takes the route's name and looks for a start line component, first through the record's
 * reference and then on its own actor; the getter repeats the actor search if the load found none.
 * The time attack and speed trap loads run the base load first, then add their own limits and
 * medal thresholds.
 */
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

CheckpointRaceDescriptionComponent::CheckpointRaceDescriptionComponent() = default;
CheckpointRaceDescriptionComponent::~CheckpointRaceDescriptionComponent() = default;

ZO_COMPONENT_TYPE(CheckpointRaceDescriptionComponent, Component, {.loads = true});

void CheckpointRaceDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    CheckpointSequenceName = record.Get<zo::String>(u"CheckpointSequenceName");
    // Despite its key, this value is an object whose Path leads to the component that holds the
    // name, not the name itself.
    const Object reference = record.Get<Object>(u"StartLineName");
    if (reference.IsValid() && reference.HasField(u"Path"))
        StartLineName = component_ptr<StartLineNameComponent>(
            lookup.FindComponent(reference.Get<zo::String>(u"Path"), StartLineNameComponent::Type()));
    // Reached when the record has no usable reference and also when the lookup found nothing at
    // its path.
    if (!StartLineName && GetActor())
        StartLineName = component_ptr<StartLineNameComponent>(GetActor()->GetComponent(StartLineNameComponent::Type()));
}

zo::String CheckpointRaceDescriptionComponent::GetStartLineName() const
{
    if (StartLineName)
        return StartLineName->StartLineName;
    // The start line name may join the actor after this description was read.
    if (GetActor())
    {
        // The find is not stored, since the method is const, so this search runs on each call
        // while the member is null.
        component_ptr<StartLineNameComponent> own(GetActor()->GetComponent(StartLineNameComponent::Type()));
        if (own)
            return own->StartLineName;
    }
    // Callers get a default-constructed string when neither place has the component.
    return {};
}

// ---- Time attack ----------------------------------------------------------------------------

ZO_COMPONENT_TYPE(TimeAttackDescriptionComponent, CheckpointRaceDescriptionComponent, {.loads = true});

void TimeAttackDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    CheckpointRaceDescriptionComponent::LoadData(lookup, record);
    // The fallbacks here are literals, so a missing key resets the field to them. With all four,
    // three crossed lines give 20 + 3 * 10 = 50 seconds in total, and finishing with 25 left is
    // above the gold mark of 20.
    TimePerCheckpoint = record.Get<float>(u"TimePerCheckpoint", 10.0f);
    GoldTimeRemaining = record.Get<float>(u"GoldTimeRemaining", 20.0f);
    SilverTimeRemaining = record.Get<float>(u"SilverTimeRemaining", 10.0f);
    InitialTime = record.Get<float>(u"InitialTime", 20.0f);
}

// ---- Speed trap -----------------------------------------------------------------------------

ZO_COMPONENT_TYPE(SpeedTrapDescriptionComponent, CheckpointRaceDescriptionComponent, {.loads = true});

void SpeedTrapDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    CheckpointRaceDescriptionComponent::LoadData(lookup, record);
    GoldSpeedScore = record.Get<int32_t>(u"GoldSpeedScore", 200);
    SilverSpeedScore = record.Get<int32_t>(u"SilverSpeedScore", 150);
    BronzeSpeedScore = record.Get<int32_t>(u"BronzeSpeedScore", 100);
    TimeLimit = record.Get<float>(u"TimeLimit", 40.0f);
    PlayerHealth = record.Get<float>(u"PlayerHealth", 100.0f);
    // Without a valid element the opponent keeps its contents, unlike the numbers above, which
    // return to their literals.
    const Object opponent = record.Get<Object>(u"Opponent");
    if (opponent.IsValid())
        Opponent.Deserialize(opponent);
}

// Registers the base type and both types derived from it; a new derived description needs its own
// line here to be registered with them.
void RegisterCheckpointDescriptionComponentTypes()
{
    ComponentType::RegisterComponentType(CheckpointRaceDescriptionComponent::Type());
    ComponentType::RegisterComponentType(TimeAttackDescriptionComponent::Type());
    ComponentType::RegisterComponentType(SpeedTrapDescriptionComponent::Type());
}

} // namespace description
} // namespace event
} // namespace velmor
