/*
 * Derives which ranks are unlocked by comparing each career's points with the ranks' thresholds.
 * LoadProgression builds the records from the game description, and the other passes work on
 * those, so it must run first. InitProgression sets the state silently, while UpdateProgression
 * also reports each rank that has become unlocked.
 */
#include "velmor/gamedata/RankProgression.h"

#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"

namespace velmor {
namespace gamedata {

RankProgression::RankProgression(ProgressionManager& manager, ProgressionType type) : Progression(manager, type) {}

void RankProgression::LoadProgression()
{
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    if (description == nullptr)
        return;
    int32_t copRanks = 0;
    int32_t racerRanks = 0;
    for (const GameDescriptionComponent::RankHandle& rank : description->GetRankDescriptions(kCareerBoth))
    {
        auto info = std::make_shared<RankInfo>();
        info->RankID = rank->ID;
        info->CareerPointsRequired = rank->CareerPointsRequired;
        info->IsCopRank = rank->IsCopRank;
        // Each side counts on its own in description order: cop, cop, racer get the indexes 0, 1,
        // 0.
        info->IndexInCareer = rank->IsCopRank ? copRanks++ : racerRanks++;
        m_Records.Store(rank->ID, info);
    }
}

bool RankProgression::CheckUnlocked(const RankInfo& rank) const
{
    const CareerType career = rank.IsCopRank ? kCareerCop : kCareerRacer;
    return int32_t(m_Manager.GetCareerPoints(career)) >= rank.CareerPointsRequired;
}

void RankProgression::InitProgression()
{
    // Overwrites the flag in both directions and adds no new unlock, so ranks earned earlier are
    // not announced again at start.
    for (const std::shared_ptr<RankInfo>& rank : m_Records.InOrder())
        rank->Unlocked = CheckUnlocked(*rank);
}

void RankProgression::UpdateProgression()
{
    for (const std::shared_ptr<RankInfo>& rank : m_Records.InOrder())
    {
        // Ranks already unlocked are skipped, so each is reported once and stays unlocked even if
        // the points drop.
        if (!rank->Unlocked && CheckUnlocked(*rank))
        {
            rank->Unlocked = true;
            AddNewUnlock(rank->RankID);
        }
    }
}

void RankProgression::ResetProgression()
{
    for (const std::shared_ptr<RankInfo>& rank : m_Records.InOrder())
        rank->Unlocked = false;
}

bool RankProgression::IsRankUnlocked(const zo::String& rankID) const
{
    const RankInfo* rank = m_Records.Find(rankID);
    return rank != nullptr && rank->Unlocked;
}

int32_t RankProgression::GetRankIndex(const zo::String& rankID) const
{
    const RankInfo* rank = m_Records.Find(rankID);
    return rank ? rank->IndexInCareer : 0;
}

int32_t RankProgression::GetMaxRankUnlockIndex(CareerType career) const
{
    const bool cop = career == kCareerCop;
    // A result of 0 can mean that no rank is unlocked or that only the first one is.
    int32_t highest = 0;
    for (const std::shared_ptr<RankInfo>& rank : m_Records.InOrder())
    {
        if (rank->IsCopRank == cop && rank->Unlocked && rank->IndexInCareer > highest)
            highest = rank->IndexInCareer;
    }
    return highest;
}

} // namespace gamedata
} // namespace velmor
