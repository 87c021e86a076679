#pragma once
// The Quorvane event's own data on the event actor: the computer cop, whether a helicopter
// joins (single player only), the race clock and the times left at the finish that rate it,
// the direction of travel and the racer's health.

#include "velmor/event/description/OpponentDescription.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {
namespace description {

class QuorvaneDescriptionComponent : public zo::componentsold::Component
{
public:
    QuorvaneDescriptionComponent();
    ~QuorvaneDescriptionComponent() override;

    ZO_COMPONENT(QuorvaneDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    OpponentDescription Opponent; // "Opponent": the cop
    bool Chopper = false;                             // "Chopper"
    float GoldTimeRemaining = 120.0f;                 // "GoldTimeRemaining", seconds left at the finish
    float SilverTimeRemaining = 60.0f;                // "SilverTimeRemaining"
    float InitialTime = 180.0f;                       // "InitialTime": the race clock's start
    bool ReverseTrack = false;                        // "ReverseTrack": travel against the main path
    float PlayerHealth = 100.0f;                      // "PlayerHealth": the racer's maximum health
};

} // namespace description
} // namespace event
} // namespace velmor
