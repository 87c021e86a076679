#pragma once
// The base of the three-level achievements whose level is a rating (1 bronze, 2 silver,
// 3 gold): the star achievement of a tier and the event-type achievement. Each level's
// requirement is the level itself; the level is saved under the kind's own field.

#include "velmor/gamedata/AchievementLogic.h"

#include <array>

namespace velmor {
namespace gamedata {
namespace achievements {

class RatingLevelAchievement : public AchievementLogic
{
public:
    static constexpr int32_t kLevels = 3;
    using Rewards = std::array<int32_t, kLevels>;

    // levelField: the saved field ("AwardedLevel", "BestRating").
    RatingLevelAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id, const char16_t* key,
                           const Rewards& rewards, const char16_t* levelField);

    void Initialize(zo::serialization::Object achievementsRecord) override;
    void Reset() override;
    int32_t GetLevel() const override { return m_Level; }
    int32_t GetMaxLevel() const override { return kLevels; }
    int32_t GetRequirements(int32_t level) const override { return level >= 1 && level <= kLevels ? level : 0; }
    void SetSuccessCount(float count) override;

protected:
    // Pays the levels above the committed one, then commits and stores the level.
    void PayAndStore();

    int32_t m_Level = 0;
    int32_t m_CommittedLevel = 0;

private:
    Rewards m_Rewards;
    const char16_t* m_LevelField;
};

} // namespace achievements
} // namespace gamedata
} // namespace velmor
