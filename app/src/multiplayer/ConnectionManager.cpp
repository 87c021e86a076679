/*
 * Runs a multiplayer session from start to teardown and keeps the lists of remote peers, standing
 * between its listeners and a backend. Commands leave through one buffer and backend events arrive
 * through another; OnUpdate drains the incoming one, advances the session, then flushes the
 * outgoing one. Draining calls OnEvent, which updates peers and state and passes news to the
 * listeners through PostEvent. A start needs both m_State and m_SessionState at rest, and a quit
 * ends only once the backend has reported its shutdown and OnUpdate has cleared up. Destroy skips
 * that wait.
 */
#include "multiplayer/ConnectionManager.h"

#include "multiplayer/BackendInterface.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"
#include "multiplayer/event/OutgoingEventListener.h"
#include "multiplayer/wifi/Interface.h"

#include "zo/BufferedEventListener.h"
#include "zo/Platform.h"
#include "zo/Timer.h"

#include <algorithm>

namespace multiplayer {

ConnectionManager* ConnectionManager::GetConnectionManager()
{
    return zo::ProcessContext::GetCurrent().Get(kConnectionManagerSlot);
}

ConnectionManager::ConnectionManager()
    : m_LocalPeer(Peer::LocalPeer()), m_Now([] { return zo::Platform::GetPlatform()->GetTime(); })
{
}

ConnectionManager::~ConnectionManager()
{
    Destroy();
}

bool ConnectionManager::TestConnectionType() const
{
    return m_ConnectionType == WiFi && wifi::Interface::Test(m_Settings);
}

// --- session life ------------------------------------------------------------------------------

void ConnectionManager::Initialise()
{
    // Built before the backend, whose constructor takes a reference to it. Events raised by the
    // backend wait here until OnUpdate flushes them into OnEvent.
    m_IncomingEvents = std::make_unique<zo::BufferedEventListener>(*this);
    m_OutgoingEvents.reset();
    m_Backend.reset();
    m_Settings.changed = false;
    if (m_BackendFactory)
        m_Backend = m_BackendFactory(m_Settings, *m_IncomingEvents, m_LocalPeer);
    else if (m_ConnectionType == WiFi)
        m_Backend = std::make_unique<wifi::Interface>(m_Settings, *m_IncomingEvents, m_LocalPeer);
    // Takes a raw pointer, so it is created after the backend and must be released before it. The
    // pointer is null when there is no factory and the connection type is not WiFi.
    m_OutgoingEvents = std::make_unique<event::OutgoingEventListener>(m_Backend.get());
}

void ConnectionManager::Deinitialise()
{
    // Released in reverse order of dependence: this listener points at the backend, and the
    // backend refers to the incoming buffer.
    m_OutgoingEvents.reset();
    m_Backend.reset();
    m_IncomingEvents.reset();
    m_LocalPeer->ResetLocal();
    m_Peers.clear();
    m_CurrentPeer.reset();
    m_ConnectingPeers.clear();
    m_HostPeers.clear();
    m_ConnectedPeers.clear();
    m_ReadyPeers.clear();
    m_ProceedWhenReady = false;
    m_ProceedDelay = 0;
    m_Proceed = data::Proceed();
    m_Synchronised = m_SyncSucceeded = m_SyncNowPosted = false;
    m_SyncTarget = m_SyncClock = 0;
    m_SyncFailedHeld = false;
}

void ConnectionManager::StartAsHost()
{
    // Refused until an earlier session is completely over: after a quit the state stays Quitting
    // until OnUpdate has run Deinitialise.
    if (m_State != Idle || m_SessionState != NoSession)
        return;
    m_State = Hosting;
    m_SessionState = Searching;
    Initialise();
    m_LocalPeer->SetFlags(Peer::kFlagHost, true);
    // Must follow Initialise, because PostToBackend drops events while there is no outgoing
    // buffer.
    PostToBackend(event::CommandHostEvent());
}

void ConnectionManager::StartAsClient()
{
    if (m_State != Idle || m_SessionState != NoSession)
        return;
    m_State = Joining;
    m_SessionState = Searching;
    Initialise();
    m_LocalPeer->SetFlags(Peer::kFlagHost, false);
    PostToBackend(event::CommandBrowseEvent());
}

void ConnectionManager::QuitStep()
{
    // Makes a repeated quit harmless: the first call moves the state to Quitting, so a second
    // posts no further command and leaves the listeners alone.
    if ((m_State != Hosting && m_State != Joining) ||
        (m_SessionState != Searching && m_SessionState != Requesting && m_SessionState != Connected))
        return;
    m_State = Quitting;
    m_SessionState = QuitSent;
    PostToBackend(event::CommandQuitEvent());
    // Inside a broadcast PostEvent is still walking the list, so entries are only marked. Marked
    // ones are skipped for the rest of that broadcast and erased when the outermost one ends.
    if (m_DispatchDepth > 0)
        for (ListenerInfo& info : m_Listeners)
            info.state = ListenerInfo::kRemoved;
    else
        m_Listeners.clear();
}

void ConnectionManager::Shutdown()
{
    QuitStep();
}

void ConnectionManager::Destroy()
{
    if (m_State == Idle || m_State == Destroyed)
        return;
    QuitStep();
    // No later OnUpdate will flush for this session, so the quit command has to reach the backend
    // now, before it is destroyed.
    FlushOutgoingEvents();
    m_IncomingEvents.reset();
    m_Backend.reset();
    m_OutgoingEvents.reset();
    m_State = Destroyed;
}

void ConnectionManager::PostToBackend(const zo::Event& e)
{
    if (m_OutgoingEvents)
        m_OutgoingEvents->OnEvent(e);
}

void ConnectionManager::FlushOutgoingEvents()
{
    if (m_OutgoingEvents)
        m_OutgoingEvents->FlushOnMainThread();
}

void ConnectionManager::OnUpdate(const zo::Timestep& step)
{
    m_SyncNowThisUpdate = m_SyncFailedThisUpdate = false;
    if (m_SyncFailedHeld)
    {
        // Lowered before the call, so a failure held again during the broadcast would survive
        // until the next update.
        m_SyncFailedHeld = false;
        BroadcastSyncFailed(m_HeldFailTarget, m_HeldFailClock);
    }
    if (m_IncomingEvents)
        m_IncomingEvents->Flush();
    if (m_State == Destroyed)
        return;
    if (m_State != Idle)
    {
        // Last step of a quit. It is done here and not in OnEvent because Deinitialise destroys
        // the incoming buffer, and OnEvent runs from inside that buffer's flush. Returning skips
        // the tick and the flush, which no longer have a backend.
        if (m_State == Quitting && m_SessionState == BackendClosed)
        {
            m_State = Idle;
            m_SessionState = NoSession;
            Deinitialise();
            return;
        }
        // Posted while Quitting as well, so the backend keeps running until it reports its
        // shutdown.
        PostToBackend(event::CommandTickEvent());
        if (m_ProceedWhenReady && IsEverybodyReady())
        {
            // Counts down only in updates where everybody is ready. With a delay of 100 and steps
            // of 16 ms, six updates leave 4 and the seventh gives -12, which proceeds; a delay of
            // 0 proceeds at the first such update.
            m_ProceedDelay -= step.m_Milliseconds;
            if (m_ProceedDelay <= 0)
                DoProceed(m_Proceed);
        }
        OnSyncUpdate();
    }
    FlushOutgoingEvents();
}

void ConnectionManager::SetSessionInfo(const std::shared_ptr<data::SessionInfo>& info)
{
    m_LocalPeer->SetSessionInfo(info);
    // In other states only the local peer takes the new info and no event is posted.
    if (m_State == Hosting || m_State == Joining)
        PostToBackend(event::SessionInfoUpdateEvent(info));
}

void ConnectionManager::SendData(const data::Packet& packet)
{
    if (m_State != Hosting && m_State != Joining)
        return;
    // The packet is copied because the event leaves at a later flush, when the caller's object may
    // have changed or gone.
    PostToBackend(event::DataReceivedEvent(zo::String(), std::make_shared<data::Packet>(packet)));
}

// --- listeners ---------------------------------------------------------------------------------

void ConnectionManager::AddListener(zo::IEventListener* listener, const zo::String& name)
{
    ListenerInfo info;
    info.listener = listener;
    info.name = name;
    // A listener added during a broadcast stays pending and misses the event in progress, nested
    // broadcasts included. There is no check for duplicates: one added twice is called twice and
    // needs two removals.
    info.state = m_DispatchDepth > 0 ? ListenerInfo::kPending : ListenerInfo::kActive;
    m_Listeners.push_back(info);
}

void ConnectionManager::RemoveListener(zo::IEventListener* listener)
{
    // Marked entries are passed over, so a listener removed and added again within one broadcast
    // can be removed once more through its live entry.
    auto found = std::find_if(m_Listeners.begin(), m_Listeners.end(), [listener](const ListenerInfo& info) {
        return info.listener == listener && info.state != ListenerInfo::kRemoved;
    });
    if (found == m_Listeners.end())
        return;
    if (m_DispatchDepth > 0)
        found->state = ListenerInfo::kRemoved;
    else
        m_Listeners.erase(found);
}

void ConnectionManager::PostEvent(const zo::Event& e)
{
    // Counts nested broadcasts, since a listener may cause another event to be posted from its
    // handler.
    ++m_DispatchDepth;
    // Entries appended meanwhile are not visited; the list is only erased from outside a
    // broadcast, but its storage may move when a listener registers, so index it afresh.
    const size_t count = m_Listeners.size();
    // The second bound covers the list being emptied during the loop, as the handling of
    // BackendShutdownEvent does.
    for (size_t i = 0; i < count && i < m_Listeners.size(); ++i)
        if (m_Listeners[i].state == ListenerInfo::kActive)
            m_Listeners[i].listener->OnEvent(e);
    // A shutdown handled within this broadcast has already reset the depth to 0, and it must not
    // fall below that.
    if (m_DispatchDepth > 0)
        --m_DispatchDepth;
    if (m_DispatchDepth == 0)
    {
        // Only the outermost broadcast tidies up: an inner one brings the depth from 2 to 1 and
        // leaves the marks. Erasing comes before activating, otherwise removed entries would be
        // revived along with the pending ones.
        m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                         [](const ListenerInfo& info) { return info.state == ListenerInfo::kRemoved; }),
                          m_Listeners.end());
        for (ListenerInfo& info : m_Listeners)
            info.state = ListenerInfo::kActive;
    }
}

// --- backend events ----------------------------------------------------------------------------

bool ConnectionManager::OnEvent(const zo::Event& e)
{
    using namespace event;
    switch (e.GetId())
    {
    case DataReceivedEvent::kId:
        return OnDataReceived(e);
    case ErrorEvent::kId:
        return OnErrorEvent(e);
    case BackendShutdownEvent::kId:
        // Only a shutdown that answers our own quit advances the session; OnUpdate sees
        // BackendClosed right after the flush and tears down.
        if (m_SessionState == QuitSent && m_State == Quitting)
            m_SessionState = BackendClosed;
        m_Listeners.clear();
        m_DispatchDepth = 0;
        return true;
    case BackendPeerUpdateEvent::kId:
        return OnBackendPeerUpdateEvent(e);
    case BackendPeerAddEvent::kId:
        if (const auto* add = As<BackendPeerAddEvent>(e))
            if (add->GetPeer())
                AddNewPeer(add->GetPeer());
        return true;
    case BackendPeerRemoveEvent::kId:
        return OnBackendPeerRemoveEvent(e);
    case BackendPeerConnectRequestEvent::kId:
        return OnBackendPeerConnectRequestEvent(e);
    case BackendPeerConnectCancelEvent::kId:
        return OnBackendPeerConnectCancelEvent(e);
    case BackendPeerConnectAcceptEvent::kId:
        return OnBackendPeerConnectAcceptEvent(e);
    case BackendPeerConnectDenyEvent::kId:
        return OnBackendPeerConnectDenyEvent(e);
    case BackendPeerStatusEvent::kId:
        return OnBackendPeerStatusEvent(e);
    case BackendPeerReadyEvent::kId:
        return OnBackendPeerReadyEvent(e);
    case BackendPeerUnreadyEvent::kId:
        return OnBackendPeerUnreadyEvent(e);
    case BackendPeerProceedEvent::kId:
        // Only a known host may make this device proceed. An unknown id gives a null peer, which
        // ConfirmInCollection rejects.
        if (const auto* proceed = As<BackendPeerProceedEvent>(e))
            if (ConfirmInCollection(GetPeer(proceed->GetPeerId()), m_HostPeers))
                OnProceed(proceed->GetProceed());
        return true;
    case SyncSuccessEvent::kId:
        if (const auto* success = As<SyncSuccessEvent>(e))
        {
            // Only recorded here; OnSyncUpdate runs later in the same update, after the incoming
            // flush.
            m_SyncSucceeded = true;
            m_SyncNowPosted = false;
            m_SyncTarget = success->GetTarget();
            m_SyncClock = success->GetClock();
        }
        return true;
    case SyncFailedEvent::kId:
        m_SyncSucceeded = false;
        m_SyncNowPosted = false;
        if (const auto* failed = As<SyncFailedEvent>(e))
            BroadcastSyncFailed(failed->GetTarget(), failed->GetClock());
        return true;
    default:
        return false;
    }
}

bool ConnectionManager::OnErrorEvent(const zo::Event& e)
{
    const auto* error = event::As<event::ErrorEvent>(e);
    if (!error)
        return true;
    // Listeners must hear the error before QuitStep, which removes them all. Severity 0 is
    // reported without ending the session.
    PostEvent(e);
    if (error->GetSeverity() != 0)
        QuitStep();
    return true;
}

bool ConnectionManager::OnDataReceived(const zo::Event& e)
{
    const auto* data = event::As<event::DataReceivedEvent>(e);
    if (!data)
        return true;
    // Data from a sender no longer in the table, or not yet in it, is dropped silently.
    if (std::shared_ptr<Peer> peer = GetPeer(data->GetPeerId()))
        PostEvent(event::PeerDataEvent(peer, data->GetPacket()));
    return true;
}

// --- peers -------------------------------------------------------------------------------------

bool ConnectionManager::IsSamePeer(const std::shared_ptr<Peer>& a, const std::shared_ptr<Peer>& b)
{
    // Null matches nothing, not even null, so ConfirmCurrent is false when there is no current
    // peer.
    return a && b && (a == b || a->GetId() == b->GetId());
}

void ConnectionManager::RemoveFromCollection(PeerList& collection, const std::shared_ptr<Peer>& peer)
{
    collection.erase(std::remove_if(collection.begin(), collection.end(),
                                    [&](const std::shared_ptr<Peer>& p) { return IsSamePeer(p, peer); }),
                     collection.end());
}

bool ConnectionManager::ConfirmInCollection(const std::shared_ptr<Peer>& peer, const PeerList& collection)
{
    return peer && std::any_of(collection.begin(), collection.end(),
                               [&](const std::shared_ptr<Peer>& p) { return IsSamePeer(p, peer); });
}

bool ConnectionManager::ConfirmCurrent(const std::shared_ptr<Peer>& peer) const
{
    return IsSamePeer(m_CurrentPeer, peer);
}

std::shared_ptr<Peer> ConnectionManager::GetPeer(const zo::String& id) const
{
    auto found = m_Peers.find(id);
    return found == m_Peers.end() ? nullptr : found->second;
}

void ConnectionManager::AddNewPeer(const std::shared_ptr<Peer>& peer)
{
    // A repeated id replaces the record in the table, while a collection that already holds the id
    // keeps its earlier record.
    m_Peers[peer->GetId()] = peer;
    if (peer->IsHost())
    {
        if (!ConfirmInCollection(peer, m_HostPeers))
            m_HostPeers.push_back(peer);
    }
    else if (m_State == Hosting && (m_SessionState == Searching || m_SessionState == Requesting))
    {
        // Non-host peers queue only on a host that is still searching or requesting; otherwise
        // they are in the table alone.
        if (!ConfirmInCollection(peer, m_ConnectingPeers))
            m_ConnectingPeers.push_back(peer);
    }
    PostEvent(event::PeerAddEvent(peer));
}

void ConnectionManager::RemovePeer(const std::shared_ptr<Peer>& peer)
{
    peer->SetRemoved(true);
    // Announced while the peer is still in the table and the collections, so listeners can look it
    // up during the event.
    PostEvent(event::PeerRemoveEvent(peer));
    DeletePeer(peer->GetId());
}

void ConnectionManager::DeletePeer(const zo::String& id)
{
    // This copy keeps the record alive for the comparisons below while the collections let go of
    // theirs.
    std::shared_ptr<Peer> peer = GetPeer(id);
    if (!peer)
        return;
    // By id: a peer reported again is a new record, and the collections may still hold the
    // earlier one; a removed peer must leave every collection, the ready list included.
    RemoveFromCollection(m_ConnectingPeers, peer);
    RemoveFromCollection(m_HostPeers, peer);
    RemoveFromCollection(m_ConnectedPeers, peer);
    RemoveFromCollection(m_ReadyPeers, peer);
    if (IsSamePeer(m_CurrentPeer, peer))
    {
        // Cleared before a host turns to the connecting peers, from which this one has already
        // gone. A client that was still requesting returns to Searching; one in another session
        // state keeps it.
        m_CurrentPeer.reset();
        if (m_State == Hosting)
            ProcessConnectingPeers();
        else if (m_State == Joining && m_SessionState == Requesting)
            m_SessionState = Searching;
    }
    m_Peers.erase(id);
}

} // namespace multiplayer
