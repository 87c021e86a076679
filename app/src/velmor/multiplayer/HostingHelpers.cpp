/*
 * Runs both sides of a lobby before a session exists, each as a listener on the connection
 * manager. Constructing a helper starts the manager in that role; from then on the manager's
 * events move a pending flag and fire the lobby's callbacks, while the lobby's answers and
 * requests go back to the manager. The hosting side stops listening once a peer has connected, the
 * joining side when it is destroyed, and the joining side also needs regular Update calls for its
 * time-out.
 */
#include "velmor/multiplayer/HostingHelpers.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/event/Events.h"
#include "multiplayer/wifi/Socket.h"

#include "velmor/multiplayer/SessionData.h"
#include "velmor/multiplayer/Settings.h"

#include "zo/Format.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace multiplayer {

namespace mp = ::multiplayer;

zo::String LocalisedText(const zo::String& id, std::initializer_list<zo::String> values)
{
    const zo::TextManager* text = zo::TextManager::GetInstance();
    // Without a text manager the id itself becomes the line, and the values are still put into it.
    zo::String line = text ? text->GetString(id) : id;
    int n = 0;
    for (const zo::String& value : values)
        zo::_internal::Replace(zo::FormatOptions::Default, line, n++, value);
    return line;
}

namespace {

zo::String NameOf(const std::shared_ptr<mp::Peer>& peer)
{
    return peer ? peer->GetName().GetText() : zo::String();
}

} // namespace

// ---- HostingHelper --------------------------------------------------------------------------

HostingHelper::HostingHelper(mp::ConnectionManager& manager, const Catalogue& catalogue, const Callbacks& callbacks)
    : m_Manager(manager), m_Callbacks(callbacks)
{
    mp::wifi::Socket::Initialize();
    // The listener and the session info are in place before the manager starts, so that no event
    // raised by the start is missed.
    m_Manager.AddListener(this, u"HostingHelper");
    m_Listening = true;
    m_Manager.SetSessionInfo(CreateSessionInfo(catalogue));
    m_Manager.StartAsHost();
}

HostingHelper::~HostingHelper()
{
    if (m_Listening)
        m_Manager.RemoveListener(this);
}

void HostingHelper::Accept()
{
    // The mark outlives the answer: it is cleared by the events that follow, when a peer has
    // connected, the request is cancelled or the requester is removed.
    if (m_Pending)
        m_Manager.Accept(m_Manager.GetCurrentPeer());
}

void HostingHelper::Reject()
{
    if (m_Pending)
        m_Manager.Reject(m_Manager.GetCurrentPeer());
}

bool HostingHelper::OnEvent(const zo::Event& event)
{
    using namespace mp::event;
    switch (event.GetId())
    {
    case PeerAddEvent::kId:
        // The event alone does not close the session; an added peer that leaves the connected list
        // empty changes nothing here.
        if (!m_Manager.GetConnectedPeers().empty())
        {
            // One opponent: the session closes to further joiners.
            m_Pending = false;
            m_Manager.ConfirmConnections();
            m_Manager.RemoveListener(this);
            m_Listening = false;
        }
        return true;
    case PeerRemoveEvent::kId:
    {
        const auto& peer = static_cast<const PeerRemoveEvent&>(event).GetPeer();
        // A peer's removal counts as a cancelled request only while one waits and the manager
        // confirms that peer as the current one.
        if (m_Pending && m_Manager.ConfirmCurrent(peer))
        {
            m_Pending = false;
            if (m_Callbacks.cancelled)
                m_Callbacks.cancelled(NameOf(peer));
        }
        return true;
    }
    case PeerConnectRequestEvent::kId:
        // Set before the callback, because Accept and Reject do nothing without it and the lobby
        // may answer from inside the call.
        m_Pending = true;
        if (m_Callbacks.request)
            m_Callbacks.request(NameOf(static_cast<const PeerConnectRequestEvent&>(event).GetPeer()));
        return true;
    case PeerConnectCancelEvent::kId:
        m_Pending = false;
        if (m_Callbacks.cancelled)
            m_Callbacks.cancelled(NameOf(static_cast<const PeerConnectCancelEvent&>(event).GetPeer()));
        return true;
    default: return false;
    }
}

// ---- JoiningHelper --------------------------------------------------------------------------

JoiningHelper::JoiningHelper(mp::ConnectionManager& manager, const Catalogue& catalogue, const Callbacks& callbacks)
    : m_Manager(manager), m_Catalogue(catalogue), m_Callbacks(callbacks)
{
    m_Manager.AddListener(this, u"JoiningHelper");
    m_Listening = true;
    mp::wifi::Socket::Initialize();
    m_Manager.StartAsClient();
}

JoiningHelper::~JoiningHelper()
{
    if (onGone)
        onGone();
    if (m_Listening)
        m_Manager.RemoveListener(this);
}

void JoiningHelper::UpdateStrings()
{
    m_HostStrings.clear();
    std::vector<ui::LobbyHostEntry> entries;
    const auto& hosts = m_Manager.GetHostPeers();
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        // Skipped peers make a row's position differ from the peer's index, so each entry carries
        // the index that JoinHostAtIndex expects: with three hosts and the second removed, the two
        // rows carry 0 and 2.
        if (!hosts[i] || hosts[i]->IsRemoved())
            continue;
        const Opponent record = MakeOpponent(hosts[i], false, m_Catalogue);
        const zo::String line = LocalisedText(u"MULTI_JOIN_INFO", {record.name, LocalisedText(record.copRankName),
                                                                   LocalisedText(record.racerRankName)});
        m_HostStrings.push_back(line);
        entries.push_back({line, int32_t(i)});
    }
    if (m_Callbacks.hostsChanged)
        m_Callbacks.hostsChanged(entries);
}

bool JoiningHelper::JoinHostAtIndex(int32_t hostIndex)
{
    if (m_Pending)
    {
        m_Manager.CancelConnect(m_Manager.GetCurrentPeer());
        m_Pending = false;
    }
    m_Pending = true;
    m_WaitedMs = 0;
    const auto& hosts = m_Manager.GetHostPeers();
    // The index stems from an earlier UpdateStrings, and the host may have been removed since.
    if (hostIndex < 0 || size_t(hostIndex) >= hosts.size() || !hosts[size_t(hostIndex)] ||
        hosts[size_t(hostIndex)]->IsRemoved())
    {
        m_StatusMessage = LocalisedText(u"MULTI_CLIENT_BUTTONFAIL");
        return false;
    }
    // A counted copy keeps the peer alive through Connect and the message, even if the host list
    // changes meanwhile.
    const std::shared_ptr<mp::Peer> host = hosts[size_t(hostIndex)];
    const int result = m_Manager.Connect(host);
    if (result == 0)
    {
        m_StatusMessage = LocalisedText(u"MULTI_CLIENT_REQUEST", {NameOf(host)});
        return true;
    }
    // The sign of the result picks the text: below zero the "less" message, above zero the "more"
    // one.
    m_StatusMessage = LocalisedText(result < 0 ? u"MULTI_CLIENT_VERSION_LESS" : u"MULTI_CLINET_VERSION_MORE", {NameOf(host)});
    return false;
}

void JoiningHelper::CancelJoin()
{
    if (!m_Pending)
        return;
    m_Manager.CancelConnect(m_Manager.GetCurrentPeer());
    m_Pending = false;
}

void JoiningHelper::Update(const zo::Timestep& step)
{
    // Only a request that went out waits for an answer (a local refusal keeps the mark).
    if (!m_Pending || m_Manager.GetSessionState() != mp::ConnectionManager::Requesting)
        return;
    // A step of zero or less counts as 1 ms, so the wait always ends. With a time-out of 5000 ms
    // and steps of 16 ms, 312 steps make 4992 and the 313th, at 5008, gives up.
    m_WaitedMs += step.m_Milliseconds > 0 ? step.m_Milliseconds : 1;
    if (m_WaitedMs < Settings::GetInstance().joinTimeoutMs)
        return;
    if (mp::error.enabled)
        mp::error.stream << "joining: the host did not answer the join request within "
                         << Settings::GetInstance().joinTimeoutMs << " ms\n";
    m_Manager.CancelConnect(m_Manager.GetCurrentPeer());
    // m_Pending stays set until OnEvent receives this code and calls Fail, which also tells the
    // lobby.
    m_Manager.PostEvent(mp::event::ErrorEvent(kTimeoutErrorCode, 0));
}

void JoiningHelper::Fail(const zo::String& message)
{
    // The flag and the message are settled before the callback, so the lobby can read GetMessage
    // or start another join from inside it.
    m_Pending = false;
    m_StatusMessage = message;
    if (m_Callbacks.rejected)
        m_Callbacks.rejected();
}

bool JoiningHelper::OnEvent(const zo::Event& event)
{
    using namespace mp::event;
    switch (event.GetId())
    {
    case ErrorEvent::kId:
        if (static_cast<const ErrorEvent&>(event).GetCode() != kTimeoutErrorCode)
            return false;
        Fail(LocalisedText(u"MULTI_CLIENT_TIMEOUT"));
        return true;
    case PeerAddEvent::kId: UpdateStrings(); return true;
    case PeerRemoveEvent::kId:
    {
        const auto& peer = static_cast<const PeerRemoveEvent&>(event).GetPeer();
        // The lobby hears of the failed join before it gets the new host list.
        if (m_Pending && m_Manager.ConfirmCurrent(peer))
            Fail(LocalisedText(u"MULTI_CLIENT_FAILED", {NameOf(peer)}));
        UpdateStrings();
        return true;
    }
    case PeerConnectDenyEvent::kId:
        Fail(LocalisedText(u"MULTI_CLIENT_DENIED", {NameOf(static_cast<const PeerConnectDenyEvent&>(event).GetPeer())}));
        return true;
    case PeerConnectAcceptEvent::kId:
        m_Pending = false;
        if (m_Callbacks.accepted)
            m_Callbacks.accepted();
        return true;
    default: return false;
    }
}

} // namespace multiplayer
} // namespace velmor
