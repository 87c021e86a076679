#pragma once
// The interceptor event's own data on the event actor: the computer opponent and the times
// that rate a win. A win within "GoldTime" seconds is gold, within "SilverTime" silver, later
// bronze; "BronzeTime" is the race's time limit (the race timer starts there).

#include "velmor/event/description/OpponentDescription.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {
namespace description {

class InterceptorDescriptionComponent : public zo::componentsold::Component
{
public:
    InterceptorDescriptionComponent();
    ~InterceptorDescriptionComponent() override;

    ZO_COMPONENT(InterceptorDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    OpponentDescription Opponent; // "Opponent"
    float GoldTime = 40.0f;                           // "GoldTime", seconds
    float SilverTime = 60.0f;                         // "SilverTime", seconds
    float BronzeTime = 90.0f;                         // "BronzeTime", seconds: the time limit
    // Set whenever a record was read: the event has a computer opponent and so a helicopter.
    bool HasOpponent = false;
};

} // namespace description
} // namespace event
} // namespace velmor
