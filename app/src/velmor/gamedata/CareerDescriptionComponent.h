#pragma once
// A career (cop or racer): its ranks, tiers (with their events) and cars, listed by the file
// names of their prefabs and loaded while the career loads. Each child gets the file name it
// is listed under as its ID, the career's side and a handle back to the career. Loaded by
// the game description from "/published/careers/<career ID>.prefabs.sb"; data only afterwards.

#include "velmor/car/CarForward.h"
#include "velmor/gamedata/DescriptionLoading.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/Component.h"
#include "zo/String.h"

#include <vector>

namespace velmor {
namespace gamedata {

class RankDescriptionComponent;

class CareerDescriptionComponent : public zo::componentsold::Component
{
public:
    CareerDescriptionComponent();
    ~CareerDescriptionComponent() override;

    ZO_COMPONENT(CareerDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The first tier listed under tierID; an empty handle when none is.
    const zo::componentsold::component_ptr<TierDescriptionComponent>& GetTierDescription(const zo::String& tierID) const;
    // The first tier's ID; empty for a career without tiers.
    const zo::String& GetStartingTierID() const;
    // The cars whose required rank is a rank of this career needing 0 career points, in car
    // order; settled when the career has loaded, since the description never changes.
    const std::vector<zo::String>& GetStartingCarIDs() const { return m_StartingCarIDs; }
    // The first car listed under carID; an empty handle when none is.
    const zo::componentsold::component_ptr<car::CarDescriptionComponent>& GetCarDescription(const zo::String& carID) const;
    // Its position in the car list; 0 when no car has the ID.
    int GetCarDescriptionIndex(const zo::String& carID) const;

    zo::String ID; // set by the game description: the career prefab's file name
    bool IsCopCareer = true; // "IsCopCareer", false when absent
    // "RankPrefabFilenames" in ascending order of points required, "TierPrefabFilenames" in
    // tier order (the first is the starting tier), "CarPrefabFilenames".
    DescriptionList<RankDescriptionComponent> Ranks;
    DescriptionList<TierDescriptionComponent> Tiers;
    DescriptionList<car::CarDescriptionComponent> Cars;
    zo::componentsold::component_ptr<GameDescriptionComponent> Owner; // set by the game description

private:
    std::vector<zo::String> m_StartingCarIDs;
};

} // namespace gamedata
} // namespace velmor
