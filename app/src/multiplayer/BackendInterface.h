#pragma once
// The transport-independent half of the multiplayer backend: the table of remote peers, the
// numbering and stamping of outgoing packets, reliable delivery (one unacknowledged packet
// per peer, resent every resendInterval ms, in one global order), acknowledgement and the
// duplicate filter of incoming packets, pings and round trips, liveness, and the clock
// synchroniser's packets. The concrete backend opens sockets, discovers hosts, does the
// connection hand-shake and sends the datagrams.
//
// Main thread only: events come from the connection manager's outgoing queue when it is
// flushed, packets from the networking tick; reports go synchronously to the listener.

#include "multiplayer/Settings.h"
#include "multiplayer/Synchroniser.h"
#include "multiplayer/data/Status.h"

#include "zo/Fnv1.h"
#include "zo/IEventListener.h"
#include "zo/String.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zo {
class Timer;
}

namespace multiplayer {

class Peer;

namespace data {
class Packet;
struct Header;
class SessionInfo;
} // namespace data

class BackendInterface : public zo::IEventListener
{
public:
    enum BackendState : int
    {
        Idle = 0,
        Hosting = 1,
        Browsing = 2,
        Established = 3, // discovery is over; packets from senders not in the table are ignored
    };

    // Sequence numbers this far or further from the newest one a peer has sent are not
    // believed: the sender's counter cannot have moved that much (about a quarter of an hour
    // of traffic), so such a packet is forged or corrupt. Inside the window the numbers compare
    // as serial numbers, so the counter may wrap.
    static constexpr uint32_t kSequenceWindow = 65536;

    struct PeerData
    {
        bool knownToFrontend = false; // unknown peers are dropped as soon as they fall silent
        // The lowest sequence still taken for an unreliable or reliable packet; meaningful
        // once `sequenceSeen` is set.
        uint32_t nextUnreliableSequence = 0;
        uint32_t nextReliableSequence = 0;
        bool unreliableSeen = false;
        bool reliableSeen = false;
        // The newest sequence accepted of either kind: the sender's counter is one for both.
        uint32_t newestSequence = 0;
        bool sequenceSeen = false;
        std::deque<std::shared_ptr<data::Packet>> outgoing; // waiting to be sent reliably
        std::shared_ptr<data::Packet> inFlight;             // sent, not yet acknowledged
        int resends = 0;                                    // of the packet in flight
        bool purgeWhenDelivered = false; // forget the peer once its queue is acknowledged
        // A host's client whose connection it accepted; only those hear the session.
        bool accepted = false;
        Synchroniser::PeerSyncData sync;
        data::Status status;
    };

    struct IdHash
    {
        size_t operator()(const zo::String& id) const { return zo::Fnv1Hash32(id.data(), id.size()); }
    };
    using PeerTable = std::unordered_map<zo::String, PeerData, IdHash>;

    BackendInterface(const Settings& settings, zo::IEventListener& listener, const std::shared_ptr<Peer>& localPeer);
    ~BackendInterface() override;

    bool OnEvent(const zo::Event& event) override;

    virtual void Host() = 0;
    virtual void Browse() = 0;
    virtual void RenewBrowse() = 0;
    virtual void Stop() = 0;
    virtual void Quit() = 0;
    virtual void Shutdown() = 0;
    virtual void UpdateSessionInfo(const std::shared_ptr<data::SessionInfo>& info) = 0;
    virtual void Connect(const zo::String& id) = 0;
    virtual void CancelConnect(const zo::String& id) = 0;
    virtual void Accept(const zo::String& id) = 0;
    virtual void Reject(const zo::String& id) = 0;
    virtual bool ShouldIgnoreFromUnknown(const data::Header& header);
    virtual void OnPeerPurged(const zo::String& id) {}
    // Sends one packet to one peer now, unqueued.
    virtual void DoSendData(const data::Packet& packet, const zo::String& id) = 0;

    // Copies the packet, numbers and stamps it and sends it to every peer or to one. A host
    // sends what belongs to the session (readiness, proceed, synchronisation, game data) to
    // the clients it accepted only: a device that has only asked for details or to join hears
    // nothing of it. Pings and the quit go to every peer.
    void SendData(data::Packet& packet);
    void SendData(data::Packet& packet, const zo::String& id);
    // The entry, created with the defaults (status times now) when missing.
    PeerData& GetPeerData(const zo::String& id);
    bool HasPeer(const zo::String& id) const { return m_Peers.count(id) != 0; }
    const PeerTable& GetPeers() const { return m_Peers; }
    void SetPeerKnownToFrontend(const zo::String& id, bool known);
    void PurgePeer(const zo::String& id);
    void PurgeAllExceptPeer(const zo::String& id);
    void PurgeAllUnknownToFrontend();
    // Whether a received packet is to be acted on: magic, known sender, acknowledgements,
    // duplicate filter, time stamp, status. Reliable packets are acknowledged here.
    bool Verify(const data::Packet& packet, const zo::String& id);
    void ProcessPacket(const data::Packet& packet, const zo::String& id);
    bool CanStateTransition(BackendState to) const;
    void StateTransition(BackendState to) { m_State = to; }
    BackendState GetState() const { return m_State; }

    // For the synchroniser and the concrete backend.
    void Post(const zo::Event& event) { m_Listener.OnEvent(event); }
    uint64_t GetNow() const;
    const Settings& GetSettings() const { return m_Settings; }
    const std::shared_ptr<Peer>& GetLocalPeer() const { return m_LocalPeer; }
    Synchroniser& GetSynchroniser() { return m_Synchroniser; }
    // A synchronisation attempt failed: it is over for every peer, and the next begins on each
    // peer's fresh enter, never on one left from the failed attempt (the leader's samples would
    // go before the follower has entered again).
    void ForgetSyncEntries();
    bool IsQueuePending() const { return m_QueuePending; }

    // Replaces the millisecond clock (tests drive time by hand).
    void SetClock(std::unique_ptr<zo::Timer> clock);

protected:
    // Main-thread work the concrete backend has waiting, run at the start of every tick.
    virtual void OnTickStart() {}
    // Drops a packet that cannot be acted on, with the reason, on the error channel.
    void Refuse(const data::Packet& packet, const zo::String& id, const char* reason) const;

private:
    void Tick(int step);
    void ProcessQueues();
    void UpdatePeerStatuses(uint64_t now);
    // This device stood still for `ms` beyond a normal tick: not held against its peers.
    void ExcuseOwnStall(uint64_t ms, uint64_t now);
    void Prepare(data::Packet& packet);
    void Send(const std::shared_ptr<data::Packet>& packet, const zo::String* id);
    void SendHeaderOnlyToAll(uint32_t type);
    // Whether a packet sent to all goes to this peer (see SendData).
    bool SendsToAll(const data::Packet& packet, const PeerData& peer) const;
    bool AcceptSequence(PeerData& peer, uint32_t sequence, bool reliable);
    void OnStatusChanged(const zo::String& id, const PeerData& peer);
    // A peer that stopped acknowledging: reported lost, then forgotten.
    void DropUnresponsivePeer(const zo::String& id);
    bool EveryPeerInSyncState(int32_t state) const;
    void BeginSyncIfEveryoneEntered();
    int ResendLimit() const;
    std::vector<zo::String> PeerIds() const;

    PeerTable m_Peers;
    Settings m_Settings;
    zo::IEventListener& m_Listener;
    std::shared_ptr<Peer> m_LocalPeer;
    BackendState m_State = Idle;
    std::unique_ptr<zo::Timer> m_Clock;
    uint32_t m_SequenceCounter = 0;
    bool m_QueuePending = false;
    int m_QueueTimer = 0;
    int m_PingTimer = 0;
    int m_RenewTimer = 0;
    Synchroniser m_Synchroniser;
};

} // namespace multiplayer
