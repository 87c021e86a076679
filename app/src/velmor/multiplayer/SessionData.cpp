/*
 * Builds and keeps the records of the local player and the connected opponents: side, host role,
 * bounties and rank names. Career points come from the catalogue for the local player and from the
 * peer's session info for an opponent, the same two numbers that CreateSessionInfo writes for the
 * other device. Initialise fixes the roles from the manager's state and then fills the opponents;
 * the validity checks and the host and client lookups rely on those roles.
 */
#include "velmor/multiplayer/SessionData.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/SessionInfo.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"

namespace velmor {
namespace multiplayer {

Catalogue Catalogue::FromRaceServices()
{
    const event::RaceServices& services = event::RaceServices::Get();
    return {services.game, services.progression};
}

int32_t Catalogue::LocalPoints(bool cop) const
{
    // Without a progression manager the points count as 0.
    return progression ? int32_t(progression->GetCareerPoints(cop ? gamedata::kCareerCop : gamedata::kCareerRacer)) : 0;
}

zo::String Catalogue::RankTitle(bool cop, int32_t points) const
{
    if (!game)
        return zo::String();
    const auto& rank = game->GetCurrentRank(cop ? gamedata::kCareerCop : gamedata::kCareerRacer, points);
    return rank ? rank->RankTitle : zo::String();
}

// Bounty and rank name are set together here and in SetRacerBounty, so the title shown matches the
// points.
void SetCopBounty(Opponent& record, int32_t points, const Catalogue& catalogue)
{
    record.copBounty = points;
    record.copRankName = catalogue.RankTitle(true, points);
}

void SetRacerBounty(Opponent& record, int32_t points, const Catalogue& catalogue)
{
    record.racerBounty = points;
    record.racerRankName = catalogue.RankTitle(false, points);
}

Opponent MakeOpponent(const std::shared_ptr<::multiplayer::Peer>& peer, bool local, const Catalogue& catalogue)
{
    Opponent record;
    record.peer = peer;
    // Both careers start at 0 points with the matching title, which stands when there is no peer
    // or its session info doesn't have the expected form.
    SetCopBounty(record, 0, catalogue);
    SetRacerBounty(record, 0, catalogue);
    if (!peer)
        return record;
    record.name = peer->GetName().GetText();
    if (local)
    {
        SetCopBounty(record, catalogue.LocalPoints(true), catalogue);
        SetRacerBounty(record, catalogue.LocalPoints(false), catalogue);
    }
    else if (const auto& info = peer->GetSessionInfo(); info && info->GetNumberCount() == 2 && info->GetStringCount() == 0)
    {
        // Field 0 holds the cop points and field 1 the racer points, the order used in
        // CreateSessionInfo.
        SetCopBounty(record, int32_t(info->GetNumberField(0)), catalogue);
        SetRacerBounty(record, int32_t(info->GetNumberField(1)), catalogue);
    }
    return record;
}

bool IsValidRecord(const Opponent& record)
{
    // The car must belong to the player's side: a cop with a racer's car is not valid, nor is a
    // record without a car.
    return record.car && record.car->IsCopCar == record.isCop;
}

std::shared_ptr<::multiplayer::data::SessionInfo> CreateSessionInfo(const Catalogue& catalogue)
{
    // Two numbers and no strings, the form MakeOpponent accepts; changing it here alone would
    // leave opponents at 0 points.
    auto info = std::make_shared<::multiplayer::data::SessionInfo>(0, 2);
    info->SetNumberField(0, unsigned(catalogue.LocalPoints(true)));
    info->SetNumberField(1, unsigned(catalogue.LocalPoints(false)));
    return info;
}

SessionData::SessionData(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue)
    : m_Manager(&manager), m_Catalogue(catalogue)
{
    player = MakeOpponent(manager.GetLocalPeer(), true, catalogue);
}

SessionData::~SessionData() = default;

void SessionData::Initialise()
{
    // Any state other than Hosting makes this device the client. The host starts as the cop.
    isHost = m_Manager->GetState() == ::multiplayer::ConnectionManager::Hosting;
    player.isCop = isHost;
    player.isHost = isHost;
    // Emptied first because AddOpponents skips known peers, whose records would otherwise keep
    // their old side and role.
    opponents.clear();
    AddOpponents();
}

void SessionData::UpdatePlayerData()
{
    SetCopBounty(player, m_Catalogue.LocalPoints(true), m_Catalogue);
    SetRacerBounty(player, m_Catalogue.LocalPoints(false), m_Catalogue);
}

void SessionData::AddOpponents()
{
    // Adds newcomers and leaves existing records untouched, so it can run again without
    // duplicates. It doesn't remove peers that have gone.
    for (const auto& peer : m_Manager->GetConnectedPeers())
    {
        bool known = false;
        for (const Opponent& record : opponents)
            known = known || ::multiplayer::ConnectionManager::IsSamePeer(record.peer, peer);
        if (known)
            continue;
        Opponent record = MakeOpponent(peer, false, m_Catalogue);
        // An opponent gets the opposite side and role: for a hosting cop, a racer who is the
        // client.
        record.isCop = !player.isCop;
        record.isHost = !isHost;
        opponents.push_back(record);
    }
}

bool SessionData::IsValid() const
{
    // With no opponents the loop below has nothing to refuse, so a race and a valid player are
    // enough.
    if (!race || !IsValidRecord(player))
        return false;
    for (const Opponent& record : opponents)
        if (!IsValidRecord(record))
            return false;
    return true;
}

bool SessionData::IsPlayerValid() const
{
    // The client passes without a race; the host needs one.
    return IsValidRecord(player) && (!isHost || race);
}

const Opponent& SessionData::GetHostOpponentData() const
{
    // Falls back to the local player while there is no opponent. The reference may point into the
    // opponents vector, so don't hold it across AddOpponents or Initialise.
    return isHost || opponents.empty() ? player : opponents.front();
}

const Opponent& SessionData::GetClientOpponentData() const
{
    return !isHost || opponents.empty() ? player : opponents.front();
}

} // namespace multiplayer
} // namespace velmor
