/*
 * Turns the tiers of both careers into records, then works out each tier's unlocked flag from the
 * ratings in the tier before it and from ranks. LoadProgression has to fill the records first, as
 * the init, update and reset passes just walk them. Init sets the flag without reporting it,
 * update can only raise it and reports the rise, and reset clears it. The selected tiers are
 * separate state, which of these passes only the reset changes.
 */
#include "velmor/gamedata/TierProgression.h"

#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"

namespace velmor {
namespace gamedata {

TierProgression::TierProgression(ProgressionManager& manager, ProgressionType type) : Progression(manager, type) {}

void TierProgression::LoadProgression()
{
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    if (description == nullptr)
        return;
    std::vector<GameDescriptionComponent::TierHandle> tiers;
    description->GetTierDescriptions(tiers, kCareerBoth);
    uint32_t copTiers = 0;
    uint32_t racerTiers = 0;
    for (size_t i = 0; i < tiers.size(); ++i)
    {
        const TierDescriptionComponent& tier = *tiers[i];
        // A reference, so the increment at the end of the loop advances the right career's
        // counter. With four cop tiers listed first, the first racer tier still gets index 0 and
        // no previous tier.
        uint32_t& seen = tier.IsCopTier ? copTiers : racerTiers;
        auto info = std::make_shared<TierInfo>();
        info->TierID = tier.ID;
        info->IndexInCareer = seen;
        // Both careers' tiers are listed career by career, so the tier before a later tier
        // of a career is the one listed before it.
        if (seen != 0)
            info->PreviousTierID = tiers[i - 1]->ID;
        info->CareerID = tier.Owner ? tier.Owner->ID : zo::String();
        info->IsCopTier = tier.IsCopTier;
        info->EventsRequiredToUnlock = tier.EventsRequiredToUnlock;
        info->RatingRequiredToUnlock = tier.RatingRequiredToUnlock;
        info->RankRequiredToUnlock = tier.RankRequiredToUnlock;
        m_Records.Store(tier.ID, info);
        ++seen;
    }
}

bool TierProgression::CheckUnlocked(const TierInfo& tier) const
{
    bool unlocked = true;
    // A career's first tier, or one that asks for 0 events, skips the count. The cast to int64_t
    // keeps the comparison signed: a requirement of -1 is met by a count of 0 instead of turning
    // into a huge unsigned number.
    if (!tier.PreviousTierID.empty() && tier.EventsRequiredToUnlock != 0)
        unlocked = int64_t(GetNumberOfEventsCompletedInTier(tier.PreviousTierID, tier.RatingRequiredToUnlock)) >=
                   tier.EventsRequiredToUnlock;
    // Both conditions must hold. The rank call stands first in the expression, so it is made even
    // when the events already fell short.
    if (!tier.RankRequiredToUnlock.empty())
        unlocked = m_Manager.IsRankUnlocked(tier.RankRequiredToUnlock) && unlocked;
    return unlocked;
}

void TierProgression::InitProgression()
{
    for (const std::shared_ptr<TierInfo>& tier : m_Records.InOrder())
    {
        // Assigns the result either way, so a flag can also go back to false here.
        tier->Unlocked = CheckUnlocked(*tier);
        m_Manager.InitEventProgressionInTier(tier->TierID);
    }
}

void TierProgression::UpdateProgression()
{
    for (const std::shared_ptr<TierInfo>& tier : m_Records.InOrder())
    {
        // An open tier is not tested again: it stays open even if its condition stops holding, and
        // AddNewUnlock is called just at the change.
        if (!tier->Unlocked && CheckUnlocked(*tier))
        {
            tier->Unlocked = true;
            AddNewUnlock(tier->TierID);
        }
        m_Manager.UpdateEventProgressionInTier(tier->TierID);
    }
}

void TierProgression::ResetProgression()
{
    // Closes first tiers as well. One that names no rank opens again at the next InitProgression,
    // or at the next UpdateProgression, which then reports it as a new unlock.
    for (const std::shared_ptr<TierInfo>& tier : m_Records.InOrder())
        tier->Unlocked = false;
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    m_SelectedCopTierID = description ? description->GetStartingTierID(kCareerCop) : zo::String();
    m_SelectedRacerTierID = description ? description->GetStartingTierID(kCareerRacer) : zo::String();
}

bool TierProgression::IsTierUnlocked(const zo::String& tierID) const
{
    const TierInfo* tier = m_Records.Find(tierID);
    return tier != nullptr && tier->Unlocked;
}

uint32_t TierProgression::GetNumberOfEventsCompletedInTier(const zo::String& tierID, event::Rating rating) const
{
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    const GameDescriptionComponent::TierHandle tier =
        description ? description->GetTierDescription(tierID) : GameDescriptionComponent::TierHandle();
    // An unknown tier counts as 0 completed, so a tier that needs one or more events from it stays
    // closed.
    if (!tier)
        return 0;
    uint32_t completed = 0;
    // With a required rating of 1, events rated 0 or 1 count and those rated 2 or 3 do not.
    for (const GameDescriptionComponent::RaceHandle& race : tier->Events.descriptions)
    {
        // A lower rating is a better one.
        if (m_Manager.GetEventRating(race->EventID) <= rating)
            ++completed;
    }
    return completed;
}

int32_t TierProgression::GetTierIndexInCareer(const zo::String& tierID) const
{
    const TierInfo* tier = m_Records.Find(tierID);
    // An unknown ID reads as 0, the same as a first tier, so callers cannot tell the two apart.
    return tier ? int32_t(tier->IndexInCareer) : 0;
}

int32_t TierProgression::GetMaxTierUnlockIndex(CareerType career) const
{
    const bool cop = career == kCareerCop;
    // A result of 0 means either that just the first tier is open or that none is.
    int32_t highest = 0;
    for (const std::shared_ptr<TierInfo>& tier : m_Records.InOrder())
    {
        if (tier->IsCopTier == cop && tier->Unlocked && int32_t(tier->IndexInCareer) > highest)
            highest = int32_t(tier->IndexInCareer);
    }
    return highest;
}

zo::String TierProgression::GetSelectedTierID(CareerType career) const
{
    zo::String selected;
    if (career == kCareerRacer)
        selected = m_SelectedRacerTierID;
    else if (career == kCareerCop)
        selected = m_SelectedCopTierID;
    if (!selected.empty())
        return selected;
    // Asked for on each call and not stored, so a starting tier is available even before
    // ResetProgression has filled the selections.
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    return description ? description->GetStartingTierID(career) : zo::String();
}

void TierProgression::SetSelectedTierID(const zo::String& tierID, CareerType career)
{
    // The ID is stored as given. An empty one makes GetSelectedTierID fall back to the starting
    // tier.
    if (career == kCareerRacer)
        m_SelectedRacerTierID = tierID;
    else if (career == kCareerCop)
        m_SelectedCopTierID = tierID;
}

} // namespace gamedata
} // namespace velmor
