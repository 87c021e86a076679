#include "velmor/gamedata/StarAchievement.h"

#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"

#include <algorithm>

namespace velmor {
namespace gamedata {
namespace achievements {

StarAchievement::StarAchievement(Achievements* owner, CareerType career, AchievementID::AchievementID id,
                                 const char16_t* key, int32_t tierIndex, const Rewards& rewards)
    : RatingLevelAchievement(owner, career, id, key, rewards, u"AwardedLevel"), m_TierIndex(tierIndex)
{
}

void StarAchievement::Commit()
{
    if (m_Level > m_CommittedLevel)
        PayAndStore();
}

void StarAchievement::UpdateProgression()
{
    ProgressionManager& progression = GetOwner().GetProgression();
    const GameDescriptionComponent* game = progression.GetGameDescription();
    if (game == nullptr)
        return;
    const auto career = game->GetCareerDescription(GetCareer());
    // A career with fewer tiers than this achievement counts on has nothing here to rate:
    // the level stays.
    if (!career || m_TierIndex < 0 || size_t(m_TierIndex) >= career->Tiers.filenames.size())
        return;
    const auto& tier = career->GetTierDescription(career->Tiers.filenames[size_t(m_TierIndex)]);
    if (!tier)
        return;
    if (tier->Events.filenames.empty())
    {
        m_Level = kLevels;
        return;
    }
    // The worst rating of the tier: every event gold gives 3, at least silver 2, at least
    // bronze 1, any event without a rating 0.
    int32_t worst = 0;
    for (const zo::String& eventID : tier->Events.filenames)
        worst = std::max(worst, int32_t(progression.GetEventRating(eventID)));
    if (worst <= kLevels)
        m_Level = kLevels - worst;
}

} // namespace achievements
} // namespace gamedata
} // namespace velmor
