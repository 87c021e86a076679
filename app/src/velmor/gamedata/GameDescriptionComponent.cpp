/*
 * Loads the cop and racer careers from the file names in the game record and answers lookups and
 * list requests over them. LoadData fills two career handles through LoadCareer, and either may
 * stay empty without stopping the other. Queries about one career go through LookupCareer or
 * RankCareer, which treat unexpected career values differently, while mask queries and ID searches
 * over both careers go through CareersOf. The car, rank and race lists are members that are
 * rebuilt on request, so the methods that return them are not const.
 */
#include "velmor/gamedata/GameDescriptionComponent.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/Log.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace gamedata {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;

GameDescriptionComponent::GameDescriptionComponent() = default;
GameDescriptionComponent::~GameDescriptionComponent() = default;

ZO_COMPONENT_TYPE(GameDescriptionComponent, Component, {.loads = true});

void GameDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    const zo::String copFilename = record.Get<zo::String>(u"CopCareerPrefabFilename");
    const zo::String racerFilename = record.Get<zo::String>(u"RacerCareerPrefabFilename");
    zo::m3g::ObjectCache* cache = GetLoadingCache(lookup);
    // Without a cache neither career is loaded. The handles stay empty, and the lookups then give
    // their empty answers.
    if (cache == nullptr)
        return;
    m_CopCareerActor = LoadCareer(copFilename, *cache, m_CopCareer);
    m_RacerCareerActor = LoadCareer(racerFilename, *cache, m_RacerCareer);
}

// Loads one career prefab, stores its component in career and returns the actor that the caller
// must keep. When no career component is found, career ends up empty and the actor is returned as
// the loader gave it.
std::shared_ptr<zo::componentsold::Actor>
GameDescriptionComponent::LoadCareer(const zo::String& filename, zo::m3g::ObjectCache& cache,
                                     Handle<CareerDescriptionComponent>& career)
{
    const zo::String path = GetDescriptionPath(kCareerFolder, filename);
    component_ptr<Component> component;
    std::shared_ptr<zo::componentsold::Actor> actor =
        LoadDescriptionPrefab(path, CareerDescriptionComponent::Type(), cache, component);
    career = Handle<CareerDescriptionComponent>(component);
    if (!career)
        return actor;
    // The ID is the bare file name from the game record, not the full path built above. ID and
    // Owner are set after the load returns, so code that runs during the load cannot rely on them.
    career->ID = filename;
    career->Owner = GetOwnHandle(*this);
    // The game can start without these, but the player then has nothing to race or drive in
    // the career: say so once, naming the file.
    if (career->Tiers.empty() && logError.enabled)
        logError.stream << "gamedata: " << zo::StringToStdString(path) << " lists no tier that loads\n";
    // Both checks only log. The career stays in use, and one career can produce both messages.
    if (career->GetStartingCarIDs().empty() && logError.enabled)
        logError.stream << "gamedata: " << zo::StringToStdString(path)
                        << " has no starting car (no car whose rank needs 0 career points)\n";
    return actor;
}

// Anything other than kCareerCop falls to the racer career. Passing kCareerBoth therefore gives
// the racer career here but the cop career in RankCareer, so the two helpers must not be swapped.
const CareerDescriptionComponent* GameDescriptionComponent::LookupCareer(CareerType career) const
{
    return career == kCareerCop ? m_CopCareer.get() : m_RacerCareer.get();
}

const CareerDescriptionComponent* GameDescriptionComponent::RankCareer(CareerType career) const
{
    return career == kCareerRacer ? m_RacerCareer.get() : m_CopCareer.get();
}

// Tests each career's bit separately and leaves out a career that did not load, so callers can use
// every returned pointer without a null test. A mask with neither bit gives an empty list. The
// pointers are borrowed from the career handles of this component.
std::vector<const CareerDescriptionComponent*> GameDescriptionComponent::CareersOf(CareerType mask) const
{
    std::vector<const CareerDescriptionComponent*> careers;
    if ((mask & kCareerCop) && m_CopCareer)
        careers.push_back(m_CopCareer.get());
    if ((mask & kCareerRacer) && m_RacerCareer)
        careers.push_back(m_RacerCareer.get());
    return careers;
}

GameDescriptionComponent::Handle<CareerDescriptionComponent> GameDescriptionComponent::GetCareerDescription(CareerType career) const
{
    return career == kCareerCop ? m_CopCareer : m_RacerCareer;
}

GameDescriptionComponent::CarHandle GameDescriptionComponent::GetCarDescription(const zo::String& carID, CareerType career) const
{
    const CareerDescriptionComponent* description = LookupCareer(career);
    return description ? description->GetCarDescription(carID) : CarHandle();
}

// A result of 0 does not prove that the car exists, since an unknown ID and an unloaded career
// give 0 too. GetCarDescription tells these cases apart by returning an empty handle.
int GameDescriptionComponent::GetCarDescriptionIndex(const zo::String& carID, CareerType career) const
{
    const CareerDescriptionComponent* description = LookupCareer(career);
    return description ? description->GetCarDescriptionIndex(carID) : 0;
}

const std::vector<zo::String>& GameDescriptionComponent::GetStartingCarIDs(CareerType career) const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<zo::String> none;
    const CareerDescriptionComponent* description = LookupCareer(career);
    return description ? description->GetStartingCarIDs() : none;
}

const zo::String& GameDescriptionComponent::GetStartingTierID(CareerType career) const
{
    static const zo::String none;
    const CareerDescriptionComponent* description = LookupCareer(career);
    return description ? description->GetStartingTierID() : none;
}

// Searches only the named tier of the named career, so an event that belongs to another tier is
// not found. It leaves the shared race list untouched, unlike the lookup by event ID alone.
GameDescriptionComponent::RaceHandle GameDescriptionComponent::GetRaceDescription(CareerType career,
                                                                                  const zo::String& tierID,
                                                                                  const zo::String& eventID) const
{
    const CareerDescriptionComponent* description = LookupCareer(career);
    if (description == nullptr)
        return {};
    const TierHandle& tier = description->GetTierDescription(tierID);
    return tier ? tier->GetRaceDescription(eventID) : RaceHandle();
}

// With ranks needing 0, 100 and 300 points, 250 points fails the third rank, passes the second and
// returns it. Exactly 300 returns the third, and -5 falls through to the first.
const GameDescriptionComponent::RankHandle& GameDescriptionComponent::GetCurrentRank(CareerType career, int32_t points) const
{
    static const RankHandle none;
    const CareerDescriptionComponent* description = RankCareer(career);
    // The empty list must be caught here, because size() - 1 below would wrap round to a huge
    // index.
    if (description == nullptr || description->Ranks.empty())
        return none;
    const std::vector<RankHandle>& ranks = description->Ranks.descriptions;
    // From the last rank down; the first rank's own requirement is never tested.
    size_t current = ranks.size() - 1;
    while (current > 0 && points < ranks[current]->CareerPointsRequired)
        --current;
    return ranks[current];
}

// The comparison is strict, so a rank whose requirement has just been met is not the next one.
// With ranks needing 0, 100 and 300, 100 points gives the third rank and 300 gives an empty
// handle. The scan runs forwards while GetCurrentRank runs backwards, so the two results are
// neighbours only if the requirements rise along the list.
GameDescriptionComponent::RankHandle GameDescriptionComponent::GetNextRank(CareerType career, int32_t points) const
{
    const CareerDescriptionComponent* description = RankCareer(career);
    if (description == nullptr)
        return {};
    for (const RankHandle& rank : description->Ranks.descriptions)
    {
        if (rank->CareerPointsRequired > points)
            return rank;
    }
    return {};
}

// Copies handles, not the descriptions themselves. Cars, ranks and races each have their own
// member list, so asking for one kind does not disturb a list of another kind.
const std::vector<GameDescriptionComponent::CarHandle>& GameDescriptionComponent::GetCarDescriptions(CareerType mask)
{
    m_CarList.clear();
    for (const CareerDescriptionComponent* career : CareersOf(mask))
        m_CarList.insert(m_CarList.end(), career->Cars.descriptions.begin(), career->Cars.descriptions.end());
    return m_CarList;
}

const std::vector<GameDescriptionComponent::RankHandle>& GameDescriptionComponent::GetRankDescriptions(CareerType mask)
{
    m_RankList.clear();
    for (const CareerDescriptionComponent* career : CareersOf(mask))
        m_RankList.insert(m_RankList.end(), career->Ranks.descriptions.begin(), career->Ranks.descriptions.end());
    return m_RankList;
}

// Flattens the tree in order: career, then tier, then event. Tier handles are used without a test,
// so a career's tier list must not contain empty ones.
const std::vector<GameDescriptionComponent::RaceHandle>& GameDescriptionComponent::GetRaceDescriptions(CareerType mask)
{
    m_RaceList.clear();
    for (const CareerDescriptionComponent* career : CareersOf(mask))
    {
        for (const TierHandle& tier : career->Tiers.descriptions)
            m_RaceList.insert(m_RaceList.end(), tier->Events.descriptions.begin(), tier->Events.descriptions.end());
    }
    return m_RaceList;
}

// Fills the caller's vector instead of a member, so the result is not changed by later calls.
// Earlier contents of out are dropped even when the mask matches no career.
void GameDescriptionComponent::GetTierDescriptions(std::vector<TierHandle>& out, CareerType mask) const
{
    out.clear();
    for (const CareerDescriptionComponent* career : CareersOf(mask))
        out.insert(out.end(), career->Tiers.descriptions.begin(), career->Tiers.descriptions.end());
}

GameDescriptionComponent::TierHandle GameDescriptionComponent::GetTierDescription(const zo::String& tierID) const
{
    for (const CareerDescriptionComponent* career : CareersOf(kCareerBoth))
    {
        // The search ends at the first hit, so if both careers use the same tier ID, the racer
        // career's tier is reachable only through a lookup by career.
        if (const TierHandle& tier = career->GetTierDescription(tierID))
            return tier;
    }
    return {};
}

GameDescriptionComponent::RankHandle GameDescriptionComponent::GetRankDescription(const zo::String& rankID) const
{
    for (const CareerDescriptionComponent* career : CareersOf(kCareerBoth))
    {
        if (const RankHandle& rank = career->Ranks.Find(rankID))
            return rank;
    }
    return {};
}

// Rebuilds the full race list and scans it from the start, so the first of several races with the
// same ID wins. Do not call it while looping over a list from GetRaceDescriptions, because the
// refill invalidates that loop's iterators.
GameDescriptionComponent::RaceHandle GameDescriptionComponent::GetRaceDescription(const zo::String& eventID)
{
    for (const RaceHandle& race : GetRaceDescriptions(kCareerBoth))
    {
        if (race->EventID == eventID)
            return race;
    }
    return {};
}

} // namespace gamedata
} // namespace velmor
