#pragma once
// The star achievement of one tier of a career (three levels): every event of the tier rated
// at least bronze, silver, gold. Its level is worked out from the stored ratings in the race
// end's commit cycle, never during a race. Saved as "AwardedLevel", and only when it rises.

#include "velmor/gamedata/RatingLevelAchievement.h"

namespace velmor {
namespace gamedata {
namespace achievements {

class StarAchievement : public RatingLevelAchievement
{
public:
    // tierIndex: the tier's place (0 to 3) in the career's list of tiers.
    StarAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id, const char16_t* key,
                    int32_t tierIndex, const Rewards& rewards);

    void Commit() override;
    void UpdateProgression() override;

private:
    int32_t m_TierIndex;
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
