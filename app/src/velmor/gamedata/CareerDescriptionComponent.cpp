/*
 * Loads a career's children from the file names in its record and then answers lookups by those
 * names. LoadData stamps each child with its ID, side and owner before it joins its list, and
 * works out the starting cars last, because that step needs both the ranks and the cars. The
 * lookups only search the finished lists, so they find nothing until LoadData has run.
 */
#include "velmor/gamedata/CareerDescriptionComponent.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace gamedata {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;

CareerDescriptionComponent::CareerDescriptionComponent() = default;
CareerDescriptionComponent::~CareerDescriptionComponent() = default;

ZO_COMPONENT_TYPE(CareerDescriptionComponent, Component, {.loads = true});

void CareerDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    // Read before the cache check, so the career knows its side even when its children cannot be
    // loaded.
    IsCopCareer = record.Get<bool>(u"IsCopCareer", false);
    zo::m3g::ObjectCache* cache = GetLoadingCache(lookup);
    if (cache == nullptr)
        return;
    const component_ptr<CareerDescriptionComponent> self = GetOwnHandle(*this);
    const bool isCop = IsCopCareer;

    Ranks.Load(record.Get<Array>(u"RankPrefabFilenames"), kRankFolder, *cache,
               [&](RankDescriptionComponent& rank, const zo::String& filename, const zo::String&) {
                   rank.ID = filename;
                   rank.IsCopRank = isCop;
                   rank.Owner = self;
               });
    Tiers.Load(record.Get<Array>(u"TierPrefabFilenames"), kTierFolder, *cache,
               [&](TierDescriptionComponent& tier, const zo::String& filename, const zo::String&) {
                   tier.ID = filename;
                   tier.SetIsCopTier(isCop);
                   tier.Owner = self;
                   // Runs last, when the tier already has its ID, side and owner.
                   tier.AddDebugMenuEntries();
               });
    Cars.Load(record.Get<Array>(u"CarPrefabFilenames"), kCarFolder, *cache,
              [&](car::CarDescriptionComponent& car, const zo::String& filename, const zo::String&) {
                  car.CarIdentifier = filename;
                  car.IsCopCar = isCop;
                  car.Career = self;
              });

    // A starting car is one that a rank needing no points unlocks.
    m_StartingCarIDs.clear();
    // Cars.descriptions and Cars.filenames are parallel, so i names the same car in both. A car
    // whose rank is not in this career, or did not load, gets an empty handle from Find and is no
    // starting car.
    for (size_t i = 0; i < Cars.size(); ++i)
    {
        const component_ptr<RankDescriptionComponent>& rank = Ranks.Find(Cars.descriptions[i]->RequiredRankPrefabFilename);
        if (rank && rank->CareerPointsRequired == 0)
            m_StartingCarIDs.push_back(Cars.filenames[i]);
    }
}

const component_ptr<TierDescriptionComponent>& CareerDescriptionComponent::GetTierDescription(const zo::String& tierID) const
{
    return Tiers.Find(tierID);
}

const zo::String& CareerDescriptionComponent::GetStartingTierID() const
{
    // The function returns a reference, so the empty answer must outlive the call.
    static const zo::String none;
    return Tiers.filenames.empty() ? none : Tiers.filenames.front();
}

const component_ptr<car::CarDescriptionComponent>& CareerDescriptionComponent::GetCarDescription(const zo::String& carID) const
{
    return Cars.Find(carID);
}

int CareerDescriptionComponent::GetCarDescriptionIndex(const zo::String& carID) const
{
    const int index = Cars.IndexOf(carID);
    // 0 is also the index of the first car; a caller that must tell an unknown ID apart can check
    // GetCarDescription for an empty handle.
    return index < 0 ? 0 : index;
}

} // namespace gamedata
} // namespace velmor
