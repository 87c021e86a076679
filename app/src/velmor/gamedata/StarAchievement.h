#pragma once
// The star achievement of one tier of a career (three levels): every event of the tier rated
// at least bronze, silver, gold. Its level is worked out from the stored ratings in the race
// end's commit cycle, never during a race. Saved as "AwardedLevel".

#include "velmor/gamedata/AchievementLogic.h"

#include <array>

namespace velmor {
namespace gamedata {
namespace achievements {

class StarAchievement : public AchievementLogic
{
public:
    static constexpr int32_t kLevels = 3;
    using Rewards = std::array<int32_t, kLevels>;

    // tierIndex: the tier's place (0 to 3) in the career's list of tiers.
    StarAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id, const char16_t* key,
                    int32_t tierIndex, const Rewards& rewards);

    void Initialize(zo::serialization::Object achievementsRecord) override;
    void Commit() override;
    void Reset() override;
    void UpdateProgression() override;
    int32_t GetLevel() const override { return m_Level; }
    int32_t GetMaxLevel() const override { return kLevels; }
    int32_t GetRequirements(int32_t level) const override;
    void SetSuccessCount(float count) override;

private:
    int32_t m_TierIndex;
    int32_t m_CommittedLevel = 0;
    int32_t m_Level = 0;
    Rewards m_Rewards;
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
