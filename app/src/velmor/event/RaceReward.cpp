/*
 * Works out a race's reward in steps that build on each other. Begin stores the starting career
 * points, the setters and Total gather the known bounties, and Settle compares the new career
 * points with the start. Settle subtracts the driver action points that Total stored, so Total has
 * to run first.
 */
#include "velmor/event/RaceReward.h"

namespace velmor {
namespace event {

int32_t RaceReward::RatingReward(Rating newRating, Rating previous, int32_t gold, int32_t silver, int32_t bronze)
{
    // A smaller Rating value counts as better, and an equal one is no improvement.
    const bool improved = newRating < previous;
    switch (newRating)
    {
    // Multiplying before dividing keeps the precision: a gold reward of 1001 gives 3003 / 4 = 750.
    case Rating::Gold: return improved ? gold : gold * 3 / 4;
    case Rating::Silver: return improved ? silver : silver / 2;
    case Rating::Bronze: return improved ? bronze : bronze / 2;
    default: return 0;
    }
}

void RaceReward::Begin(uint32_t careerPoints)
{
    m_BountyEarned = 0;
    m_CareerPointsAtStart = careerPoints;
}

void RaceReward::ClearCareerEnd()
{
    m_ShowCredits = false;
    m_CareerComplete = false;
}

void RaceReward::ClearEventBounties()
{
    m_MultiplayerWinBounty = 0;
    m_QuickRaceBounty = 0;
    m_RatingReward = 0;
}

int32_t RaceReward::Total(int32_t driverActionPoints)
{
    m_DriverActionPoints = driverActionPoints;
    m_BountyEarned = m_RatingReward + m_DriverActionPoints + m_QuickRaceBounty + m_MultiplayerWinBounty;
    return m_BountyEarned;
}

void RaceReward::Settle(uint32_t careerPoints)
{
    // With 5000 points at the start, 6100 now and 950 in known bounties, the race earned 1100 and
    // achievements account for 150.
    m_BountyEarned = static_cast<int32_t>(careerPoints - m_CareerPointsAtStart);
    m_AchievementBounty =
        m_BountyEarned - m_MultiplayerWinBounty - m_QuickRaceBounty - m_RatingReward - m_DriverActionPoints;
}

} // namespace event
} // namespace velmor
