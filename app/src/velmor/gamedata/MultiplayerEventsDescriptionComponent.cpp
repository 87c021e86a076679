/*
 * Fills the list of two-player events from the file names in the loaded record. LoadData hands the
 * names, their folder and the loading cache to the list, whose callback then stamps each race with
 * its path and, as its ID, the bare file name.
 */
#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"

#include "velmor/event/description/RaceDescriptionComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace gamedata {

using event::description::RaceDescriptionComponent;
using zo::componentsold::Component;

MultiplayerEventsDescriptionComponent::MultiplayerEventsDescriptionComponent() = default;
MultiplayerEventsDescriptionComponent::~MultiplayerEventsDescriptionComponent() = default;

ZO_COMPONENT_TYPE(MultiplayerEventsDescriptionComponent, Component, {.loads = true});

void MultiplayerEventsDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup,
                                                     const zo::serialization::Object& record)
{
    zo::m3g::ObjectCache* cache = GetLoadingCache(lookup);
    // Without a loading cache nothing can be loaded, so Events stays as it was and no error is
    // raised.
    if (cache == nullptr)
        return;
    Events.Load(record.Get<zo::serialization::Array>(u"EventPrefabFilenames"), kEventFolder, *cache,
                [](RaceDescriptionComponent& race, const zo::String& filename, const zo::String& path) {
                    race.EventPrefabPath = path;
                    race.EventID = filename;
                });
}

} // namespace gamedata
} // namespace velmor
