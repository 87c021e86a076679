#pragma once
// The figures of a race's reward, for the result screens: what the rating, the driver actions,
// a won quick race or two-device race and the achievements added to the career points, and the
// two medals of a career's end (the credits, both careers complete). The race component fills
// it when the race ends and begins it again on a restart.
//
// Main thread.

#include "velmor/event/Rating.h"

#include <cstdint>

namespace velmor {
namespace event {

class RaceReward
{
public:
    // The gold reward when the rating did not improve: three quarters, truncated.
    static int32_t RatingReward(Rating newRating, Rating previous, int32_t gold, int32_t silver, int32_t bronze);

    // A race begins from these career points, with nothing earned yet.
    void Begin(uint32_t careerPoints);
    // A restart takes back the medals of a career's end with the race that won them.
    void ClearCareerEnd();
    // The race's end fills the figures again: none of its bounties yet.
    void ClearEventBounties();

    void SetMultiplayerWinBounty(int32_t bounty) { m_MultiplayerWinBounty = bounty; }
    void SetQuickRaceBounty(int32_t bounty) { m_QuickRaceBounty = bounty; }
    void SetRatingReward(int32_t reward) { m_RatingReward = reward; }
    void SetShowCredits() { m_ShowCredits = true; }
    void SetCareerComplete() { m_CareerComplete = true; }
    // The race's own bounties with the driver actions' points: the bounty earned before the
    // achievements are counted.
    int32_t Total(int32_t driverActionPoints);
    // The career points after the progression took the bounty: what the race earned in all,
    // and the achievements' share of it.
    void Settle(uint32_t careerPoints);

    int32_t GetBountyEarned() const { return m_BountyEarned; }
    int32_t GetRatingReward() const { return m_RatingReward; }
    int32_t GetQuickRaceBounty() const { return m_QuickRaceBounty; }
    int32_t GetMultiplayerWinBounty() const { return m_MultiplayerWinBounty; }
    int32_t GetDriverActionPoints() const { return m_DriverActionPoints; }
    int32_t GetAchievementBounty() const { return m_AchievementBounty; }
    bool GetShowCredits() const { return m_ShowCredits; }
    bool IsCareerComplete() const { return m_CareerComplete; }

private:
    uint32_t m_CareerPointsAtStart = 0;
    int32_t m_BountyEarned = 0; // everything the race added to the career points
    int32_t m_MultiplayerWinBounty = 0;
    int32_t m_QuickRaceBounty = 0;
    int32_t m_RatingReward = 0;
    int32_t m_DriverActionPoints = 0;
    int32_t m_AchievementBounty = 0;
    bool m_ShowCredits = false;    // the race completed the last event of a career
    bool m_CareerComplete = false; // both careers are complete at gold
};

} // namespace event
} // namespace velmor
