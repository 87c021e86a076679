#pragma once
// The descriptions of the checkpoint modes, on the event actor beside its race description:
// the route (a named check line list) and its start line, plus the time attack's clock and
// medal times or the speed trap's medal scores, clock, health and cop. They derive from the
// race description only to be found as descriptions; they read their own keys alone and the
// inherited fields keep their defaults. A type lookup of the race description on the event
// actor therefore finds the real one, never these (their types do not descend from it).
//
// Loaded on the event loader's thread; read-only after.

#include "velmor/event/description/OpponentDescription.h"
#include "velmor/event/description/RaceDescriptionComponent.h"

namespace velmor {
namespace event {
namespace description {

class CheckpointRaceDescriptionComponent : public RaceDescriptionComponent
{
public:
    CheckpointRaceDescriptionComponent();
    ~CheckpointRaceDescriptionComponent() override;

    ZO_COMPONENT(CheckpointRaceDescriptionComponent);
    // "CheckpointSequenceName" and "StartLineName" (a reference; without one, or when it names
    // nothing, the start line name on this component's own actor).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    const zo::String& GetCheckpointSequenceName() const { return CheckpointSequenceName; }
    // Empty without a start line name component.
    zo::String GetStartLineName() const;

    zo::String CheckpointSequenceName;
    zo::componentsold::component_ptr<StartLineNameComponent> StartLineName;
};

class TimeAttackDescriptionComponent : public CheckpointRaceDescriptionComponent
{
public:
    ZO_COMPONENT(TimeAttackDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    float TimePerCheckpoint = 10.0f;   // "TimePerCheckpoint": seconds added per line before the finish
    float GoldTimeRemaining = 20.0f;   // "GoldTimeRemaining": least seconds left at the finish
    float SilverTimeRemaining = 10.0f; // "SilverTimeRemaining"
    float InitialTime = 20.0f;         // "InitialTime": the countdown when the intro ends
};

class SpeedTrapDescriptionComponent : public CheckpointRaceDescriptionComponent
{
public:
    ZO_COMPONENT(SpeedTrapDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    int32_t GoldSpeedScore = 200;   // "GoldSpeedScore": least summed mph for gold
    int32_t SilverSpeedScore = 150; // "SilverSpeedScore"
    int32_t BronzeSpeedScore = 100; // "BronzeSpeedScore"
    float TimeLimit = 40.0f;        // "TimeLimit": seconds on the countdown
    float PlayerHealth = 100.0f;    // "PlayerHealth": the racer's maximum health
    // "Opponent": the cop; an empty "PrefabName" means a speed trap without one.
    OpponentDescription Opponent;
};

// Registers the three types above.
void RegisterCheckpointDescriptionComponentTypes();

} // namespace description
} // namespace event
} // namespace velmor
