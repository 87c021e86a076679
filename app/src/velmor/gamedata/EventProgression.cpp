/*
 * Joins the events of the game description to their saved records and answers unlock, rating and
 * selection queries from the result. LoadProgression has to run first: it fills m_Records, which
 * FindEvent searches for the ID-based methods. The tier forms of InitProgression and
 * UpdateProgression then set the in-memory Unlocked flags, which are recomputed rather than saved.
 * Ratings live in the save records, reached through GetEventObject, which makes a missing record
 * on demand, so even a rating query can change the save. The remaining marks are plain fields of
 * the save root, read and written under a SaveGame::Access.
 */
#include "velmor/gamedata/EventProgression.h"

#include "TesselWrapper.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Log.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/save/SaveGame.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Database.h"

namespace velmor {
namespace gamedata {

using event::Rating;
using zo::serialization::Array;
using zo::serialization::FieldType;
using zo::serialization::Object;
using zo::serialization::PrimitiveType;

// These texts are the field names in the save. With a changed text, values stored under the old
// name are no longer found and read as their defaults.
const zo::String EventProgression::DATABASE_EVENT_ARRAY_ID = u"Events";
const zo::String EventProgression::DATABASE_EVENT_HAS_UNFINISHED_ID = u"HasUnfinishedEvent";
const zo::String EventProgression::DATABASE_EVENT_SELECTED_ID = u"SelectedEvent";
const zo::String EventProgression::DATABASE_SELECTED_EVENT_ID = u"EVENT_SELECTED";
const zo::String EventProgression::DATABASE_EVENT_TUTORIAL_COMPLETE_ID = u"TutorialComplete";
const zo::String EventProgression::DATABASE_EVENT_LAST_CAREER_RACED = u"LastCareerRaced";
const zo::String EventProgression::DATABASE_EVENT_PLAYED_OVERDRIVE_EVENT_ID = u"OverdriveEventPlayed";
const zo::String EventProgression::DATABASE_EVENT_PLAYED_OILSLICK_ID = u"OilslickEventPlayed";
const zo::String EventProgression::DATABASE_EVENT_PLAYED_JAMMER_EVENT_ID = u"JammerEventPlayed";
const zo::String EventProgression::DATABASE_EVENT_PLAYED_ROADBLOCK_EVENT_ID = u"RoadblockEventPlayed";
const zo::String EventProgression::DATABASE_EVENT_PLAYED_SPIKESTRIP_ID = u"SpikeStripEventPlayed";
const zo::String EventProgression::DATABASE_EVENT_PLAYED_EMP_EVENT_ID = u"EMPEventPlayed";
const zo::String EventProgression::DATABASE_EVENT_ID = u"EventID";
const zo::String EventProgression::DATABASE_EVENT_GOLD_RATING_ACHIEVED_ID = u"EventGoldRatingAchieved";
const zo::String EventProgression::DATABASE_EVENT_SILVER_RATING_ACHIEVED_ID = u"EventSilverRatingAchieved";
const zo::String EventProgression::DATABASE_EVENT_BRONZE_RATING_ACHIEVED_ID = u"EventBronzeRatingAchieved";
const zo::String EventProgression::DATABASE_EVENT_RESULT_ID = u"EventResult";

namespace {

// Used both to check a loaded "Events" and to create a new one. The two uses must agree, or an
// array made here would be rejected by EventArray and replaced.
const FieldType kEventArrayElement{PrimitiveType::ObjectRef, 0};

// The key of a power-up's introduction mark; null for nitro and other values.
const zo::String* PowerupKey(powerups::PowerUpID id)
{
    using powerups::PowerUpID;
    // A power-up added here also needs its key in the list of ResetProgression, or its mark
    // survives a reset.
    switch (id)
    {
    case PowerUpID::Overdrive: return &EventProgression::DATABASE_EVENT_PLAYED_OVERDRIVE_EVENT_ID;
    case PowerUpID::OilSlick: return &EventProgression::DATABASE_EVENT_PLAYED_OILSLICK_ID;
    case PowerUpID::Jammer: return &EventProgression::DATABASE_EVENT_PLAYED_JAMMER_EVENT_ID;
    case PowerUpID::Roadblock: return &EventProgression::DATABASE_EVENT_PLAYED_ROADBLOCK_EVENT_ID;
    case PowerUpID::SpikeStrip: return &EventProgression::DATABASE_EVENT_PLAYED_SPIKESTRIP_ID;
    case PowerUpID::EMP: return &EventProgression::DATABASE_EVENT_PLAYED_EMP_EVENT_ID;
    default: return nullptr;
    }
}

// The root's "Events" as an array of objects; invalid when absent or of another kind.
Array EventArray(const Object& root)
{
    Array events = root.Get<Array>(EventProgression::DATABASE_EVENT_ARRAY_ID);
    // An array of another kind looks the same as an absent one to callers: loading attaches
    // nothing from it, and GetEventObject later puts a new array in its place.
    return events.IsValid() && events.GetFieldType(0) == kEventArrayElement ? events : Array();
}

} // namespace

EventProgression::EventProgression(ProgressionManager& manager, ProgressionType type) : Progression(manager, type) {}

// The pointer is borrowed from m_Records, and null means the ID is not loaded.
EventInfo* EventProgression::FindEvent(const zo::String& eventID) const
{
    return m_Records.Find(eventID);
}

void EventProgression::LoadProgression()
{
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    if (description == nullptr)
        return;
    // All events are stored before the save is read, because the loop over the saved records looks
    // each one up with FindEvent. Unlocked keeps its default of false until the tier is evaluated.
    for (const GameDescriptionComponent::RaceHandle& race : description->GetRaceDescriptions(kCareerBoth))
    {
        auto info = std::make_shared<EventInfo>();
        info->EventID = race->EventID;
        info->TierID = race->Tier ? race->Tier->ID : zo::String();
        info->IsCopEvent = race->IsCopEvent;
        info->EventsRequiredToUnlock = race->EventsRequiredToUnlock;
        info->RankRequiredToUnlock = race->RankRequiredToUnlock;
        m_Records.Store(race->EventID, info);
    }

    save::SaveGame::Access save(m_Manager.GetSaveGame());
    const Array events = EventArray(save.GetRoot());
    int orphans = 0;
    for (int i = 0; i < events.Size(); ++i)
    {
        const Object record = events.Get<Object>(i);
        // An element that is no valid object is counted with the orphans too.
        EventInfo* event = record.IsValid() ? FindEvent(record.Get<zo::String>(DATABASE_EVENT_ID)) : nullptr;
        if (event == nullptr)
        {
            // Left where it is, and written back with every save.
            ++orphans;
            continue;
        }
        // This keeps a handle into the save, not a copy, so later writes through it change the
        // saved record. If two records carry the same event ID, the later one in the array is the
        // one attached.
        event->SaveRecord = record;
    }
    if (orphans > 0 && logWarning.enabled)
        logWarning.stream << "gamedata: saved event records that name no event of the game description: " << orphans
                          << "; kept as they are\n";
}

void EventProgression::InitProgression() {}

void EventProgression::UpdateProgression() {}

void EventProgression::InitProgression(const zo::String& tierID)
{
    // Sets the flag in both directions and announces nothing. It should run for a tier before
    // UpdateProgression does; otherwise events that were open all along still have Unlocked false
    // and would be listed as new unlocks.
    for (const std::shared_ptr<EventInfo>& event : m_Records.InOrder())
    {
        if (event->TierID == tierID)
            event->Unlocked = CheckUnlocked(*event);
    }
}

void EventProgression::UpdateProgression(const zo::String& tierID)
{
    for (const std::shared_ptr<EventInfo>& event : m_Records.InOrder())
    {
        // Only the step from locked to unlocked is acted on, so an event is announced once and is
        // never locked again here, even if its conditions stop holding.
        if (event->TierID == tierID && !event->Unlocked && CheckUnlocked(*event))
        {
            event->Unlocked = true;
            AddNewUnlock(event->EventID);
        }
    }
}

bool EventProgression::CheckUnlocked(const EventInfo& event) const
{
    // The conditions are tested in turn, and the first that fails decides. With
    // EventsRequiredToUnlock at 3, two completed events give false, while three lead on to the
    // rank test.
    if (!m_Manager.IsTierUnlocked(event.TierID))
        return false;
    // Completed means bronze or better, whatever rating the tier itself asks of the tier
    // before it.
    if (int64_t(m_Manager.GetNumberOfEventsCompletedInTier(event.TierID, Rating::Bronze)) < event.EventsRequiredToUnlock)
        return false;
    return event.RankRequiredToUnlock.empty() || m_Manager.IsRankUnlocked(event.RankRequiredToUnlock);
}

bool EventProgression::IsEventUnlocked(const zo::String& eventID) const
{
    const EventInfo* event = FindEvent(eventID);
    return event != nullptr && event->Unlocked;
}

// The new record is not yet part of "Events"; the private GetEventObject appends it. A caller
// using this method directly gets a record that loading will not find unless it is added to the
// array.
Object EventProgression::CreateNewEventObject(const zo::String& eventID)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    Object record = save.GetDatabase().CreateObject();
    record.Set<zo::String>(DATABASE_EVENT_ID, eventID);
    record.Set<bool>(DATABASE_EVENT_GOLD_RATING_ACHIEVED_ID, false);
    record.Set<bool>(DATABASE_EVENT_SILVER_RATING_ACHIEVED_ID, false);
    record.Set<bool>(DATABASE_EVENT_BRONZE_RATING_ACHIEVED_ID, false);
    record.Set<float>(DATABASE_EVENT_RESULT_ID, 0.0f);
    return record;
}

Object EventProgression::GetEventObject(const zo::String& eventID)
{
    EventInfo* event = FindEvent(eventID);
    return event ? GetEventObject(*event) : Object();
}

Object EventProgression::GetEventObject(EventInfo& event)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    // The cached handle is reused only if it belongs to the database now open. A handle into
    // another database would send writes to the wrong save.
    if (event.SaveRecord.IsValid() && event.SaveRecord.GetDatabase() == &save.GetDatabase())
        return event.SaveRecord;
    Object root = save.GetRoot();
    Array events = EventArray(root);
    if (!events.IsValid())
    {
        if (root.HasField(DATABASE_EVENT_ARRAY_ID) && logWarning.enabled)
            logWarning.stream << "gamedata: the saved \"Events\" is not a list of records; replaced\n";
        // The new array is set on the root before any record is added, so that the record is
        // reachable from the save.
        events = save.GetDatabase().CreateArray(kEventArrayElement, 0);
        root.Set<Array>(DATABASE_EVENT_ARRAY_ID, events);
    }
    event.SaveRecord = CreateNewEventObject(event.EventID);
    // The old size is the index of the new slot: with 4 records the array grows to 5 and the new
    // one goes to index 4.
    const int size = events.Size();
    events.Resize(size + 1);
    events.Set<Object>(size, event.SaveRecord);
    return event.SaveRecord;
}

// Not const, because GetEventObject may create the record of a known event. The flags are tested
// from gold down, since a gold win also sets silver and bronze.
Rating EventProgression::GetEventRating(const zo::String& eventID)
{
    const Object record = GetEventObject(eventID);
    if (record.Get<bool>(DATABASE_EVENT_GOLD_RATING_ACHIEVED_ID, false))
        return Rating::Gold;
    if (record.Get<bool>(DATABASE_EVENT_SILVER_RATING_ACHIEVED_ID, false))
        return Rating::Silver;
    if (record.Get<bool>(DATABASE_EVENT_BRONZE_RATING_ACHIEVED_ID, false))
        return Rating::Bronze;
    return Rating::None;
}

void EventProgression::SetEventRating(const zo::String& eventID, Rating rating)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    Object record = GetEventObject(eventID);
    if (!record.IsValid())
        return;
    // Read before the loop sets any flag, as every change listed by this call must carry the
    // rating held before it.
    const Rating previous = GetEventRating(eventID);
    for (Rating level : {Rating::Gold, Rating::Silver, Rating::Bronze})
    {
        const zo::String key = GetEventRatingAchievedID(level);
        // A better rating has a smaller value (gold 0, silver 1, bronze 2), so this picks the won
        // level and those below it. A first win with silver sets silver and bronze and lists
        // (None, Silver) and (None, Bronze). A later gold lists only (Silver, Gold), as the lower
        // flags are already set.
        if (level >= rating && !record.Get<bool>(key, false))
        {
            record.Set<bool>(key, true);
            m_NewRatings.emplace_back(previous, level);
        }
    }
}

bool EventProgression::IsEventRatingAchieved(const zo::String& eventID, Rating rating)
{
    // A rating without a flag of its own, such as None, has an empty key and is answered before
    // any record is looked up or made.
    const zo::String key = GetEventRatingAchievedID(rating);
    if (key.empty())
        return false;
    return GetEventObject(eventID).Get<bool>(key, false);
}

zo::String EventProgression::GetEventRatingAchievedID(Rating rating)
{
    switch (rating)
    {
    case Rating::Gold: return DATABASE_EVENT_GOLD_RATING_ACHIEVED_ID;
    case Rating::Silver: return DATABASE_EVENT_SILVER_RATING_ACHIEVED_ID;
    case Rating::Bronze: return DATABASE_EVENT_BRONZE_RATING_ACHIEVED_ID;
    default: return zo::String();
    }
}

int32_t EventProgression::GetAdditionalEventsCompletedRequiredToUnlock(const zo::String& eventID) const
{
    const EventInfo* event = FindEvent(eventID);
    if (event == nullptr)
        return 0;
    // Not clamped at zero: with 3 required and 5 completed the result is -2. Zero or less means
    // the event count no longer holds the event back; the tier or rank still may.
    return event->EventsRequiredToUnlock - int32_t(m_Manager.GetNumberOfEventsCompletedInTier(event->TierID, Rating::Bronze));
}

zo::String EventProgression::GetAdditionalRankRequiredToUnlock(const zo::String& eventID) const
{
    // An empty answer covers three cases: unknown event, no rank asked for, and rank already
    // reached.
    const EventInfo* event = FindEvent(eventID);
    if (event == nullptr || event->RankRequiredToUnlock.empty() || m_Manager.IsRankUnlocked(event->RankRequiredToUnlock))
        return zo::String();
    return event->RankRequiredToUnlock;
}

bool EventProgression::HasUnfinishedEvent() const
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    return save.GetRoot().Get<bool>(DATABASE_EVENT_HAS_UNFINISHED_ID, false);
}

void EventProgression::SetHasUnfinishedEvent(bool unfinished)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    save.GetRoot().Set<bool>(DATABASE_EVENT_HAS_UNFINISHED_ID, unfinished);
}

zo::String EventProgression::GetSelectedEventID() const
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    const zo::String stored = save.GetRoot().Get<zo::String>(DATABASE_EVENT_SELECTED_ID);
    return FindEvent(stored) ? stored : zo::String();
}

void EventProgression::SetSelectedEventID(const zo::String& eventID)
{
    const EventInfo* event = FindEvent(eventID);
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    Object root = save.GetRoot();
    // Written even for an unknown ID, which GetSelectedEventID then reads as none. The tier's own
    // selection changes only for a known event, whose TierID is needed to build the key: tier "T1"
    // gives "T1EVENT_SELECTED".
    root.Set<zo::String>(DATABASE_EVENT_SELECTED_ID, eventID);
    if (event != nullptr)
        root.Set<zo::String>(event->TierID + DATABASE_SELECTED_EVENT_ID, eventID);
}

zo::String EventProgression::GetSelectedEventIDInTier(const zo::String& tierID) const
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    const zo::String stored = save.GetRoot().Get<zo::String>(tierID + DATABASE_SELECTED_EVENT_ID);
    const EventInfo* event = FindEvent(stored);
    // The tier is compared as well, so a stored event that the description now places in another
    // tier is not returned.
    return event && event->TierID == tierID ? stored : zo::String();
}

bool EventProgression::IsTutorialComplete() const
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    return save.GetRoot().Get<bool>(DATABASE_EVENT_TUTORIAL_COMPLETE_ID, false);
}

void EventProgression::SetTutorialComplete(bool complete)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    save.GetRoot().Set<bool>(DATABASE_EVENT_TUTORIAL_COMPLETE_ID, complete);
}

CareerType EventProgression::GetLastCareerRaced() const
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    // 0 stands for no career stored yet; SetLastCareerRaced relies on this to tell a first race
    // from a swap.
    return CareerType(save.GetRoot().Get<int32_t>(DATABASE_EVENT_LAST_CAREER_RACED, 0));
}

void EventProgression::SetLastCareerRaced(CareerType career)
{
    CareerType previous;
    {
        save::SaveGame::Access save(m_Manager.GetSaveGame());
        // Has to come before the write below, or previous would equal career and no swap would be
        // seen. GetLastCareerRaced opens its own Access while this one is held, so accesses must
        // be able to nest.
        previous = GetLastCareerRaced();
        save.GetRoot().Set<int32_t>(DATABASE_EVENT_LAST_CAREER_RACED, int32_t(career));
    }
    // The first career ever stored is no swap: racer after 0 reports nothing, and cop after that
    // reports "Swapped to Cop".
    if (previous == 0 || previous == career)
        return;
    const char* text = career == kCareerCop ? "Swapped to Cop" : career == kCareerRacer ? "Swapped to Racer" : "Unknown";
    if (TesselWrapper* tracking = TesselWrapper::GetInstance())
        tracking->LogEvent(kCareerChangeTrackingEvent, kCareerChangeTrackingKey, text, -1, "", -1, nullptr);
}

bool EventProgression::GetPowerupEventPlayed(powerups::PowerUpID id) const
{
    const zo::String* key = PowerupKey(id);
    if (key == nullptr)
        return false;
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    return save.GetRoot().Get<bool>(*key, false);
}

void EventProgression::SetPowerupEventPlayed(powerups::PowerUpID id, bool played)
{
    const zo::String* key = PowerupKey(id);
    if (key == nullptr)
        return;
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    save.GetRoot().Set<bool>(*key, played);
}

bool EventProgression::IsCareerComplete(CareerType career, Rating rating)
{
    // Any value other than kCareerRacer selects the cop events.
    const bool cop = career != kCareerRacer;
    for (const std::shared_ptr<EventInfo>& event : m_Records.InOrder())
    {
        if (event->IsCopEvent == cop && !IsEventRatingAchieved(event->EventID, rating))
            return false;
    }
    // Also reached when the career has no loaded events, so the answer is true before
    // LoadProgression has filled m_Records.
    return true;
}

void EventProgression::ResetProgression()
{
    {
        save::SaveGame::Access save(m_Manager.GetSaveGame());
        Object root = save.GetRoot();
        for (const zo::String* key :
             {&DATABASE_EVENT_ARRAY_ID, &DATABASE_EVENT_TUTORIAL_COMPLETE_ID, &DATABASE_EVENT_LAST_CAREER_RACED,
              &DATABASE_EVENT_PLAYED_EMP_EVENT_ID, &DATABASE_EVENT_PLAYED_ROADBLOCK_EVENT_ID,
              &DATABASE_EVENT_PLAYED_SPIKESTRIP_ID, &DATABASE_EVENT_PLAYED_JAMMER_EVENT_ID,
              &DATABASE_EVENT_PLAYED_OVERDRIVE_EVENT_ID, &DATABASE_EVENT_PLAYED_OILSLICK_ID, &DATABASE_EVENT_SELECTED_ID,
              &DATABASE_EVENT_HAS_UNFINISHED_ID})
            root.Unset(*key);
        // The per-tier keys are built from tier IDs, so they can be removed only with a
        // description at hand; without one they stay in the save.
        if (GameDescriptionComponent* description = m_Manager.GetGameDescription())
        {
            std::vector<GameDescriptionComponent::TierHandle> tiers;
            description->GetTierDescriptions(tiers, kCareerBoth);
            for (const GameDescriptionComponent::TierHandle& tier : tiers)
                root.Unset(tier->ID + DATABASE_SELECTED_EVENT_ID);
        }
    }
    for (const std::shared_ptr<EventInfo>& event : m_Records.InOrder())
    {
        // Every event stays locked until InitProgression or UpdateProgression runs again for its
        // tier.
        event->Unlocked = false;
        // The old handle could still pass the checks in GetEventObject although its record is no
        // longer in "Events". Ratings would then go to a detached record; clearing it makes the
        // next access append a fresh one.
        event->SaveRecord = Object();
    }
}

} // namespace gamedata
} // namespace velmor
