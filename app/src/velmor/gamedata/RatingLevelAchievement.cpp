/*
 * Keeps a working level beside the last committed one, both read from the same saved field, so
 * that a payout covers just the gap between them.
 */
#include "velmor/gamedata/RatingLevelAchievement.h"

namespace velmor {
namespace gamedata {
namespace achievements {

RatingLevelAchievement::RatingLevelAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id,
                                               const char16_t* key, const Rewards& rewards,
                                               const char16_t* levelField)
    : AchievementLogic(owner, career, id, key), m_Rewards(rewards), m_LevelField(levelField)
{
}

void RatingLevelAchievement::Initialize(zo::serialization::Object achievementsRecord)
{
    AchievementLogic::Initialize(achievementsRecord);
    Reset();
}

void RatingLevelAchievement::Reset()
{
    m_Level = m_CommittedLevel = LoadLevel(m_LevelField, kLevels);
}

void RatingLevelAchievement::SetSuccessCount(float count)
{
    m_Level = TruncateCount(count);
}

void RatingLevelAchievement::PayAndStore()
{
    // Has to run before m_CommittedLevel moves, since the gap is what gets paid: committed 1 and
    // level 3 pay levels 2 and 3.
    PayLevels(m_Rewards.data(), m_CommittedLevel, m_Level);
    m_CommittedLevel = m_Level;
    WriteSaved<int32_t>(m_LevelField, m_Level);
}

} // namespace achievements
} // namespace gamedata
} // namespace velmor
