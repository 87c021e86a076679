#pragma once
// What an event asks of the player per star rating and what it pays. The base pays nothing;
// the value-based form reads entries {rating, value required, reward} in file order, and the
// first entry of a rating answers for it. The pursuit modes look them up on the event's actor.
//
// Loaded on the event loader's thread; read-only after.

#include "velmor/event/Rating.h"
#include "zo/KorvSTL.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {
namespace objectives {

class EventObjectivesComponent : public zo::componentsold::Component
{
public:
    // "EventObjectivesComponent".
    ZO_COMPONENT(EventObjectivesComponent);
    void LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object&) override {}
    virtual int32_t GetReward(Rating) { return 0; }
};

class ValueBasedObjectivesComponent : public EventObjectivesComponent
{
public:
    struct Entry
    {
        int32_t rating;
        float valueRequired; // in the mode's unit: seconds, points or a count
        int32_t reward;      // career points
    };

    // "ValueBasedObjectivesComponent".
    ZO_COMPONENT(ValueBasedObjectivesComponent);
    // "ValueBasedObjectives": appends every element; nothing merged, sorted or checked.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    int32_t GetReward(Rating rating) override;

    korvstl::vector<Entry> Entries;
};

} // namespace objectives
} // namespace event
} // namespace velmor
