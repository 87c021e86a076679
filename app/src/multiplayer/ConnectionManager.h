#pragma once
// The front of local multiplayer: the one object through which the game hosts or joins a
// two-device session, learns about peers, answers connection requests, exchanges ready and
// proceed signals, sends game data and synchronises clocks. It owns the backend and talks to
// it only through two buffered queues; what the backend reports becomes the peer, data,
// proceed and sync events that the game's helpers receive as registered listeners.
//
// Main thread only: the application calls OnUpdate first in every frame, FlushOutgoingEvents
// after the layer stack and the sound manager, and Destroy when it is destroyed.

#include "multiplayer/data/Proceed.h"
#include "multiplayer/Settings.h"
#include "zo/Forward.h"

#include "zo/IEventListener.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zo {
class BufferedEventListener;
} // namespace zo

namespace multiplayer {

class BackendInterface;
class Peer;

namespace data {
class Packet;
class SessionInfo;
} // namespace data

namespace event {
class OutgoingEventListener;
}

class ConnectionManager : public zo::IEventListener
{
public:
    enum ConnectionType : int
    {
        None = 0,
        WiFi = 1,
        Bluetooth = 2, // no backend exists for it
    };

    enum ManagerState : int
    {
        Idle = 0,
        Hosting = 1,
        Joining = 2,
        Quitting = 3,
        Destroyed = 4,
    };

    enum SessionState : int
    {
        NoSession = 0,
        Searching = 1,     // hosting: advertised, taking requests; joining: browsing
        Requesting = 2,    // a connection request is under way
        Connected = 3,
        QuitSent = 4,      // waiting for the backend to finish
        BackendClosed = 5,
    };

    struct ListenerInfo
    {
        static constexpr int kPending = 0; // added during a broadcast
        static constexpr int kActive = 1;
        static constexpr int kRemoved = 2; // removed during a broadcast

        zo::IEventListener* listener = nullptr;
        zo::String name;
        int state = kActive;
    };

    using PeerList = std::vector<std::shared_ptr<Peer>>;
    // Makes the backend of a session (tests put their own transport in its place).
    using BackendFactory = std::function<std::unique_ptr<BackendInterface>(
        const Settings&, zo::IEventListener& listener, const std::shared_ptr<Peer>& localPeer)>;

    // The current process context's (kConnectionManagerSlot): the program makes it before
    // the shell starts and the engine's end deletes it, after which this returns null.
    static ConnectionManager* GetConnectionManager();

    ConnectionManager();
    ~ConnectionManager() override;

    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    void SetConnectionType(ConnectionType type) { m_ConnectionType = type; }
    bool TestConnectionType() const;
    void StartAsHost();
    void StartAsClient();
    void Shutdown();
    void Destroy();
    void OnSuspended() {}
    // The connection's settings (the game identifier, before any session starts).
    Settings& GetSettings() { return m_Settings; }

    void AddListener(zo::IEventListener* listener, const zo::String& name);
    void RemoveListener(zo::IEventListener* listener);
    void PostEvent(const zo::Event& event);

    bool OnEvent(const zo::Event& event) override;
    void OnUpdate(const zo::Timestep& step);
    void FlushOutgoingEvents();

    void SetSessionInfo(const std::shared_ptr<data::SessionInfo>& info);

    // Joining and hosting.
    int Connect(const std::shared_ptr<Peer>& host);
    void CancelConnect(const std::shared_ptr<Peer>& host);
    bool ConfirmCurrent(const std::shared_ptr<Peer>& peer) const;
    void Accept(const std::shared_ptr<Peer>& peer);
    void Reject(const std::shared_ptr<Peer>& peer);
    void ConfirmConnections();
    void ProcessConnectingPeers();

    // Readiness and proceed.
    void Ready();
    void Unready();
    void Proceed(const data::Proceed& proceed);
    void SetProceedWhenReady(const data::Proceed& proceed, int delay);

    void SendData(const data::Packet& packet);

    // Clock synchronisation.
    void Synchronise(uint64_t target, uint64_t delay);
    void EndSynchronised();
    void FailSynchronisation();

    // Peer bookkeeping.
    void AddNewPeer(const std::shared_ptr<Peer>& peer);
    std::shared_ptr<Peer> GetPeer(const zo::String& id) const;
    void RemovePeer(const std::shared_ptr<Peer>& peer);
    void DeletePeer(const zo::String& id);
    static bool ConfirmInCollection(const std::shared_ptr<Peer>& peer, const PeerList& collection);
    // Takes every record of the same peer out of the collection.
    static void RemoveFromCollection(PeerList& collection, const std::shared_ptr<Peer>& peer);
    // The same object, or the same id.
    static bool IsSamePeer(const std::shared_ptr<Peer>& a, const std::shared_ptr<Peer>& b);

    ManagerState GetState() const { return m_State; }
    SessionState GetSessionState() const { return m_SessionState; }
    ConnectionType GetConnectionType() const { return m_ConnectionType; }
    const std::shared_ptr<Peer>& GetLocalPeer() const { return m_LocalPeer; }
    const PeerList& GetHostPeers() const { return m_HostPeers; }
    const PeerList& GetConnectedPeers() const { return m_ConnectedPeers; }
    const PeerList& GetConnectingPeers() const { return m_ConnectingPeers; }
    const PeerList& GetReadyPeers() const { return m_ReadyPeers; }
    const std::shared_ptr<Peer>& GetCurrentPeer() const { return m_CurrentPeer; }
    const data::Proceed& GetProceed() const { return m_Proceed; }
    bool IsSynchronised() const { return m_Synchronised; }
    BackendInterface* GetBackend() const { return m_Backend.get(); }

    // Public: the application sets its game identifier at start-up.
    Settings m_Settings;

    void SetBackendFactory(BackendFactory factory) { m_BackendFactory = std::move(factory); }
    // The platform clock in ms; tests replace it.
    void SetClock(std::function<uint64_t()> clock) { m_Now = std::move(clock); }
    uint64_t Now() const { return m_Now ? m_Now() : 0; }
    // The synchronised clock in ms (what the transport stamps unreliable packets with), or 0
    // while no synchronisation holds.
    uint64_t SynchronisedNow() const
    {
        const uint64_t now = Now();
        return m_SyncSucceeded && now > m_SyncClock ? m_SyncTarget + (now - m_SyncClock) : 0;
    }

private:
    void Initialise();
    void Deinitialise();
    void QuitStep();
    void PostToBackend(const zo::Event& event);
    bool IsEverybodyReady() const;
    // Every connected peer is ready and listed as such.
    bool AreConnectedPeersReady() const;
    void DoProceed(const data::Proceed& proceed);
    void OnProceed(const data::Proceed& proceed);
    void OnSyncUpdate();
    // Sync failed to the listeners; held to the next update when sync now went in this one.
    void BroadcastSyncFailed(uint64_t target, uint64_t clock);

    bool OnErrorEvent(const zo::Event& event);
    bool OnBackendPeerUpdateEvent(const zo::Event& event);
    bool OnBackendPeerRemoveEvent(const zo::Event& event);
    bool OnBackendPeerConnectRequestEvent(const zo::Event& event);
    bool OnBackendPeerConnectCancelEvent(const zo::Event& event);
    bool OnBackendPeerConnectAcceptEvent(const zo::Event& event);
    bool OnBackendPeerConnectDenyEvent(const zo::Event& event);
    bool OnBackendPeerStatusEvent(const zo::Event& event);
    bool OnBackendPeerReadyEvent(const zo::Event& event);
    bool OnBackendPeerUnreadyEvent(const zo::Event& event);
    bool OnDataReceived(const zo::Event& event);

    std::unique_ptr<zo::BufferedEventListener> m_IncomingEvents;
    std::unique_ptr<event::OutgoingEventListener> m_OutgoingEvents;
    std::vector<ListenerInfo> m_Listeners;
    int m_DispatchDepth = 0;
    std::unique_ptr<BackendInterface> m_Backend;
    ConnectionType m_ConnectionType = None;
    ManagerState m_State = Idle;
    SessionState m_SessionState = NoSession;
    std::shared_ptr<Peer> m_LocalPeer;
    std::map<zo::String, std::shared_ptr<Peer>> m_Peers;
    std::shared_ptr<Peer> m_CurrentPeer;
    PeerList m_HostPeers;
    PeerList m_ConnectingPeers;
    PeerList m_ConnectedPeers;
    PeerList m_ReadyPeers;
    bool m_ProceedWhenReady = false;
    int m_ProceedDelay = 0; // ms
    data::Proceed m_Proceed;
    bool m_Synchronised = false;
    bool m_SyncSucceeded = false;
    bool m_SyncNowPosted = false;
    // The listeners never hear sync failed and sync now in one update (one frame): whichever
    // comes second waits for the next.
    bool m_SyncNowThisUpdate = false;
    bool m_SyncFailedThisUpdate = false;
    bool m_SyncFailedHeld = false;
    uint64_t m_HeldFailTarget = 0;
    uint64_t m_HeldFailClock = 0;
    uint64_t m_SyncTarget = 0;
    uint64_t m_SyncClock = 0;
    BackendFactory m_BackendFactory;
    std::function<uint64_t()> m_Now;
};

inline constinit const zo::ProcessSlot<ConnectionManager> kConnectionManagerSlot{"two-device connection manager",
                                                                                 "main thread"};

} // namespace multiplayer
