/*
 * Moves packets between this device and its peers and reports to a frontend through events.
 * Commands enter by OnEvent; outgoing packets are numbered in Send, where unreliable ones leave at
 * once and reliable ones wait in a queue per peer, one in flight until it is acknowledged.
 * Arriving packets have to pass Verify before ProcessPacket, which repeats none of its checks.
 * Resends, pings, peer time-outs and the clock synchronisation advance only with the tick command,
 * and m_Peers is the table that all of these paths share.
 */
#include "multiplayer/BackendInterface.h"

#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Proceed.h"
#include "multiplayer/data/SessionInfo.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/event/Events.h"

#include "zo/Timer.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>

namespace multiplayer {

namespace {

// Serial-number order of two sequence numbers: negative when a comes before b.
int32_t SequenceDistance(uint32_t a, uint32_t b)
{
    // The unsigned difference wraps, so the order survives the counter's overflow: 2 against
    // 0xFFFFFFFF gives 3, which puts 2 later. It holds while the two numbers are less than 2^31
    // apart.
    return static_cast<int32_t>(a - b);
}

} // namespace

BackendInterface::BackendInterface(const Settings& settings, zo::IEventListener& listener,
                                   const std::shared_ptr<Peer>& localPeer)
    : m_Settings(settings), m_Listener(listener), m_LocalPeer(localPeer), m_Clock(std::make_unique<zo::GameTimer>()),
      m_Synchroniser(*this)
{
    m_Settings.changed = false;
    // The peer gets a clone, so it no longer shares the session info object with whoever handed it
    // in.
    if (m_LocalPeer && m_LocalPeer->GetSessionInfo())
        m_LocalPeer->SetSessionInfo(m_LocalPeer->GetSessionInfo()->Clone());
}

BackendInterface::~BackendInterface() = default;

void BackendInterface::SetClock(std::unique_ptr<zo::Timer> clock)
{
    m_Clock = std::move(clock);
    // Ticked at once so that the first step is measured from here.
    m_Clock->Tick();
}

uint64_t BackendInterface::GetNow() const
{
    return static_cast<uint64_t>(m_Clock->GetTime());
}

// Quit, host and browse are taken in any state; the other events are refused with false while
// idle. A true result means the event was dealt with, even if there was nothing to do, as for a
// host command while already running.
bool BackendInterface::OnEvent(const zo::Event& e)
{
    using namespace event;
    switch (e.GetId())
    {
    case CommandQuitEvent::kId:
        Quit();
        // Reported here only if Quit has already brought the state to Idle.
        if (m_State == Idle)
            Post(BackendShutdownEvent());
        return true;
    case CommandHostEvent::kId:
    case CommandBrowseEvent::kId:
        if (m_State == Idle)
        {
            // The first tick's step must not include the time spent idle.
            m_Clock->Tick();
            if (e.GetId() == CommandHostEvent::kId)
                Host();
            else
                Browse();
        }
        return true;
    default:
        break;
    }
    if (m_State == Idle)
        return false;

    switch (e.GetId())
    {
    case SettingsEvent::kId:
        if (const auto* settings = As<SettingsEvent>(e))
        {
            m_Settings = settings->GetSettings();
            return true;
        }
        return false;
    case CommandStopEvent::kId:
        // Peers the frontend does not know are removed first, so Stop finds only those it does
        // know.
        PurgeAllUnknownToFrontend();
        Stop();
        return true;
    case CommandTickEvent::kId:
        Tick(m_Clock->Tick());
        return true;
    case SessionInfoUpdateEvent::kId:
        if (const auto* update = As<SessionInfoUpdateEvent>(e))
        {
            UpdateSessionInfo(update->GetSessionInfo());
            return true;
        }
        return false;
    case BackendPeerRemoveEvent::kId:
    case BackendPeerConnectRequestEvent::kId:
    case BackendPeerConnectCancelEvent::kId:
    case BackendPeerConnectDenyEvent::kId:
    case BackendPeerConnectAcceptEvent::kId:
    {
        const zo::String* id = nullptr;
        if (const auto* ev = As<BackendPeerRemoveEvent>(e))
            id = &ev->GetPeerId();
        else if (const auto* ev = As<BackendPeerConnectRequestEvent>(e))
            id = &ev->GetPeerId();
        else if (const auto* ev = As<BackendPeerConnectCancelEvent>(e))
            id = &ev->GetPeerId();
        else if (const auto* ev = As<BackendPeerConnectDenyEvent>(e))
            id = &ev->GetPeerId();
        else if (const auto* ev = As<BackendPeerConnectAcceptEvent>(e))
            id = &ev->GetPeerId();
        if (!id)
            return false;
        // A copy, so the id stays valid whatever the call below does to the peer's entry.
        const zo::String peerId = *id;
        switch (e.GetId())
        {
        case BackendPeerRemoveEvent::kId:
            PurgePeer(peerId);
            break;
        case BackendPeerConnectRequestEvent::kId:
            Connect(peerId);
            break;
        case BackendPeerConnectCancelEvent::kId:
            CancelConnect(peerId);
            break;
        case BackendPeerConnectDenyEvent::kId:
            Reject(peerId);
            break;
        default:
            // Marked before Accept runs, because a host's packets to everyone skip peers that are
            // not accepted yet.
            GetPeerData(peerId).accepted = true;
            Accept(peerId);
            break;
        }
        return true;
    }
    case BackendPeerReadyEvent::kId:
        SendHeaderOnlyToAll(data::PacketType::Ready);
        return true;
    case BackendPeerUnreadyEvent::kId:
        SendHeaderOnlyToAll(data::PacketType::Unready);
        return true;
    case BackendPeerProceedEvent::kId:
        if (const auto* proceed = As<BackendPeerProceedEvent>(e))
        {
            uint8_t payload[data::Proceed::kWireSize];
            proceed->GetProceed().Write(payload);
            data::Header header;
            header.type = data::PacketType::Proceed;
            header.flags = data::Reliable;
            data::Packet packet(header, sizeof(payload), payload);
            SendData(packet);
            return true;
        }
        return false;
    case SyncEnterEvent::kId:
        if (const auto* enter = As<SyncEnterEvent>(e))
        {
            // Comes first because BeginSyncIfEveryoneEntered looks at the synchroniser's state; on
            // a host whose peers have all entered already, the synchronisation starts within this
            // event.
            m_Synchroniser.Ready(enter->GetTarget(), enter->GetClock());
            SendHeaderOnlyToAll(data::PacketType::SyncEnter);
            BeginSyncIfEveryoneEntered();
            return true;
        }
        return false;
    case SyncLeaveEvent::kId:
        m_Synchroniser.Stop();
        SendHeaderOnlyToAll(data::PacketType::SyncLeave);
        return true;
    case SyncFailedEvent::kId:
        // With no synchronisation under way there is nothing to stop, and the peers are not told
        // of a failure.
        if (m_Synchroniser.GetState() != Synchroniser::Inactive && m_Synchroniser.GetState() != Synchroniser::Failed)
        {
            m_Synchroniser.Stop();
            ForgetSyncEntries();
            SendHeaderOnlyToAll(data::PacketType::SyncFailed);
        }
        // False even after the work is done, so the caller does not take the event as used up.
        return false;
    case DataReceivedEvent::kId:
        if (const auto* data = As<DataReceivedEvent>(e))
        {
            if (!data->GetPacket())
                return true;
            // Our own copy: numbering it must not touch the sender's packet.
            auto packet = std::make_shared<data::Packet>(*data->GetPacket());
            // An empty peer id means everyone, as Send decides.
            Send(packet, &data->GetPeerId());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Verify creates an entry for a sender it lets through, so this decides who may open contact.
// Acknowledgements, pings and pongs belong to an existing contact; without this test, a late one
// from a purged peer would bring its entry back. Once established, no stranger gets in at all.
bool BackendInterface::ShouldIgnoreFromUnknown(const data::Header& header)
{
    return (header.flags & data::Ack) != 0 || header.type == data::PacketType::Ping || header.type == data::PacketType::Pong ||
           m_State == Established;
}

// Idle can be reached from any state, hosting and browsing only from Idle, and Established only
// from a session already begun.
bool BackendInterface::CanStateTransition(BackendState to) const
{
    switch (to)
    {
    case Hosting:
    case Browsing:
        return m_State == Idle;
    case Idle:
        return true;
    case Established:
        return m_State != Idle;
    }
    return false;
}

void BackendInterface::SendData(data::Packet& packet)
{
    // Send numbers the packet and may keep it for resending, so it works on a copy and the
    // caller's packet stays as it was.
    Send(std::make_shared<data::Packet>(packet), nullptr);
}

void BackendInterface::SendData(data::Packet& packet, const zo::String& id)
{
    Send(std::make_shared<data::Packet>(packet), &id);
}

void BackendInterface::SendHeaderOnlyToAll(uint32_t type)
{
    data::Header header;
    header.type = type;
    header.flags = data::Reliable;
    data::Packet packet(header);
    SendData(packet);
}

// One counter serves all peers and both kinds of packet, so a peer sees rising numbers with gaps:
// if 7 goes to one peer and 8 to everyone, the others get 8 without 7. Resends do not pass through
// here and keep their number. Reliable packets get no time stamp, since they may leave long after
// this moment.
void BackendInterface::Prepare(data::Packet& packet)
{
    data::Header& header = packet.GetHeader();
    header.sequence = m_SequenceCounter++;
    if ((header.flags & (data::Reliable | data::NoTimestamp)) == 0)
        header.timestamp = m_Synchroniser.GetTimestamp(GetNow());
}

void BackendInterface::Send(const std::shared_ptr<data::Packet>& packet, const zo::String* id)
{
    Prepare(*packet);
    const bool toOne = id && !id->empty();
    if (packet->GetHeader().flags & data::Reliable)
    {
        // The queues share one packet object, so a packet for everyone has the same number in
        // each; ProcessQueues relies on that to send it to them together.
        if (toOne)
            m_Peers[*id].outgoing.push_back(packet); // a new entry has zero status times
        else
            for (auto& entry : m_Peers)
                if (SendsToAll(*packet, entry.second))
                    entry.second.outgoing.push_back(packet);
        // An idle queue starts at once; otherwise the packet waits for the next timed pass.
        if (!m_QueuePending)
            ProcessQueues();
        return;
    }
    if (toOne)
        DoSendData(*packet, *id);
    else
        for (const zo::String& peerId : PeerIds())
            if (SendsToAll(*packet, m_Peers[peerId]))
                DoSendData(*packet, peerId);
}

// Only a host holds packets back: a peer it has not accepted gets pings and the quit, nothing
// else. Without a local peer this side counts as no host and sends to all entries.
bool BackendInterface::SendsToAll(const data::Packet& packet, const PeerData& peer) const
{
    const uint32_t type = packet.GetHeader().type;
    const bool everyone = type == data::PacketType::Ping || type == data::PacketType::Quit;
    return everyone || peer.accepted || !(m_LocalPeer && m_LocalPeer->IsHost());
}

// The longer time-out divided by the resend interval: 10000 ms and 500 ms give 20 resends. The
// inner maximum keeps a zero interval from dividing by zero, the outer one allows at least one
// resend.
int BackendInterface::ResendLimit() const
{
    // About the time after which a silent peer is taken as gone: a peer that acknowledges
    // nothing for that long has left, while a stall of a second or two is ridden out.
    return std::max(1, std::max(m_Settings.peerTimeout, m_Settings.peerGoneTimeout) /
                           std::max(1, m_Settings.resendInterval));
}

// Resends what is still unacknowledged, and starts a new packet only when nothing was resent, so
// one slow peer holds up the others and the overall order is kept. With 5 and 7 queued for A and 6
// and 7 for B, successive passes send 5 to A, 6 to B, then 7 to both, each after the previous
// acknowledgement.
void BackendInterface::ProcessQueues()
{
    // Set again below by whatever gets sent; if it stays false, the next reliable Send starts a
    // pass at once.
    m_QueuePending = false;
    bool resent = false;
    bool haveLowest = false;
    uint32_t lowest = 0;
    std::vector<zo::String> unresponsive;
    for (auto& [id, peer] : m_Peers)
    {
        if (peer.inFlight)
        {
            if (peer.resends >= ResendLimit())
            {
                // Only collected here, because dropping the peer erases its entry from the map
                // being walked.
                unresponsive.push_back(id);
                continue;
            }
            ++peer.resends;
            DoSendData(*peer.inFlight, id);
            resent = true;
            m_QueuePending = true;
        }
        else if (!peer.outgoing.empty())
        {
            const uint32_t sequence = peer.outgoing.front()->GetHeader().sequence;
            if (!haveLowest || SequenceDistance(sequence, lowest) < 0)
                lowest = sequence;
            haveLowest = true;
        }
    }
    for (const zo::String& id : unresponsive)
        DropUnresponsivePeer(id);

    if (!resent && haveLowest)
    {
        for (const zo::String& id : PeerIds())
        {
            auto found = m_Peers.find(id);
            if (found == m_Peers.end())
                continue;
            PeerData& peer = found->second;
            // Peers whose next packet has a higher number wait for a later pass, even though their
            // own line is free.
            if (peer.inFlight || peer.outgoing.empty() || peer.outgoing.front()->GetHeader().sequence != lowest)
                continue;
            peer.inFlight = peer.outgoing.front();
            peer.outgoing.pop_front();
            peer.resends = 0;
            DoSendData(*peer.inFlight, id);
        }
        // Keeps the timer running, both to resend this packet and to start the next one after its
        // acknowledgement.
        m_QueuePending = true;
    }
    m_QueueTimer = 0;
}

// The frontend first hears that the peer is lost, then that it is removed. The id must not refer
// to the key inside m_Peers, since it is still used after the entry is erased; the callers pass
// copies.
void BackendInterface::DropUnresponsivePeer(const zo::String& id)
{
    auto found = m_Peers.find(id);
    if (found == m_Peers.end())
        return;
    PeerData& peer = found->second;
    // Read now, because the entry is gone by the time the removal is posted.
    const bool known = peer.knownToFrontend;
    if (error.enabled)
        error.stream << "multiplayer: peer " << zo::StringToStdString(id) << " silent ("
                     << peer.resends << " resends unanswered); dropped as gone\n";
    if (peer.status.level != data::Status::Lost)
    {
        peer.status.level = data::Status::Lost;
        if (known)
            Post(event::BackendPeerStatusEvent(id, peer.status));
    }
    PurgePeer(id);
    if (known)
        Post(event::BackendPeerRemoveEvent(id));
}

// Finds the entry or creates it. A new one has its status times set to now, or the peer would look
// silent since the clock's zero and could time out at the next check.
BackendInterface::PeerData& BackendInterface::GetPeerData(const zo::String& id)
{
    auto [it, inserted] = m_Peers.try_emplace(id);
    if (inserted)
        it->second.status.Initialise(GetNow());
    return it->second;
}

// A peer the frontend lets go of is erased at once unless it is alive; a living one stays in the
// table and is purged by UpdatePeerStatuses when its status changes.
void BackendInterface::SetPeerKnownToFrontend(const zo::String& id, bool known)
{
    PeerData& peer = GetPeerData(id);
    peer.knownToFrontend = known;
    if (!known && peer.status.level != data::Status::Alive)
        PurgePeer(id);
}

void BackendInterface::PurgePeer(const zo::String& id)
{
    // Called before the erase, while the entry can still be looked up. Packets still queued for
    // the peer go with the entry.
    OnPeerPurged(id);
    m_Peers.erase(id);
}

void BackendInterface::PurgeAllExceptPeer(const zo::String& id)
{
    for (const zo::String& peerId : PeerIds())
        if (peerId != id)
            PurgePeer(peerId);
}

void BackendInterface::PurgeAllUnknownToFrontend()
{
    for (const zo::String& peerId : PeerIds())
    {
        auto found = m_Peers.find(peerId);
        if (found != m_Peers.end() && !found->second.knownToFrontend)
            PurgePeer(peerId);
    }
}

// A snapshot of the keys, so callers can purge entries while they loop. An id in it may therefore
// have lost its entry by the time it is used.
std::vector<zo::String> BackendInterface::PeerIds() const
{
    std::vector<zo::String> ids;
    ids.reserve(m_Peers.size());
    for (const auto& entry : m_Peers)
        ids.push_back(entry.first);
    return ids;
}

void BackendInterface::Refuse(const data::Packet& packet, const zo::String& id, const char* reason) const
{
    if (error.enabled)
        error.stream << "multiplayer: packet of type " << packet.GetHeader().type << " from "
                     << zo::StringToStdString(id) << " dropped: " << reason << "\n";
}

// Refuses duplicates and numbers far from the newest one seen, changing nothing when it does. The
// two kinds are tracked apart because a resent reliable packet can arrive behind later datagrams:
// after datagram 11, a reliable 10 is still accepted, while a second reliable 10 is refused since
// the next one expected is then 11.
bool BackendInterface::AcceptSequence(PeerData& peer, uint32_t sequence, bool reliable)
{
    if (peer.sequenceSeen)
    {
        const int32_t distance = SequenceDistance(sequence, peer.newestSequence);
        // Measured against the newest number of either kind; a peer's first packet skips this test
        // and sets the starting point.
        if (distance >= static_cast<int32_t>(kSequenceWindow) || distance <= -static_cast<int32_t>(kSequenceWindow))
            return false;
    }
    uint32_t& next = reliable ? peer.nextReliableSequence : peer.nextUnreliableSequence;
    bool& seen = reliable ? peer.reliableSeen : peer.unreliableSeen;
    if (seen && SequenceDistance(sequence, next) < 0)
        return false;
    // Skipped numbers are accepted, because the sender spends some of them on other peers.
    next = sequence + 1;
    seen = true;
    // Moves forward only, so a late reliable packet does not pull the window back.
    if (!peer.sequenceSeen || SequenceDistance(sequence, peer.newestSequence) > 0)
        peer.newestSequence = sequence;
    peer.sequenceSeen = true;
    return true;
}

// True only for a packet that should go on to ProcessPacket. It has effects of its own on the way:
// it may create the peer's entry, answers reliable packets, consumes acknowledgements and updates
// the peer's status.
bool BackendInterface::Verify(const data::Packet& packet, const zo::String& id)
{
    const data::Header& header = packet.GetHeader();
    // Tested before anything else, so a foreign datagram creates no entry and gets no answer.
    if (header.magic != data::kPacketMagic)
    {
        Refuse(packet, id, "wrong magic");
        return false;
    }
    if (ShouldIgnoreFromUnknown(header) && !HasPeer(id))
        return false;
    const uint64_t now = GetNow();
    PeerData& peer = GetPeerData(id);

    if (header.flags & data::Ack)
    {
        bool delivered = false;
        // Type and number must both match, so a repeated acknowledgement of an earlier packet does
        // not release the one now in flight.
        if (peer.inFlight && peer.inFlight->GetHeader().type == header.type &&
            peer.inFlight->GetHeader().sequence == header.sequence)
        {
            peer.inFlight.reset();
            peer.resends = 0;
            delivered = true;
        }
        if (peer.status.OnDataReceived(true, now))
            OnStatusChanged(id, peer);
        // A peer marked this way stays only until its last reliable packet has arrived. The entry
        // is gone after the purge, so peer must not be used below it.
        if (delivered && peer.purgeWhenDelivered && peer.outgoing.empty())
            PurgePeer(id);
        return false;
    }

    const bool reliable = (header.flags & data::Reliable) != 0;
    if (reliable)
    {
        // Acknowledged even when it turns out to be a duplicate: the first acknowledgement
        // may have been lost.
        data::Header ack = header;
        ack.flags |= data::Ack;
        // Sent directly and not through Send, which would give it a new number; the sender matches
        // it by the original one. It carries the header without the payload.
        DoSendData(data::Packet(ack), id);
    }
    if (!AcceptSequence(peer, header.sequence, reliable))
        return false;
    // A datagram whose stamp is off is still a sign of life; it is dropped, not handed on.
    if (peer.status.OnDataReceived(false, now))
        OnStatusChanged(id, peer);
    if (!reliable && !(header.flags & data::NoTimestamp) && !m_Synchroniser.CheckTimestamp(header.timestamp, now))
    {
        if (trace.enabled)
            trace.stream << "multiplayer: a datagram of type " << header.type << " from "
                              << zo::StringToStdString(id) << " dropped: its time stamp is off ("
                              << m_Synchroniser.GetOffStampCount() << " so far)\n";
        return false;
    }
    return true;
}

void BackendInterface::OnStatusChanged(const zo::String& id, const PeerData& peer)
{
    Post(event::BackendPeerStatusEvent(id, peer.status));
}

// In this code 0 means not taking part, 1 entered and 3 acknowledged. After this, each peer has to
// enter again before a new synchronisation can begin.
void BackendInterface::ForgetSyncEntries()
{
    for (auto& entry : m_Peers)
        entry.second.sync.syncState = 0;
}

// True for an empty table, so a host without peers begins as soon as it enters. Peers not yet
// accepted count too.
bool BackendInterface::EveryPeerInSyncState(int32_t state) const
{
    return std::all_of(m_Peers.begin(), m_Peers.end(),
                       [state](const auto& entry) { return entry.second.sync.syncState == state; });
}

// Called both when this side enters and when a peer does, so whichever comes last starts the
// synchronisation; on a device that is not the host it does nothing.
void BackendInterface::BeginSyncIfEveryoneEntered()
{
    if (m_LocalPeer && m_LocalPeer->IsHost() && m_Synchroniser.GetState() == Synchroniser::Entered &&
        EveryPeerInSyncState(1))
        m_Synchroniser.begin();
}

// Expects a packet that Verify let through. Payload lengths are checked here, before the bytes of
// a fixed-size record are read.
void BackendInterface::ProcessPacket(const data::Packet& packet, const zo::String& id)
{
    const data::Header& header = packet.GetHeader();
    switch (header.type)
    {
    case data::PacketType::Ready:
        Post(event::BackendPeerReadyEvent(id));
        return;
    case data::PacketType::Unready:
        Post(event::BackendPeerUnreadyEvent(id));
        return;
    case data::PacketType::Proceed:
    {
        if (packet.GetPayloadLength() != data::Proceed::kWireSize)
        {
            Refuse(packet, id, "proceed record is not 8 bytes");
            return;
        }
        data::Proceed proceed;
        proceed.Read(packet.GetPayload());
        Post(event::BackendPeerProceedEvent(id, proceed));
        return;
    }
    case data::PacketType::Ping:
    {
        data::Header pong;
        pong.type = data::PacketType::Pong;
        // The payload goes back unchanged, so the round trip is measured on the pinging side's
        // clock alone.
        data::Packet answer(pong, packet.GetPayloadLength(), packet.GetPayload());
        SendData(answer, id);
        return;
    }
    case data::PacketType::Pong:
    {
        if (packet.GetPayloadLength() != 8)
        {
            Refuse(packet, id, "pong is not 8 bytes");
            return;
        }
        const uint32_t sent = static_cast<uint32_t>(data::GetU64(packet.GetPayload()));
        // Only the low 32 bits take part, and the subtraction is unsigned, so it survives their
        // overflow: sent at 1000 and back at 1060 gives 60.
        const int32_t roundTrip = static_cast<int32_t>(static_cast<uint32_t>(GetNow()) - sent);
        Synchroniser::PeerSyncData& sync = GetPeerData(id).sync;
        // The mean of the new value, the previous one and the previous mean: 60 after 90 and 90
        // gives 80. It has to come before roundTrip is overwritten, and the sum is made in 64 bits
        // so it cannot overflow.
        sync.smoothedRoundTrip = static_cast<int32_t>(
            (static_cast<int64_t>(roundTrip) + sync.roundTrip + sync.smoothedRoundTrip) / 3);
        sync.roundTrip = roundTrip;
        return;
    }
    case data::PacketType::SyncEnter:
        GetPeerData(id).sync.syncState = 1;
        BeginSyncIfEveryoneEntered();
        return;
    case data::PacketType::SyncSample:
        m_Synchroniser.ReceiveSyncData(packet, GetPeerData(id).sync, GetNow());
        return;
    case data::PacketType::SyncAcknowledged:
    {
        Synchroniser::PeerSyncData& sync = GetPeerData(id).sync;
        // Counts only for a peer that has entered; one that left in the meantime stays at 0 and
        // keeps the host from finishing.
        if (sync.syncState == 1)
            sync.syncState = 3;
        if (m_LocalPeer && m_LocalPeer->IsHost() && EveryPeerInSyncState(3))
            m_Synchroniser.Finish();
        return;
    }
    case data::PacketType::SyncCalculate:
        m_Synchroniser.Calculate();
        return;
    case data::PacketType::SyncFailed:
        m_Synchroniser.Stop();
        ForgetSyncEntries();
        Post(event::SyncFailedEvent(0, 0));
        return;
    case data::PacketType::SyncLeave:
        GetPeerData(id).sync.syncState = 0;
        return;
    default:
        // Unknown types below the game's range are dropped silently. The frontend gets its own
        // copy, which may outlive the packet passed in.
        if (header.type >= data::PacketType::FirstGameDataType)
            Post(event::DataReceivedEvent(id, std::make_shared<data::Packet>(packet)));
        return;
    }
}

void BackendInterface::Tick(int step)
{
    OnTickStart();
    if (m_State == Browsing)
    {
        m_RenewTimer += step;
        // Strictly greater, and the rest is discarded: with an interval of 1000 and steps of 500,
        // the renewal comes on the third tick.
        if (m_RenewTimer > m_Settings.renewBrowseInterval)
        {
            m_RenewTimer = 0;
            RenewBrowse();
        }
    }
    if (m_QueuePending)
    {
        m_QueueTimer += step;
        if (m_QueueTimer > m_Settings.resendInterval)
            ProcessQueues();
    }
    // Tested again in case the steps above have ended the session.
    if (m_State == Idle)
        return;
    const uint64_t now = GetNow();
    // A tick this long after the last one: this device stood still (a stopped process, a frame
    // of seconds), and what its peers sent meanwhile still waits in the socket, unread.
    if (step > m_Settings.pingInterval)
        ExcuseOwnStall(static_cast<uint64_t>(step - m_Settings.pingInterval), now);
    m_Synchroniser.Update(now);
    m_PingTimer += step;
    if (m_PingTimer > m_Settings.pingInterval)
    {
        m_PingTimer = 0;
        uint8_t payload[8];
        data::PutU64(payload, now);
        data::Header header;
        header.type = data::PacketType::Ping;
        header.flags = data::NoTimestamp;
        data::Packet ping(header, sizeof(payload), payload);
        // Pings go out unreliably, so a lost one is not resent, and they also reach peers not
        // accepted yet.
        SendData(ping);
    }
    // Has to follow ExcuseOwnStall, or a long pause of this device would make its peers look
    // silent.
    UpdatePeerStatuses(now);
}

void BackendInterface::ExcuseOwnStall(uint64_t ms, uint64_t now)
{
    // Silence counts only while this device listens: its peers' last words are taken as that
    // much later, and the synchronisation waits that much longer.
    for (auto& entry : m_Peers)
    {
        data::Status& status = entry.second.status;
        // With a ping interval of 1000, a step of 5000 excuses 4000: data last heard at 10000 now
        // counts as heard at 14000. The limit to now matters because the silence is computed
        // unsigned, and a time in the future would wrap to a huge one.
        status.lastDataTime = std::min(now, status.lastDataTime + ms);
        status.lastAckTime = std::min(now, status.lastAckTime + ms);
    }
    m_Synchroniser.ExcuseStall(ms);
}

void BackendInterface::UpdatePeerStatuses(uint64_t now)
{
    for (const zo::String& id : PeerIds())
    {
        auto found = m_Peers.find(id);
        if (found == m_Peers.end())
            continue;
        PeerData& peer = found->second;
        // Silent for the gone time-out: the player left without a word (its device went
        // away); the frontend hears of it as of a peer that quit.
        const uint64_t gone = static_cast<uint64_t>(std::max(m_Settings.peerTimeout, m_Settings.peerGoneTimeout));
        // Both data and acknowledgements must have been missing for the whole time, so a peer that
        // still answers stays. The level has to be Lost already, which means the frontend was told
        // of the loss first.
        if (peer.knownToFrontend && peer.status.level == data::Status::Lost && now - peer.status.lastDataTime > gone &&
            now - peer.status.lastAckTime > gone)
        {
            DropUnresponsivePeer(id);
            continue;
        }
        // Nothing to do unless the status changed. A change is reported for a peer the frontend
        // knows; an unknown one is simply erased, without an event.
        if (!peer.status.OnTicked(now, m_Settings.peerTimeout))
            continue;
        if (peer.knownToFrontend)
            OnStatusChanged(id, peer);
        else
            PurgePeer(id);
    }
}

} // namespace multiplayer
