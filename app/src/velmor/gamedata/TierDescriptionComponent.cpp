/*
 * Reads a tier's unlock conditions and event list from its record and ties each loaded race back
 * to the tier. Starting an event is left to a function kept in a process slot under a mutex;
 * setting it and fetching it both go through that slot. Debug-menu entries end in the same static
 * LoadEvent call as other callers.
 */
#include "velmor/gamedata/TierDescriptionComponent.h"

#include "general/DebugMenuItemNames.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/Log.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/debug/DebugMenu.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"
#include "zo/serialization/Handles.h"

#include <mutex>

namespace velmor {
namespace gamedata {

using event::description::RaceDescriptionComponent;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

// Set on the start-up thread, read when a debug entry is chosen on the main thread: a part of
// the process context (TierDescriptionComponent::MakeProcessPart).
struct LoadEventHook
{
    std::mutex lock;
    TierDescriptionComponent::LoadEventFunction load; // under lock
};
// The slot is a constant key. The mutable hook is made in a context by MakeProcessPart, and both
// users of the slot handle a null hook.
constinit const zo::ProcessSlot<LoadEventHook> kLoadEventSlot{
    "the tiers' event loading", "set on the start-up thread, read on the main thread (locked)"};

} // namespace

TierDescriptionComponent::TierDescriptionComponent() = default;
TierDescriptionComponent::~TierDescriptionComponent() = default;

ZO_COMPONENT_TYPE(TierDescriptionComponent, Component, {.loads = true});

void TierDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    TierName = record.Get<zo::String>(u"TierName");
    EventsRequiredToUnlock = record.Get<int32_t>(u"EventsRequiredToUnlock", 0);
    // Every load sets the rating, gold when the key is absent.
    RatingRequiredToUnlock = event::Rating(record.Get<int32_t>(u"RatingRequiredToUnlock", 0));
    RankRequiredToUnlock = record.Get<zo::String>(u"RankRequiredToUnlock");

    // Without a cache the plain fields above are already set, but the tier gets no events.
    zo::m3g::ObjectCache* cache = GetLoadingCache(lookup);
    if (cache == nullptr)
        return;
    // The callback holds self by reference, so it must run before LoadData returns.
    const component_ptr<TierDescriptionComponent> self = GetOwnHandle(*this);
    Events.Load(record.Get<zo::serialization::Array>(u"EventPrefabFilenames"), kEventFolder, *cache,
                [&self](RaceDescriptionComponent& race, const zo::String& filename, const zo::String& path) {
                    race.EventPrefabPath = path;
                    // The listed file name becomes the event's ID, the key TierProgression later
                    // hands to GetEventRating.
                    race.EventID = filename;
                    race.Tier = self;
                });
}

void TierDescriptionComponent::SetIsCopTier(bool isCop)
{
    IsCopTier = isCop;
    // Reaches the races present now, so it has to come after LoadData.
    for (const RaceHandle& race : Events.descriptions)
        race->IsCopEvent = isCop;
}

const TierDescriptionComponent::RaceHandle& TierDescriptionComponent::GetRaceDescription(const zo::String& eventID) const
{
    return Events.Find(eventID);
}

void TierDescriptionComponent::AddDebugMenuEntries() const
{
    // IsCopTier starts as true, so entries made before SetIsCopTier would land under the cop menu.
    const zo::String menu = IsCopTier ? u"Event/Cop/" : u"Event/Racer/";
    // The lambda copies the handle and captures no tier, so choosing the entry does not touch this
    // object.
    for (const RaceHandle& race : Events.descriptions)
        zo::debug::DebugMenu::Add(general::CombineDebugMenuItemNames(menu, race->RaceName),
                                  [race] { LoadEvent(race, true); });
}

bool TierDescriptionComponent::LoadEvent(const RaceHandle& race, bool fade)
{
    // A debug entry outlives its description when the description is unloaded; it then does
    // nothing.
    std::shared_ptr<zo::componentsold::Actor> alive = race.LockActor();
    LoadEventFunction load;
    if (LoadEventHook* hook = zo::ProcessContext::GetCurrent().Get(kLoadEventSlot))
    {
        // The lock covers the copy alone. The function runs after it is released, so it may itself
        // call SetLoadEventFunction without a deadlock.
        std::lock_guard<std::mutex> hold(hook->lock);
        load = hook->load;
    }
    // A missing hook leaves load empty and so ends here too.
    if (!alive || !load)
    {
        if (logWarning.enabled)
            logWarning.stream << "gamedata: the event cannot be loaded now (" << (alive ? "no event loading" : "no event")
                              << ")\n";
        return false;
    }
    // alive still holds the actor here, which keeps it in existence during the call.
    load(race, fade);
    return true;
}

void TierDescriptionComponent::SetLoadEventFunction(LoadEventFunction function)
{
    // With no hook in the current context the function is dropped, so MakeProcessPart has to come
    // first.
    LoadEventHook* hook = zo::ProcessContext::GetCurrent().Get(kLoadEventSlot);
    if (!hook)
        return;
    std::lock_guard<std::mutex> hold(hook->lock);
    hook->load = std::move(function);
}

void TierDescriptionComponent::MakeProcessPart(zo::ProcessContext& context)
{
    context.Make(kLoadEventSlot);
}

} // namespace gamedata
} // namespace velmor

