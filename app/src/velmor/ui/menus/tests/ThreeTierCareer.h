#pragma once
// A racer career of three tiers over the sample data's two: a third tier is added to the
// loaded game description (its events are the second tier's, so that it has something to
// show) and the tier progression is rebuilt to know it. The sample files stay as they are.

#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/gamedata/TierProgression.h"
#include "zo/componentsold/Actor.h"

#include <memory>

namespace menutest {

constexpr const char16_t* kThirdRacerTier = u"racer_tier_03";

// eventsToUnlock: events of the second tier to win at bronze before the third opens (0: open
// from the start).
inline void AddThirdRacerTier(velmor::gamedata::GameData& data, int32_t eventsToUnlock)
{
    using namespace velmor::gamedata;
    const auto career = data.GetGameDescription()->GetCareerDescription(kCareerRacer);
    ASSERT_TRUE(career);
    ASSERT_EQ(career->Tiers.descriptions.size(), 2u) << "the sample racer career";
    const auto& second = career->Tiers.descriptions[1];
    zo::componentsold::component_ptr<TierDescriptionComponent> third(TierDescriptionComponent::Create());
    third->ID = kThirdRacerTier;
    third->TierName = second->TierName;
    third->IsCopTier = false;
    third->Owner = second->Owner;
    third->Events = second->Events;
    third->EventsRequiredToUnlock = eventsToUnlock;
    third->RatingRequiredToUnlock = velmor::event::Rating::Bronze;
    auto actor = std::make_shared<zo::componentsold::Actor>(kThirdRacerTier);
    actor->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(third));
    career->Tiers.actors.push_back(actor);
    career->Tiers.descriptions.push_back(third);
    career->Tiers.filenames.push_back(kThirdRacerTier);
    TierProgression& tiers = data.GetProgressionManager()->GetTierProgression();
    tiers.LoadProgression();
    tiers.InitProgression();
}

} // namespace menutest
