#pragma once
// The game's single object for a running two-player session. The application owns it through
// a shared pointer; the lobby creates it, and the race layer, race component, pause screen,
// results screen and the application's life-cycle hooks drive it through its flow states
// (idle, lobby, loading, starting, racing, finished, rematch, back to lobby). It holds the
// session data and the helpers of each phase: the ready exchange and the clock
// synchronisation, the in-race sender, the session watch and the post-race dialogs. Below it
// sits the connection manager.
//
// It serves both the screens of the race (VLMMultiplayer) and the lobby (LobbyFacade).
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/multiplayer/SessionData.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/ui/lobby/LobbySession.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmor {
namespace multiplayer {

class InGameHelper;
class PostRaceHelper;
class ReadyHelper;
class SessionWatch;
class SynchroniseHelper;

namespace VLMState {
enum VLMState : int32_t
{
    Idle = 0,
    Lobby = 1,
    Loading = 2,
    Starting = 3,
    Racing = 4,
    Finished = 5,
    Rematch = 6,
    BackToLobby = 7,
};
}

class MultiplayerFacade : public VLMMultiplayer, public ui::LobbyFacade
{
public:
    // The multiplayer pause screen.
    static constexpr int32_t kPauseScreen = 42;

    // Refused (empty) unless the manager is idle.
    static std::shared_ptr<MultiplayerFacade> Create(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue,
                                                     const std::vector<ui::LobbyRaceHandle>& races);
    // While the manager is idle: Wi-Fi when it tests usable, else the second type, else none.
    static int32_t SetAvailableConnectionType(::multiplayer::ConnectionManager& manager);

    MultiplayerFacade(::multiplayer::ConnectionManager& manager, const Catalogue& catalogue,
                      const std::vector<ui::LobbyRaceHandle>& races);
    ~MultiplayerFacade() override;

    // ---- Flow.
    bool SetState(int32_t state) override;
    int32_t GetState() const override { return m_State; }
    void OnUpdate(const zo::Timestep& step) override;
    // In starting or racing only: the multiplayer pause screen goes on the stack.
    void Pause();
    void PauseMultiplayer() override;
    void ShutdownOnApplicationSuspended() override;
    bool IsConnected() const override;
    // The loaded race's monitors: the local car's sampler and the race-state endpoint (which
    // listens on the client from now on).
    void AttachRace(const zo::componentsold::component_ptr<event::RaceComponent>& race,
                    const std::shared_ptr<car::RaycastDriver>& localDriver);
    void SendResult(const HostResult& result) override;

    // ---- Exchanges.
    bool Synchronise(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    void SynchroniseStop() override;
    void SynchroniseUpdate(const zo::Timestep& step) override;
    // The session's and the lobby's ready exchange alike.
    bool ReadyUp(std::function<void(int32_t)> onReadyState, int32_t proceedDelayMs) override;
    void UnreadyUp() override;
    void ReadyFinished() override;
    void SetSessionHelperToRecord() override;
    void SetSessionHelperToPause() override;

    // ---- What the screens read.
    VLMSessionData* GetSessionData() override { return &m_Session; }
    SessionData& Session() { return m_Session; }
    zo::String GetOpponentName() const override;
    bool HasRaceResult() const override { return m_ResultKnown; }
    bool IsSessionOver() const override;
    bool IsStartReady() const override { return m_ReadyRequested; }
    void SetStartReady(bool ready) override { m_ReadyRequested = ready; }
    zo::String GetDisconnectMessageKey() const override { return m_DisconnectMessageKey; }
    bool AreRemoteLinksHealthy() const override;
    PlayerLink GetPlayerLink(bool host) const override;
    // Made on first use: the pause screen binds it even when no screen before did.
    SessionHelper* GetSessionHelper() override { return &EnsureSessionHelper(); }
    SessionHelper& EnsureSessionHelper();
    PostRaceHelper* GetPostRaceHelper() const { return m_PostRaceHelper.get(); }
    InGameHelper* GetInGameHelper() const { return m_InGameHelper.get(); }
    ReadyHelper* GetReadyHelper() const { return m_ReadyHelper.get(); }
    SynchroniseHelper* GetSynchroniseHelper() const { return m_SynchroniseHelper.get(); }
    ::multiplayer::ConnectionManager& Manager() const { return m_Manager; }

    // ---- ui::LobbyFacade.
    void SetSessionCallbacks(const SessionCallbacks& callbacks) override;
    zo::String GetDisconnectKey() const override { return m_DisconnectMessageKey; }
    void TakeSessionData(const ui::LobbyData& lobby) override;
    ui::LobbyRaceHandle GetChosenRace() const override { return m_Session.race; }
    std::unique_ptr<ui::LobbyData> CreateLobbyData() override;

    // What Pause does; tests watch it. By default the pause screen goes on the race layer's
    // stack.
    std::function<void()> pauseOpener;

private:
    void ShutDownSession();

    ::multiplayer::ConnectionManager& m_Manager;
    SessionData m_Session;
    std::vector<ui::LobbyRaceHandle> m_Races;
    std::shared_ptr<SessionHelper> m_SessionHelper;
    std::unique_ptr<SessionWatch> m_SessionWatch;
    std::shared_ptr<PostRaceHelper> m_PostRaceHelper;
    std::unique_ptr<ReadyHelper> m_ReadyHelper;
    std::unique_ptr<SynchroniseHelper> m_SynchroniseHelper;
    std::unique_ptr<InGameHelper> m_InGameHelper;
    int32_t m_State = VLMState::Idle;
    bool m_ResultKnown = false;
    bool m_ReadyRequested = false;
    zo::String m_DisconnectMessageKey = u"MULTI_DISCONNECTED";
};

} // namespace multiplayer
} // namespace velmor
