#pragma once
// The lobby's agreement of sides, cars and race with the peer. The helper keeps its own working
// copy of the session data up to date with the players' choices and mirrors them to the peer
// as reliable game data: 1004 car (id, side, colour), 1005 race (event file name), 1006
// bounties, 1007 hello (asks for the other three). Only the host chooses the sides and the
// race; the client follows. Records of the wrong size, or arriving without a remote player,
// are dropped with a line on the multiplayer error channel.
//
// Main thread: the manager delivers during its frame update.

#include "velmor/multiplayer/SessionData.h"
#include "velmor/ui/lobby/LobbySession.h"
#include "zo/IEventListener.h"

#include <cstdint>
#include <vector>

namespace velmor {
namespace multiplayer {

class LobbyDataHelper : public ui::LobbyData, public zo::IEventListener
{
public:
    static constexpr uint32_t kCarType = 1004;
    static constexpr uint32_t kRaceType = 1005;
    static constexpr uint32_t kBountyType = 1006;
    static constexpr uint32_t kHelloType = 1007;
    static constexpr size_t kCarSize = 76;
    static constexpr size_t kRaceSize = 68;
    static constexpr size_t kBountySize = 8;

    // A fresh lobby: host flag and sides from the manager, a record per connected peer.
    LobbyDataHelper(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue,
                    const std::vector<ui::LobbyRaceHandle>& races);
    // The lobby re-entered after a race: sides, cars, race and win counts kept.
    LobbyDataHelper(const SessionData& session, const std::vector<ui::LobbyRaceHandle>& races);
    ~LobbyDataHelper() override;

    const SessionData& GetSessionData() const { return m_Session; }

    // ui::LobbyData
    bool IsHost() const override { return m_Session.isHost; }
    bool IsLocalCop() const override { return m_Session.player.isCop; }
    const std::vector<ui::LobbyCarHandle>& GetCars() const override { return m_Cars; }
    const std::vector<ui::LobbyRaceHandle>& GetRaces() const override { return m_Races; }
    ui::LobbyCarHandle GetLocalCar() const override { return m_Session.player.car; }
    ui::LobbyRaceHandle GetChosenRace() const override { return m_Session.race; }
    bool IsPlayerValid() const override { return m_Session.IsPlayerValid(); }
    size_t GetRemoteCount() const override { return m_Session.opponents.size(); }
    bool AreRemoteLinksGood() const override;
    zo::String GetRemoteName() const override;
    ui::OpponentInfo GetHostInfo() const override;
    ui::OpponentInfo GetClientInfo() const override;
    ui::OpponentInfo GetLocalInfo() const override;
    bool SetCopRacer(bool cop) override;
    bool SetRaceDescription(const ui::LobbyRaceHandle& race) override;
    bool SetCarDescription(const ui::LobbyCarHandle& car) override;
    void ForceDataToSend() override;
    void AddOpponents() override { m_Session.AddOpponents(); }

    void SendCar();
    void SendRace();
    void SendBounty();
    bool OnEvent(const zo::Event& event) override;

private:
    void OnConstruction();
    void LoadCars();
    void CopRacerChanged(bool cop);
    void Send(uint32_t type, const void* payload, size_t size);
    void ReadCar(const uint8_t* bytes);
    void ReadRace(const uint8_t* bytes);
    void ReadBounty(const uint8_t* bytes);
    ui::OpponentInfo Info(const Opponent& record) const;
    static void Call(const std::function<void()>& callback);

    SessionData m_Session;
    std::vector<ui::LobbyCarHandle> m_Cars;
    std::vector<ui::LobbyRaceHandle> m_Races;
    // Cars a player may pick without having unlocked them.
    std::vector<zo::String> m_AlwaysAvailable;
};

} // namespace multiplayer
} // namespace velmor
