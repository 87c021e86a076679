#pragma once
// The two-player events, from "/published/multiplayer/multiplayer.prefabs.sb"
// ("EventPrefabFilenames"): separate instances of the event prefabs, with their path and ID
// set and nothing else changed. The two-player lobby copies the list. Loaded on the start-up
// thread; read-only afterwards.

#include "velmor/gamedata/DescriptionLoading.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace gamedata {

class MultiplayerEventsDescriptionComponent : public zo::componentsold::Component
{
public:
    MultiplayerEventsDescriptionComponent();
    ~MultiplayerEventsDescriptionComponent() override;

    ZO_COMPONENT(MultiplayerEventsDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    DescriptionList<event::description::RaceDescriptionComponent> Events;
};

} // namespace gamedata
} // namespace velmor
