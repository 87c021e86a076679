#pragma once
// The lobby's network as the game runs it: the connection manager, the session facade the
// application owns, and the helpers of hosting, joining and the lobby's data exchange. The
// application installs it (ui::SetLobbyNetwork) and ticks it once a frame, which runs the
// join request's time-out.
//
// Main thread.

#include "velmor/multiplayer/SessionData.h"
#include "velmor/ui/lobby/LobbySession.h"
#include "zo/Forward.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmor {
namespace multiplayer {

class JoiningHelper;
class MultiplayerFacade;

class GameLobbyNetwork : public ui::LobbyNetwork
{
public:
    // What the network needs of the application.
    struct Hooks
    {
        // The session facade the application holds; may be empty.
        std::function<std::shared_ptr<VLMMultiplayer>()> getFacade;
        // Makes the facade the application's (empty: lets it go).
        std::function<void(std::shared_ptr<VLMMultiplayer>)> setFacade;
        // Loads the two-player race as host or client.
        std::function<bool(const ui::LobbyRaceHandle&, bool host)> loadRace;
        // The two-player race list.
        std::function<std::vector<ui::LobbyRaceHandle>()> races;
        // Rank titles and the local player's points; the race services' by default.
        std::function<Catalogue()> catalogue;
    };

    GameLobbyNetwork(::multiplayer::ConnectionManager& manager, Hooks hooks);
    ~GameLobbyNetwork() override;

    // Once a frame, after the connection manager's update.
    void OnUpdate(const zo::Timestep& step);

    bool IsIdle() const override;
    int32_t SetAvailableConnectionType() override;
    bool TestConnectionType() const override;
    void Shutdown() override;
    std::shared_ptr<ui::LobbyFacade> GetFacade() const override;
    std::shared_ptr<ui::LobbyFacade> CreateFacade() override;
    void ReleaseFacade() override;
    std::unique_ptr<ui::LobbyHosting> StartHosting(const ui::LobbyHosting::Callbacks& callbacks) override;
    std::unique_ptr<ui::LobbyJoining> StartJoining(const ui::LobbyJoining::Callbacks& callbacks) override;
    std::unique_ptr<ui::LobbyData> CreateLobbyData() override;
    bool LoadRace(const ui::LobbyRaceHandle& race) override;

private:
    Catalogue CurrentCatalogue() const;
    std::vector<ui::LobbyRaceHandle> Races() const;

    ::multiplayer::ConnectionManager& m_Manager;
    Hooks m_Hooks;
    // The joining helper the lobby holds, while it lives (it says when it goes).
    JoiningHelper* m_Joining = nullptr;
};

} // namespace multiplayer
} // namespace velmor
