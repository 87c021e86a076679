#pragma once
// The progression of tiers (type 2): a tier opens when enough events of the tier before it
// were won well enough and, when it names one, its rank is reached. Each tier has the events
// of the tier evaluated right after itself. Tier unlocks are not stored; the selected tier of
// each career lives only in memory, for the run.

#include "velmor/event/Rating.h"
#include "velmor/gamedata/Progression.h"

#include <cstdint>

namespace velmor {
namespace gamedata {

class TierInfo
{
public:
    virtual ~TierInfo() = default;

    zo::String TierID;
    zo::String PreviousTierID; // empty for a career's first tier
    zo::String CareerID;
    bool IsCopTier = false;
    uint32_t IndexInCareer = 0;
    int32_t EventsRequiredToUnlock = 0;
    event::Rating RatingRequiredToUnlock = event::Rating::Gold;
    zo::String RankRequiredToUnlock; // empty: no rank needed
    bool Unlocked = false;
};

class TierProgression : public Progression
{
public:
    TierProgression(ProgressionManager& manager, ProgressionType type);

    void LoadProgression() override;
    void InitProgression() override;
    void UpdateProgression() override;
    void ResetProgression() override;

    // Events completed in the previous tier at the required rating (when the tier needs any),
    // and the required rank reached (when it names one).
    bool CheckUnlocked(const TierInfo& tier) const;
    // False for an ID no tier has.
    bool IsTierUnlocked(const zo::String& tierID) const;
    // The events of the tier whose stored rating is at least as good as rating (3 counts every
    // event); reading the ratings makes the events' save records where they are missing.
    uint32_t GetNumberOfEventsCompletedInTier(const zo::String& tierID, event::Rating rating) const;
    int32_t GetTierIndexInCareer(const zo::String& tierID) const;
    // The highest index among the career's unlocked tiers (1 cop, else racer); 0 for none.
    int32_t GetMaxTierUnlockIndex(CareerType career) const;
    // Career 2 the racer selection, 1 the cop selection, else none; none reads as the career's
    // starting tier.
    zo::String GetSelectedTierID(CareerType career) const;
    void SetSelectedTierID(const zo::String& tierID, CareerType career);

private:
    ProgressionRecords<TierInfo> m_Records;
    zo::String m_SelectedCopTierID;
    zo::String m_SelectedRacerTierID;
};

} // namespace gamedata
} // namespace velmor
