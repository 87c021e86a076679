#pragma once
// The player's progression: the one front through which the game reads and changes it. It
// owns the four progressions (events, tiers, ranks, cars), runs them in the fixed order rank,
// tier, event, car (ranks depend on points only, tiers on ranks and ratings, each tier has its
// events evaluated right after itself, cars on ranks: one pass settles every unlock the stored
// data allows), forwards the screens' questions, keeps the career points, the quick-race
// choices and the pop-up tips shown, and asks for the progression's pop-up tips. All of it
// lives as fields of the save game's root, written at once; unlocks are derived again at
// every start.
//
// Career arguments: 2 is the racer career and any other value the cop career for points,
// quick race and every progression operation.
//
// Threads: made and loaded on the start-up thread; afterwards the main thread (screens, race
// end, cheats) and loader threads (selected car and paint, career points, tutorial mark,
// career raced last) call it. Every operation holds the save game's lock, which also guards
// the progressions' in-memory state.

#include "velmor/event/Rating.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/EventProgression.h"
#include "velmor/gamedata/GamedataForward.h"
#include "velmor/gamedata/Progression.h"
#include "velmor/powerups/PowerUpID.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmor {
namespace save {
class SaveGame;
}
namespace tips {
class PopUpTip;
class PopUpTipManager;
} // namespace tips
namespace gamedata {

class CarProgression;
class RankProgression;
class TierProgression;

// One career's quick-race choices, as the quick-race screen fills them.
struct QuickRaceInfo
{
    zo::String Career;
    zo::String RaceType;
    zo::String Environment; // an environment text id ("UI_COASTAL")
    zo::String Condition;   // a time-of-day text id ("UI_DAY")
    zo::String Car;         // a car ID of the career

    bool operator==(const QuickRaceInfo&) const = default;
};

class ProgressionManager
{
public:
    // Save root keys.
    static const zo::String DATABASE_COP_CAREER_POINTS;   // "CopCareerPoints"
    static const zo::String DATABASE_RACER_CAREER_POINTS; // "RacerCareerPoints"
    static const zo::String DATABASE_TIPS;                // "Tips"

    ProgressionManager(std::shared_ptr<save::SaveGame> saveGame,
                       zo::componentsold::component_ptr<GameDescriptionComponent> gameDescription);
    virtual ~ProgressionManager();

    ProgressionManager(const ProgressionManager&) = delete;
    ProgressionManager& operator=(const ProgressionManager&) = delete;

    void LoadProgression();
    void InitProgression();
    void UpdateProgression();
    // Removes the progression's keys, locks everything, evaluates again as for a new player and
    // empties the new-unlock lists; the selected career stays.
    void ResetProgression();

    // New unlocks of the kinds in mask, in run order (ranks, tiers, events, cars).
    bool HasNewUnlocks(ProgressionType mask) const;
    void GetNewUnlocks(UnlockList& out, ProgressionType mask) const;
    void ResetNewUnlocks(ProgressionType mask);
    std::vector<EventProgression::RatingChange> GetEventNewRatingsAchieved() const;
    void ResetEventNewRatingsAchieved();

    CareerType GetSelectedCareer() const;
    void SetSelectedCareer(CareerType career);
    uint32_t GetCareerPoints(CareerType career) const;
    // Stores the points; adding them is the caller's business.
    void SetCareerPoints(uint32_t points, CareerType career);
    void SetLastCareerRaced(CareerType career);

    // Events.
    bool IsEventUnlocked(const zo::String& eventID) const;
    int32_t GetAdditionalEventsCompletedRequiredToUnlock(const zo::String& eventID) const;
    zo::String GetAdditionalRankRequiredToUnlockEvent(const zo::String& eventID) const;
    event::Rating GetEventRating(const zo::String& eventID);
    void SetEventRating(const zo::String& eventID, event::Rating rating);
    bool HasUnfinishedEvent() const;
    void SetHasUnfinishedEvent(bool unfinished);
    zo::String GetSelectedEventID() const;
    void SetSelectedEventID(const zo::String& eventID);
    zo::String GetSelectedEventIDInTier(const zo::String& tierID) const;
    bool IsTutorialComplete() const;
    void SetTutorialComplete(bool complete);
    bool GetPowerupEventPlayed(powerups::PowerUpID id) const;
    void SetPowerupEventPlayed(powerups::PowerUpID id, bool played);
    bool IsCareerComplete(CareerType career, event::Rating rating);
    void InitEventProgressionInTier(const zo::String& tierID);
    void UpdateEventProgressionInTier(const zo::String& tierID);

    // Tiers.
    bool IsTierUnlocked(const zo::String& tierID) const;
    uint32_t GetNumberOfEventsCompletedInTier(const zo::String& tierID, event::Rating rating) const;
    zo::String GetSelectedTierID(CareerType career) const;
    void SetSelectedTierID(const zo::String& tierID, CareerType career);
    int32_t GetTierIndexInCareer(const zo::String& tierID) const;

    // Ranks.
    bool IsRankUnlocked(const zo::String& rankID) const;
    int32_t GetRankIndex(const zo::String& rankID) const;

    // Cars.
    bool IsCarUnlocked(const zo::String& carID) const;
    zo::String GetSelectedCar(CareerType career) const;
    zo::Color GetCarColor(const zo::String& carID);
    void GetCarColorHSV(const zo::String& carID, int32_t out[3]);
    // The choices below are refused (false, with a warning) while the car choice is held.
    bool SetSelectedCar(const zo::String& carID);
    bool SetCarColor(const zo::String& carID, const zo::Color& color);
    bool SetCarColorHSV(const zo::String& carID, int32_t hue, int32_t saturation, int32_t value);

    // A hold on the player's car choice. An event's load takes one on the main thread before
    // its loader thread starts and lets it go once the loader has read the player's car and
    // paint, so the race never gets half of an old choice and half of a new one (and the
    // quick race's chosen car is never written under the reader). Holds nest; the token may
    // outlive the manager.
    using CarChoiceHold = std::shared_ptr<void>;
    CarChoiceHold HoldCarChoice();
    bool IsCarChoiceHeld() const;

    // Quick race (2 racer, else cop). A stored car that is not one of the career's cars, an
    // environment or a time of day that names none of the game's, reads as empty.
    void SetQuickRaceInfo(const QuickRaceInfo& info, CareerType career);
    QuickRaceInfo GetQuickRaceInfo(CareerType career) const;

    // Pop-up tips shown; a query makes the "Tips" object when the save has none.
    void MarkTipAsDisplayed(const zo::String& tipID);
    bool HasTipBeenDisplayed(const zo::String& tipID);

    // The progression's pop-up tips, asked for by the career screens (main thread). Each asks
    // for a tip only when the tip may be asked for (ShouldCheck).
    // The selected career's highest unlocked tier, when it is its 2nd, 3rd or 4th: that tier's
    // tip only.
    void CheckTierUnlockedPopups();
    // A career at its 15th rank (index 14): the one-page tip when the other career is there
    // too and has every event at least at bronze, else the two-page chain; then the first
    // rank-up tip when either career is past its first rank.
    void CheckRankUnlockedPopups();
    void CheckFirstRankUpPopup();
    // The tips the rank check asks for, in order, from the two careers' highest unlocked rank
    // indexes and whether each career has every event at least at bronze.
    static std::vector<tips::PopUpTip*> GetRankTips(tips::PopUpTipManager& tips, int32_t copRank, int32_t racerRank,
                                                    bool copComplete, bool racerComplete);
    // Every achievement of the cop career, the racer career or both at its top level.
    void CheckAllAchievementsUnlockedPopup();
    // The tip manager the checks use (the process's own until set) and the achievements
    // the last check reads; neither is owned.
    void SetPopUpTipManager(tips::PopUpTipManager* tips) { m_Tips = tips; }
    void SetAchievements(const std::shared_ptr<Achievements>& achievements) { m_Achievements = achievements; }

    // The parts, for the tips and achievements that ask them directly; call them under the
    // save game's lock (save::SaveGame::Access) off the main thread.
    save::SaveGame& GetSaveGame() const { return *m_SaveGame; }
    GameDescriptionComponent* GetGameDescription() const { return m_GameDescription.get(); }
    EventProgression& GetEventProgression() const { return *m_EventProgression; }
    TierProgression& GetTierProgression() const { return *m_TierProgression; }
    RankProgression& GetRankProgression() const { return *m_RankProgression; }
    CarProgression& GetCarProgression() const { return *m_CarProgression; }

private:
    std::shared_ptr<save::SaveGame> m_SaveGame;
    zo::componentsold::component_ptr<GameDescriptionComponent> m_GameDescription;
    std::shared_ptr<EventProgression> m_EventProgression;
    std::shared_ptr<TierProgression> m_TierProgression;
    std::shared_ptr<RankProgression> m_RankProgression;
    std::shared_ptr<CarProgression> m_CarProgression;
    std::vector<std::shared_ptr<Progression>> m_RunList; // rank, tier, event, car
    CareerType m_SelectedCareer = kCareerCop;             // not stored
    std::shared_ptr<std::atomic<int32_t>> m_CarChoiceHolds;
    tips::PopUpTipManager* m_Tips;                        // used on the main thread only
    std::weak_ptr<Achievements> m_Achievements;
};

} // namespace gamedata
} // namespace velmor
