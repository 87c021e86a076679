// Joining, hosting, peer state, readiness, proceed and the manager's side of clock
// synchronisation: the operations and backend-event handlers with which two devices become one
// session and then move on together.

#include "multiplayer/ConnectionManager.h"

#include "multiplayer/Peer.h"
#include "multiplayer/event/Events.h"

#include <algorithm>

namespace multiplayer {

// --- joining -----------------------------------------------------------------------------------

int ConnectionManager::Connect(const std::shared_ptr<Peer>& host)
{
    // A host no longer listed under its id is refused. The 0 returned here is the same value a
    // sent request gives, so a caller learns from it only that the versions did not clash.
    if (m_State != Joining || !host || !GetPeer(host->GetId()))
        return 0;
    // The sign tells which side is older: local version 3 against a host's 5 gives -1, and 5
    // against 3 gives 1. Nothing is posted in either case and the session state stays as it was.
    if (m_LocalPeer->GetVersion() != host->GetVersion())
        return m_LocalPeer->GetVersion() < host->GetVersion() ? -1 : 1;
    // One request at a time: a second call while Requesting sends nothing and leaves m_CurrentPeer
    // alone, because the accept and deny handlers match the answer against it.
    if (m_SessionState == Searching)
    {
        m_SessionState = Requesting;
        PostToBackend(event::BackendPeerConnectRequestEvent(host->GetId()));
        m_CurrentPeer = host;
    }
    return 0;
}

void ConnectionManager::CancelConnect(const std::shared_ptr<Peer>& host)
{
    // Once an accept has moved the session to Connected, a cancel has no effect here.
    if (m_State != Joining || !IsSamePeer(m_CurrentPeer, host) || m_SessionState != Requesting)
        return;
    m_SessionState = Searching;
    PostToBackend(event::BackendPeerConnectCancelEvent(host->GetId()));
    // With no current peer, an accept or deny that was already on its way from this host no longer
    // matches and its handler drops it.
    m_CurrentPeer.reset();
}

bool ConnectionManager::OnBackendPeerConnectAcceptEvent(const zo::Event& e)
{
    const auto* accept = event::As<event::BackendPeerConnectAcceptEvent>(e);
    std::shared_ptr<Peer> peer = accept ? GetPeer(accept->GetPeerId()) : nullptr;
    if (!peer || !IsSamePeer(m_CurrentPeer, peer))
        return true;
    peer->SetFlags(Peer::kFlagAccepted, true);
    if ((m_State == Hosting && m_SessionState == Searching) || (m_State == Joining && m_SessionState == Requesting))
        m_SessionState = Connected;
    // ConfirmConnections posts the same command when the host leaves Searching for Connected.
    PostToBackend(event::CommandStopEvent());
    if (!ConfirmInCollection(peer, m_ConnectedPeers))
        m_ConnectedPeers.push_back(peer);
    // Only the accepted host stays listed, as the record the manager holds now.
    m_HostPeers.assign(1, peer);
    PostEvent(event::PeerConnectAcceptEvent(peer));
    m_CurrentPeer.reset();
    return true;
}

bool ConnectionManager::OnBackendPeerConnectDenyEvent(const zo::Event& e)
{
    const auto* deny = event::As<event::BackendPeerConnectDenyEvent>(e);
    std::shared_ptr<Peer> peer = deny ? GetPeer(deny->GetPeerId()) : nullptr;
    if (!peer || !IsSamePeer(m_CurrentPeer, peer))
        return true;
    // Back in Searching, Connect can be called again, for this host or another.
    if (m_SessionState == Requesting && (m_State == Hosting || m_State == Joining))
        m_SessionState = Searching;
    PostEvent(event::PeerConnectDenyEvent(peer));
    m_CurrentPeer.reset();
    return true;
}

// --- hosting -----------------------------------------------------------------------------------

bool ConnectionManager::OnBackendPeerConnectRequestEvent(const zo::Event& e)
{
    const auto* request = event::As<event::BackendPeerConnectRequestEvent>(e);
    std::shared_ptr<Peer> peer = request ? GetPeer(request->GetPeerId()) : nullptr;
    // Only a peer waiting in m_ConnectingPeers can become current, and only while no other request
    // is being answered. A later one keeps its place in the queue until ProcessConnectingPeers
    // reaches it.
    if (!peer || !ConfirmInCollection(peer, m_ConnectingPeers) || m_CurrentPeer)
        return true;
    if (m_SessionState == Searching && (m_State == Hosting || m_State == Joining))
        m_SessionState = Requesting;
    m_CurrentPeer = peer;
    // Taken out of the queue as it becomes current, or ProcessConnectingPeers would offer the same
    // peer a second time.
    RemoveFromCollection(m_ConnectingPeers, peer);
    PostEvent(event::PeerConnectRequestEvent(peer));
    return true;
}

void ConnectionManager::Accept(const std::shared_ptr<Peer>& peer)
{
    if (m_State != Hosting || !IsSamePeer(m_CurrentPeer, peer) || m_SessionState != Requesting)
        return;
    // The host returns to Searching, not Connected, so it can take further clients.
    // ConfirmConnections is the step that closes the round.
    m_SessionState = Searching;
    PostToBackend(event::BackendPeerConnectAcceptEvent(peer->GetId()));
    if (!ConfirmInCollection(peer, m_ConnectedPeers))
        m_ConnectedPeers.push_back(peer);
    // Must be empty before ProcessConnectingPeers runs, which offers the next waiting peer only
    // when none is current.
    m_CurrentPeer.reset();
    PostEvent(event::PeerAddEvent(peer));
    ProcessConnectingPeers();
}

void ConnectionManager::Reject(const std::shared_ptr<Peer>& peer)
{
    if (m_State != Hosting || !IsSamePeer(m_CurrentPeer, peer) || m_SessionState != Requesting)
        return;
    m_SessionState = Searching;
    PostToBackend(event::BackendPeerConnectDenyEvent(peer->GetId()));
    m_CurrentPeer.reset();
    ProcessConnectingPeers();
}

bool ConnectionManager::OnBackendPeerConnectCancelEvent(const zo::Event& e)
{
    const auto* cancel = event::As<event::BackendPeerConnectCancelEvent>(e);
    std::shared_ptr<Peer> peer = cancel ? GetPeer(cancel->GetPeerId()) : nullptr;
    if (!peer)
        return true;
    // Listeners hear of a request when its peer becomes current, so only that peer's cancel is
    // announced. One still in the queue is taken out without an event.
    if (IsSamePeer(m_CurrentPeer, peer))
    {
        PostEvent(event::PeerConnectCancelEvent(peer));
        m_CurrentPeer.reset();
    }
    else
        RemoveFromCollection(m_ConnectingPeers, peer);
    ProcessConnectingPeers();
    return true;
}

// Offers waiting peers one at a time from the front of the queue. With A and B waiting, A becomes
// current and is announced, while B stays until a later call, such as the one Accept or Reject
// makes once A is answered.
void ConnectionManager::ProcessConnectingPeers()
{
    const bool session = m_State == Hosting || m_State == Joining;
    if (m_SessionState == Requesting && session)
        m_SessionState = Searching;
    if (m_SessionState == Searching)
    {
        if (!m_CurrentPeer && !m_ConnectingPeers.empty() && session)
        {
            m_SessionState = Requesting;
            m_CurrentPeer = m_ConnectingPeers.front();
            m_ConnectingPeers.erase(m_ConnectingPeers.begin());
            PostEvent(event::PeerConnectRequestEvent(m_CurrentPeer));
        }
        return;
    }
    // Requests are no longer taken: every waiting client is refused.
    const PeerList waiting = m_ConnectingPeers;
    // The refusals work from the copy, so the queue is already empty when the first of them is
    // posted.
    m_ConnectingPeers.clear();
    for (const std::shared_ptr<Peer>& peer : waiting)
        PostToBackend(event::BackendPeerConnectDenyEvent(peer->GetId()));
}

void ConnectionManager::ConfirmConnections()
{
    // An open request has to be answered first, since the state is then Requesting, and at least
    // one client must have been accepted.
    if (m_State != Hosting || m_ConnectedPeers.empty() || m_SessionState != Searching)
        return;
    m_SessionState = Connected;
    PostToBackend(event::CommandStopEvent());
}

// --- peer state --------------------------------------------------------------------------------

bool ConnectionManager::OnBackendPeerStatusEvent(const zo::Event& e)
{
    const auto* status = event::As<event::BackendPeerStatusEvent>(e);
    std::shared_ptr<Peer> peer = status ? GetPeer(status->GetPeerId()) : nullptr;
    if (!peer)
        return true;
    peer->GetStatus().Set(status->GetStatus());
    // A connected peer is kept whatever level it reports, and the listeners are told. One that is
    // not connected is dropped over Wi-Fi at the first level other than Alive, here and in the
    // backend.
    if (ConfirmInCollection(peer, m_ConnectedPeers))
        PostEvent(event::PeerStatusChangedEvent(peer));
    else if (m_ConnectionType == WiFi && status->GetStatus().level != data::Status::Alive)
    {
        const zo::String id = peer->GetId();
        RemovePeer(peer);
        PostToBackend(event::BackendPeerRemoveEvent(id));
    }
    return true;
}

bool ConnectionManager::OnBackendPeerReadyEvent(const zo::Event& e)
{
    const auto* ready = event::As<event::BackendPeerReadyEvent>(e);
    std::shared_ptr<Peer> peer = ready ? GetPeer(ready->GetPeerId()) : nullptr;
    if (!peer || peer->GetStatus().ready)
        return true;
    peer->GetStatus().ready = true;
    // The status flag and the list change together, because AreConnectedPeersReady requires both.
    if (!ConfirmInCollection(peer, m_ReadyPeers))
        m_ReadyPeers.push_back(peer);
    PostEvent(event::PeerStatusChangedEvent(peer));
    return true;
}

bool ConnectionManager::OnBackendPeerUnreadyEvent(const zo::Event& e)
{
    const auto* unready = event::As<event::BackendPeerUnreadyEvent>(e);
    std::shared_ptr<Peer> peer = unready ? GetPeer(unready->GetPeerId()) : nullptr;
    if (!peer || !peer->GetStatus().ready)
        return true;
    // Worked out before the flag is cleared; afterwards IsEverybodyReady would be false and a
    // running delay would go unnoticed. With both devices ready and a proceed set for 3000 ms, a
    // client that unreadies cancels it. If somebody else was not ready yet, the pending proceed
    // stays in place.
    const bool counting = m_ProceedWhenReady && IsEverybodyReady();
    peer->GetStatus().ready = false;
    RemoveFromCollection(m_ReadyPeers, peer);
    PostEvent(event::PeerStatusChangedEvent(peer));
    if (counting)
    {
        m_ProceedWhenReady = false;
        PostEvent(event::SignalProceedCancelledEvent());
    }
    return true;
}

bool ConnectionManager::OnBackendPeerRemoveEvent(const zo::Event& e)
{
    const auto* remove = event::As<event::BackendPeerRemoveEvent>(e);
    std::shared_ptr<Peer> peer = remove ? GetPeer(remove->GetPeerId()) : nullptr;
    if (!peer)
        return true;
    RemovePeer(peer);
    // Checked after the removal, so that the last peer's departure shows as an empty list. A host
    // that is still Searching carries on without clients.
    if (m_SessionState == Connected && m_ConnectedPeers.empty() && (m_State == Hosting || m_State == Joining))
        QuitStep();
    return true;
}

bool ConnectionManager::OnBackendPeerUpdateEvent(const zo::Event& e)
{
    const auto* update = event::As<event::BackendPeerUpdateEvent>(e);
    std::shared_ptr<Peer> peer = update ? GetPeer(update->GetPeerId()) : nullptr;
    if (!peer || !update->GetPeer())
        return true;
    if (peer->ApplyUpdate(update->GetPeer()))
        PostEvent(event::PeerUpdateEvent(peer));
    return true;
}

// --- readiness and proceed ---------------------------------------------------------------------

bool ConnectionManager::IsEverybodyReady() const
{
    // Each connected peer by id, not a count: a ready peer that left must not stand in for
    // one that has not readied.
    return m_LocalPeer->GetStatus().ready && AreConnectedPeersReady();
}

bool ConnectionManager::AreConnectedPeersReady() const
{
    // An empty list counts as ready, so with no connected peers the answer of IsEverybodyReady
    // rests on the local peer alone.
    return std::all_of(m_ConnectedPeers.begin(), m_ConnectedPeers.end(), [this](const std::shared_ptr<Peer>& peer) {
        return peer->GetStatus().ready && ConfirmInCollection(peer, m_ReadyPeers);
    });
}

void ConnectionManager::Ready()
{
    if (m_LocalPeer->GetStatus().ready)
        return;
    m_LocalPeer->GetStatus().ready = true;
    // The empty id is the local peer's own. Its readiness lives in its status only and is not
    // entered in m_ReadyPeers.
    PostToBackend(event::BackendPeerReadyEvent(zo::String()));
}

void ConnectionManager::Unready()
{
    if (!m_LocalPeer->GetStatus().ready)
        return;
    m_LocalPeer->GetStatus().ready = false;
    PostToBackend(event::BackendPeerUnreadyEvent(zo::String()));
}

void ConnectionManager::Proceed(const data::Proceed& proceed)
{
    if (m_State == Hosting)
        DoProceed(proceed);
}

void ConnectionManager::SetProceedWhenReady(const data::Proceed& proceed, int delay)
{
    if (m_State != Hosting)
        return;
    // Only a zero delay can proceed from here. With 3000 ms the proceed is stored even when
    // everybody is ready, and a later call replaces what an earlier one stored.
    if (delay == 0 && IsEverybodyReady())
    {
        DoProceed(proceed);
        return;
    }
    m_ProceedWhenReady = true;
    m_ProceedDelay = delay;
    m_Proceed = proceed;
}

void ConnectionManager::DoProceed(const data::Proceed& proceed)
{
    // Drops a stored proceed first, so that it cannot follow the one being carried out now.
    m_ProceedWhenReady = false;
    PostToBackend(event::BackendPeerProceedEvent(zo::String(), proceed));
    OnProceed(proceed);
}

// Applies a proceed to this device. A readyMode of 1 marks everyone ready, 0 leaves readiness as
// it is, and any other value clears it for everyone.
void ConnectionManager::OnProceed(const data::Proceed& proceed)
{
    m_Proceed = proceed;
    if (proceed.readyMode == 1)
    {
        m_LocalPeer->GetStatus().ready = true;
        if (!AreConnectedPeersReady())
        {
            // Replacing the whole list also drops entries for peers that are no longer connected.
            m_ReadyPeers = m_ConnectedPeers;
            for (const std::shared_ptr<Peer>& peer : m_ReadyPeers)
                peer->GetStatus().ready = true;
        }
    }
    else if (proceed.readyMode != 0)
    {
        m_LocalPeer->GetStatus().ready = false;
        // The flags are cleared through the list, so this loop has to come before the list is
        // emptied.
        for (const std::shared_ptr<Peer>& peer : m_ReadyPeers)
            peer->GetStatus().ready = false;
        m_ReadyPeers.clear();
    }
    // Sent last, so that a listener that looks at GetProceed or at the peers' readiness finds the
    // new values.
    PostEvent(event::SignalProceedEvent());
}

// --- clock synchronisation ---------------------------------------------------------------------

void ConnectionManager::Synchronise(uint64_t target, uint64_t delay)
{
    if (m_SessionState != Connected)
        return;
    m_Synchronised = true;
    // Forgets an earlier result, so SynchronisedNow gives 0 until the new attempt succeeds.
    m_SyncSucceeded = false;
    m_SyncNowPosted = false;
    // The delay becomes a moment on this device's clock: 500 ms asked for at 10000 is sent as
    // 10500.
    PostToBackend(event::SyncEnterEvent(target, m_Now() + delay));
}

void ConnectionManager::EndSynchronised()
{
    if (!m_Synchronised)
        return;
    m_Synchronised = m_SyncSucceeded = m_SyncNowPosted = false;
    PostToBackend(event::SyncLeaveEvent(0, 0));
}

void ConnectionManager::FailSynchronisation()
{
    if (!m_Synchronised)
        return;
    PostToBackend(event::SyncFailedEvent(0, 0));
    // m_Synchronised stays set, so EndSynchronised still posts its leave event after a failure.
    m_SyncSucceeded = m_SyncNowPosted = false;
    BroadcastSyncFailed(0, 0);
}

void ConnectionManager::BroadcastSyncFailed(uint64_t target, uint64_t clock)
{
    if (m_SyncNowThisUpdate)
    {
        // One failure can be held: a second in the same update overwrites its values.
        m_SyncFailedHeld = true;
        m_HeldFailTarget = target;
        m_HeldFailClock = clock;
        return;
    }
    // Keeps OnSyncUpdate from announcing a success in this same update.
    m_SyncFailedThisUpdate = true;
    PostEvent(event::SyncFailedEvent(target, clock));
}

void ConnectionManager::OnSyncUpdate()
{
    // A failure heard in this update: a success that came after it is announced in the next.
    if (!m_SyncSucceeded || m_SyncNowPosted || m_SyncFailedThisUpdate || m_SyncFailedHeld)
        return;
    const uint64_t now = m_Now();
    // Waits until the clock has passed m_SyncClock, which also keeps the unsigned subtraction
    // below from wrapping.
    if (now <= m_SyncClock)
        return;
    m_SyncNowPosted = true;
    m_SyncNowThisUpdate = true;
    // With target 5000 and sync clock 10500, an update at 10516 announces 5016, so the time lost
    // waiting for a frame is counted in.
    PostEvent(event::SyncNowEvent(m_SyncTarget + (now - m_SyncClock), now));
}

} // namespace multiplayer
