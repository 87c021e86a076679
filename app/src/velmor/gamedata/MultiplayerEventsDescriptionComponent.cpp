#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"

#include "velmor/event/description/RaceDescriptionComponent.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace gamedata {

using event::description::RaceDescriptionComponent;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

MultiplayerEventsDescriptionComponent::MultiplayerEventsDescriptionComponent() = default;
MultiplayerEventsDescriptionComponent::~MultiplayerEventsDescriptionComponent() = default;

const ComponentType& MultiplayerEventsDescriptionComponent::Type()
{
    static const ComponentType type(u"MultiplayerEventsDescriptionComponent", &Component::Type(),
                                    &MultiplayerEventsDescriptionComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<MultiplayerEventsDescriptionComponent>,
                                    false);
    return type;
}

component_ptr<Component> MultiplayerEventsDescriptionComponent::Create()
{
    return component_ptr<Component>(new MultiplayerEventsDescriptionComponent());
}

const ComponentType& MultiplayerEventsDescriptionComponent::GetType() const
{
    return Type();
}

void MultiplayerEventsDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup,
                                                     const zo::serialization::Object& record)
{
    zo::m3g::ObjectCache* cache = GetLoadingCache(lookup);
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
