#pragma once
// What the game knows about one two-device session: who hosts, the chosen race, one record
// for the local player and one for each connected peer, and the two in-race monitors the race
// attaches (the local car's sampler and the host's race-state endpoint). A plain value: a copy
// shares the handles. The lobby exchange fills a working copy; the facade keeps the session's.
//
// Main thread.

#include "velmor/gamedata/GamedataForward.h"
#include "velmor/multiplayer/VLMMultiplayer.h"

#include <memory>
#include <vector>

namespace multiplayer {
class ConnectionManager;
class Peer;
namespace data {
class SessionInfo;
}
} // namespace multiplayer

namespace velmor {
namespace car {
class RaycastDriverMonitor;
}
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace multiplayer {

class HostMonitor;

// Where the records take rank titles and the local player's career points from. Empty parts
// leave titles empty and points 0.
struct Catalogue
{
    zo::componentsold::component_ptr<gamedata::GameDescriptionComponent> game;
    std::shared_ptr<gamedata::ProgressionManager> progression;

    // The game's description and progression as the race services hold them.
    static Catalogue FromRaceServices();
    int32_t LocalPoints(bool cop) const;
    zo::String RankTitle(bool cop, int32_t points) const;
};

// A record of the peer (name, and the bounties its published session information carries:
// exactly two numbers, cop then racer) or, for the local peer, of the local progression.
Opponent MakeOpponent(const std::shared_ptr<::multiplayer::Peer>& peer, bool local, const Catalogue& catalogue);
void SetCopBounty(Opponent& record, int32_t points, const Catalogue& catalogue);
void SetRacerBounty(Opponent& record, int32_t points, const Catalogue& catalogue);
// A car that exists and suits the record's side.
bool IsValidRecord(const Opponent& record);
// Two numbers: the local cop and racer career points; what the hosting side publishes.
std::shared_ptr<::multiplayer::data::SessionInfo> CreateSessionInfo(const Catalogue& catalogue);

class SessionData : public VLMSessionData
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;

    SessionData(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue);
    SessionData(const SessionData&) = default;
    SessionData& operator=(const SessionData&) = default;
    ~SessionData() override;

    // Host flag from the manager's state, the host starts as cop; one record per connected peer
    // on the other side.
    void Initialise();
    void UpdatePlayerData();
    // A record for each connected peer that has none; existing records keep their data.
    void AddOpponents();
    bool IsValid() const;
    // Host: a race and a valid car; client: a valid car.
    bool IsPlayerValid() const;

    // Without a remote record both answer the local one.
    const Opponent& GetHostOpponentData() const override;
    const Opponent& GetClientOpponentData() const override;
    const Opponent& GetLocalOpponentData() const override { return player; }
    RaceHandle GetChosenRace() const override { return race; }
    Opponent& HostRecord() { return const_cast<Opponent&>(GetHostOpponentData()); }
    Opponent& ClientRecord() { return const_cast<Opponent&>(GetClientOpponentData()); }
    // The first remote record; null without one.
    Opponent* Remote() { return opponents.empty() ? nullptr : &opponents.front(); }
    const Opponent* Remote() const { return opponents.empty() ? nullptr : &opponents.front(); }

    ::multiplayer::ConnectionManager& Manager() const { return *m_Manager; }
    const Catalogue& GetCatalogue() const { return m_Catalogue; }

    bool isHost = false;
    RaceHandle race;
    Opponent player;
    std::vector<Opponent> opponents;
    std::shared_ptr<car::RaycastDriverMonitor> driverMonitor;
    std::shared_ptr<HostMonitor> hostMonitor;

private:
    ::multiplayer::ConnectionManager* m_Manager;
    Catalogue m_Catalogue;
};

} // namespace multiplayer
} // namespace velmor
