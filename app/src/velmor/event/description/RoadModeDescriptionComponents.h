#pragma once
// The description components of the road modes, beside the race description on the event
// actor: the road race's (also the eliminator's) direction and player health, and free
// drive's, which holds nothing and only marks the event as a free drive.

#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {
namespace description {

class RoadRaceDescriptionComponent : public zo::componentsold::Component
{
public:
    RoadRaceDescriptionComponent();
    ~RoadRaceDescriptionComponent() override;

    ZO_COMPONENT(RoadRaceDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    bool ReverseTrack = false;  // "ReverseTrack": the long way round a circuit
    float PlayerHealth = 100.0f; // "PlayerHealth": the player car's maximum health
};

class FreeDriveDescriptionComponent : public zo::componentsold::Component
{
public:
    FreeDriveDescriptionComponent();
    ~FreeDriveDescriptionComponent() override;

    ZO_COMPONENT(FreeDriveDescriptionComponent);
};

} // namespace description
} // namespace event
} // namespace velmor
