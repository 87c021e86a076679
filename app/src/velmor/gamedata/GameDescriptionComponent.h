#pragma once
// The static game description: the root of the tree of description components that says what
// the game holds. It loads the two careers (which load their ranks, tiers with events, and
// cars) and is the one place the game looks them up, by career or by ID. Loaded once at
// start-up from "/published/game/game.prefabs.sb"; never changes afterwards.
//
// Career arguments: the lookups by career read 1 as the cop career and any other value as the
// racer career; the rank rules read 2 as the racer career and any other value as the cop
// career; masks list the cop career's items first.
//
// Threads: loaded on the start-up thread, then read from the main thread and from loader
// threads one at a time. GetCarDescriptions, GetRankDescriptions and GetRaceDescriptions
// (both forms) refill a member list and return it: a caller uses the list before the next
// call that refills the same list, and only the main thread (or the start-up thread, before
// anything else runs) calls them.

#include "velmor/car/CarForward.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/Component.h"
#include "zo/String.h"

#include <memory>

#include <vector>

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace gamedata {

class RankDescriptionComponent;

class GameDescriptionComponent : public zo::componentsold::Component
{
public:
    template <class T>
    using Handle = zo::componentsold::component_ptr<T>;
    using CarHandle = Handle<car::CarDescriptionComponent>;
    using RankHandle = Handle<RankDescriptionComponent>;
    using TierHandle = Handle<TierDescriptionComponent>;
    using RaceHandle = Handle<event::description::RaceDescriptionComponent>;

    GameDescriptionComponent();
    ~GameDescriptionComponent() override;

    ZO_COMPONENT(GameDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Lookups by career (1 cop, else racer). A career that did not load answers with empty
    // handles, lists and IDs.
    Handle<CareerDescriptionComponent> GetCareerDescription(CareerType career) const;
    CarHandle GetCarDescription(const zo::String& carID, CareerType career) const;
    // 0 when no car of the career has the ID.
    int GetCarDescriptionIndex(const zo::String& carID, CareerType career) const;
    const std::vector<zo::String>& GetStartingCarIDs(CareerType career) const;
    const zo::String& GetStartingTierID(CareerType career) const;
    RaceHandle GetRaceDescription(CareerType career, const zo::String& tierID, const zo::String& eventID) const;

    // Rank rules (2 racer, else cop). The current rank is the last rank, in career order,
    // whose points are at most points (the first rank when none is); the next rank is the
    // first whose points are more than points (empty when none is). Signed comparisons.
    const RankHandle& GetCurrentRank(CareerType career, int32_t points) const;
    RankHandle GetNextRank(CareerType career, int32_t points) const;

    // Lists by career mask, refilled by each call.
    const std::vector<CarHandle>& GetCarDescriptions(CareerType mask);
    const std::vector<RankHandle>& GetRankDescriptions(CareerType mask);
    const std::vector<RaceHandle>& GetRaceDescriptions(CareerType mask);
    void GetTierDescriptions(std::vector<TierHandle>& out, CareerType mask) const;

    // Lookups by ID over both careers, the cop career first; empty when not found.
    TierHandle GetTierDescription(const zo::String& tierID) const;
    RankHandle GetRankDescription(const zo::String& rankID) const;
    // Refills the race list.
    RaceHandle GetRaceDescription(const zo::String& eventID);

private:
    // The career chosen by a lookup by career; null when it did not load.
    const CareerDescriptionComponent* LookupCareer(CareerType career) const;
    const CareerDescriptionComponent* RankCareer(CareerType career) const;
    // Both careers in mask order, the ones that loaded.
    std::vector<const CareerDescriptionComponent*> CareersOf(CareerType mask) const;
    std::shared_ptr<zo::componentsold::Actor> LoadCareer(const zo::String& filename, zo::m3g::ObjectCache& cache,
                                                         Handle<CareerDescriptionComponent>& career);

    std::shared_ptr<zo::componentsold::Actor> m_CopCareerActor; // holds the career's prefabs
    Handle<CareerDescriptionComponent> m_CopCareer;
    std::shared_ptr<zo::componentsold::Actor> m_RacerCareerActor;
    Handle<CareerDescriptionComponent> m_RacerCareer;
    std::vector<CarHandle> m_CarList;
    std::vector<RankHandle> m_RankList;
    std::vector<RaceHandle> m_RaceList;
};

} // namespace gamedata
} // namespace velmor
