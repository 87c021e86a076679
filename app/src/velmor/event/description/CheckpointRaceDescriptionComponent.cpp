#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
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

const ComponentType& CheckpointRaceDescriptionComponent::Type()
{
    // Not below the race description's type, so a lookup of that type never finds this one.
    static const ComponentType type(u"CheckpointRaceDescriptionComponent", &Component::Type(),
                                    &CheckpointRaceDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<CheckpointRaceDescriptionComponent>,
                                    false);
    return type;
}

component_ptr<Component> CheckpointRaceDescriptionComponent::Create()
{
    return component_ptr<Component>(new CheckpointRaceDescriptionComponent());
}

const ComponentType& CheckpointRaceDescriptionComponent::GetType() const
{
    return Type();
}

void CheckpointRaceDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    CheckpointSequenceName = record.Get<zo::String>(u"CheckpointSequenceName");
    const Object reference = record.Get<Object>(u"StartLineName");
    if (reference.IsValid() && reference.HasField(u"Path"))
        StartLineName = component_ptr<StartLineNameComponent>(
            lookup.FindComponent(reference.Get<zo::String>(u"Path"), StartLineNameComponent::Type()));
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
        component_ptr<StartLineNameComponent> own(GetActor()->GetComponent(StartLineNameComponent::Type()));
        if (own)
            return own->StartLineName;
    }
    return {};
}

// ---- Time attack ----------------------------------------------------------------------------

const ComponentType& TimeAttackDescriptionComponent::Type()
{
    static const ComponentType type(u"TimeAttackDescriptionComponent", &CheckpointRaceDescriptionComponent::Type(),
                                    &TimeAttackDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<TimeAttackDescriptionComponent>, false);
    return type;
}

component_ptr<Component> TimeAttackDescriptionComponent::Create()
{
    return component_ptr<Component>(new TimeAttackDescriptionComponent());
}

const ComponentType& TimeAttackDescriptionComponent::GetType() const
{
    return Type();
}

void TimeAttackDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    CheckpointRaceDescriptionComponent::LoadData(lookup, record);
    TimePerCheckpoint = record.Get<float>(u"TimePerCheckpoint", 10.0f);
    GoldTimeRemaining = record.Get<float>(u"GoldTimeRemaining", 20.0f);
    SilverTimeRemaining = record.Get<float>(u"SilverTimeRemaining", 10.0f);
    InitialTime = record.Get<float>(u"InitialTime", 20.0f);
}

// ---- Speed trap -----------------------------------------------------------------------------

const ComponentType& SpeedTrapDescriptionComponent::Type()
{
    static const ComponentType type(u"SpeedTrapDescriptionComponent", &CheckpointRaceDescriptionComponent::Type(),
                                    &SpeedTrapDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<SpeedTrapDescriptionComponent>, false);
    return type;
}

component_ptr<Component> SpeedTrapDescriptionComponent::Create()
{
    return component_ptr<Component>(new SpeedTrapDescriptionComponent());
}

const ComponentType& SpeedTrapDescriptionComponent::GetType() const
{
    return Type();
}

void SpeedTrapDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    CheckpointRaceDescriptionComponent::LoadData(lookup, record);
    GoldSpeedScore = record.Get<int32_t>(u"GoldSpeedScore", 200);
    SilverSpeedScore = record.Get<int32_t>(u"SilverSpeedScore", 150);
    BronzeSpeedScore = record.Get<int32_t>(u"BronzeSpeedScore", 100);
    TimeLimit = record.Get<float>(u"TimeLimit", 40.0f);
    PlayerHealth = record.Get<float>(u"PlayerHealth", 100.0f);
    const Object opponent = record.Get<Object>(u"Opponent");
    if (opponent.IsValid())
        Opponent.Deserialize(opponent);
}

void RegisterCheckpointDescriptionComponentTypes()
{
    ComponentType::RegisterComponentType(CheckpointRaceDescriptionComponent::Type());
    ComponentType::RegisterComponentType(TimeAttackDescriptionComponent::Type());
    ComponentType::RegisterComponentType(SpeedTrapDescriptionComponent::Type());
}

} // namespace description
} // namespace event
} // namespace velmor
