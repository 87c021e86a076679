#pragma once
// The progression of events (type 1): for every career event, whether it is unlocked and
// which ratings the player has won in it (one save record per event in "Events"), and the
// save keys of the selected event, each tier's selected event, the unfinished-event mark, the
// tutorial mark, the career raced last and the marks of the power-up introductions played.
// Events are evaluated tier by tier, driven by the tier progression.
//
// Stored IDs are checked against the description when read: a selected event that is not one
// of its events (or not one of that tier's) reads as none; a save record whose "EventID" names
// no event is left in "Events" untouched, so a later version of the data finds it again.

#include "velmor/event/Rating.h"
#include "velmor/gamedata/Progression.h"
#include "velmor/powerups/PowerUpID.h"
#include "zo/serialization/Handles.h"

#include <cstdint>
#include <utility>

namespace velmor {
namespace gamedata {

class EventInfo
{
public:
    virtual ~EventInfo() = default;

    zo::String EventID;
    zo::String TierID;
    bool IsCopEvent = false;
    int32_t EventsRequiredToUnlock = 0;
    zo::String RankRequiredToUnlock; // empty: no rank needed
    bool Unlocked = false;
    // The event's record in the save database; invalid until attached at load or made on
    // first access.
    zo::serialization::Object SaveRecord;
};

class EventProgression : public Progression
{
public:
    // Save root keys.
    static const zo::String DATABASE_EVENT_ARRAY_ID;                 // "Events"
    static const zo::String DATABASE_EVENT_HAS_UNFINISHED_ID;        // "HasUnfinishedEvent"
    static const zo::String DATABASE_EVENT_SELECTED_ID;              // "SelectedEvent"
    static const zo::String DATABASE_SELECTED_EVENT_ID;              // "EVENT_SELECTED", after a tier ID
    static const zo::String DATABASE_EVENT_TUTORIAL_COMPLETE_ID;     // "TutorialComplete"
    static const zo::String DATABASE_EVENT_LAST_CAREER_RACED;        // "LastCareerRaced"
    static const zo::String DATABASE_EVENT_PLAYED_OVERDRIVE_EVENT_ID; // "OverdriveEventPlayed"
    static const zo::String DATABASE_EVENT_PLAYED_OILSLICK_ID;       // "OilslickEventPlayed"
    static const zo::String DATABASE_EVENT_PLAYED_JAMMER_EVENT_ID;   // "JammerEventPlayed"
    static const zo::String DATABASE_EVENT_PLAYED_ROADBLOCK_EVENT_ID; // "RoadblockEventPlayed"
    static const zo::String DATABASE_EVENT_PLAYED_SPIKESTRIP_ID;     // "SpikeStripEventPlayed"
    static const zo::String DATABASE_EVENT_PLAYED_EMP_EVENT_ID;      // "EMPEventPlayed"
    // Fields of an event record, in the order a new record is written.
    static const zo::String DATABASE_EVENT_ID;                       // "EventID"
    static const zo::String DATABASE_EVENT_GOLD_RATING_ACHIEVED_ID;  // "EventGoldRatingAchieved"
    static const zo::String DATABASE_EVENT_SILVER_RATING_ACHIEVED_ID; // "EventSilverRatingAchieved"
    static const zo::String DATABASE_EVENT_BRONZE_RATING_ACHIEVED_ID; // "EventBronzeRatingAchieved"
    static const zo::String DATABASE_EVENT_RESULT_ID;                // "EventResult", always 0.0

    // The usage-tracking event of a change of career between two loaded events.
    static constexpr int32_t kCareerChangeTrackingEvent = 1091;
    static constexpr int32_t kCareerChangeTrackingKey = 15;

    // (previous rating, newly won rating)
    using RatingChange = std::pair<event::Rating, event::Rating>;

    EventProgression(ProgressionManager& manager, ProgressionType type);

    void LoadProgression() override;
    // Events are evaluated per tier (below); the whole-progression forms do nothing.
    void InitProgression() override;
    void UpdateProgression() override;
    void ResetProgression() override;

    void InitProgression(const zo::String& tierID);
    void UpdateProgression(const zo::String& tierID);
    // The event's tier unlocked, enough events of that tier completed (bronze or better) and
    // its rank, if it names one, reached.
    bool CheckUnlocked(const EventInfo& event) const;

    // Unknown event IDs answer false, rating none and 0, and change nothing.
    bool IsEventUnlocked(const zo::String& eventID) const;
    event::Rating GetEventRating(const zo::String& eventID);
    // The stored rating only ever improves; each newly won level is listed as a rating change.
    void SetEventRating(const zo::String& eventID, event::Rating rating);
    bool IsEventRatingAchieved(const zo::String& eventID, event::Rating rating);
    static zo::String GetEventRatingAchievedID(event::Rating rating);
    int32_t GetAdditionalEventsCompletedRequiredToUnlock(const zo::String& eventID) const;
    zo::String GetAdditionalRankRequiredToUnlock(const zo::String& eventID) const;

    bool HasUnfinishedEvent() const;
    void SetHasUnfinishedEvent(bool unfinished);
    zo::String GetSelectedEventID() const;
    void SetSelectedEventID(const zo::String& eventID);
    zo::String GetSelectedEventIDInTier(const zo::String& tierID) const;
    bool IsTutorialComplete() const;
    void SetTutorialComplete(bool complete);
    // Stores the career and, when it differs from a career stored before, reports the change
    // to usage tracking.
    void SetLastCareerRaced(CareerType career);
    CareerType GetLastCareerRaced() const;
    // Nitro, and values outside the seven power-ups, have no mark: false, nothing written.
    bool GetPowerupEventPlayed(powerups::PowerUpID id) const;
    void SetPowerupEventPlayed(powerups::PowerUpID id, bool played);
    // Every event of the career (2 racer, else cop) has won the rating (0 to 2).
    bool IsCareerComplete(CareerType career, event::Rating rating);

    const std::vector<RatingChange>& GetNewRatingsAchieved() const { return m_NewRatings; }
    void ResetNewRatingsAchieved() { m_NewRatings.clear(); }

    // The event's save record, made (and added to "Events") when it has none; invalid for an
    // unknown event.
    zo::serialization::Object GetEventObject(const zo::String& eventID);
    zo::serialization::Object CreateNewEventObject(const zo::String& eventID);

private:
    EventInfo* FindEvent(const zo::String& eventID) const;
    zo::serialization::Object GetEventObject(EventInfo& event);

    ProgressionRecords<EventInfo> m_Records;
    std::vector<RatingChange> m_NewRatings; // oldest first; emptied only by the event screens
};

} // namespace gamedata
} // namespace velmor
