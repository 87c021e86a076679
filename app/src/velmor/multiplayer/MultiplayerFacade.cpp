/*
 * Runs a multiplayer session from lobby through race to rematch or return. SetState is the gate:
 * it allows only certain moves and creates or drops the helpers each phase needs. OnUpdate drives
 * the in-race sender, while the synchronise and ready helpers are started and ended by their own
 * calls. The facade owns the session data that the in-race helper refers to; a lobby works on a
 * copy, which TakeSessionData brings back. Link events reach the screens through one session
 * helper whose callbacks are replaced from phase to phase.
 */
#include "velmor/multiplayer/MultiplayerFacade.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/data/Wire.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/car/RaycastDriverMonitor.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/HostingHelpers.h"
#include "velmor/multiplayer/InGameHelpers.h"
#include "velmor/multiplayer/LobbyDataHelper.h"
#include "velmor/multiplayer/PostRaceHelper.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"

#include "zo/LayerStack.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace multiplayer {

namespace mp = ::multiplayer;

std::shared_ptr<MultiplayerFacade> MultiplayerFacade::Create(mp::ConnectionManager& manager, const Catalogue& catalogue,
                                                             const std::vector<ui::LobbyRaceHandle>& races)
{
    // A session can only begin on an idle manager; otherwise the caller gets a null pointer and
    // the manager is left as it was.
    if (manager.GetState() != mp::ConnectionManager::Idle)
        return nullptr;
    return std::make_shared<MultiplayerFacade>(manager, catalogue, races);
}

int32_t MultiplayerFacade::SetAvailableConnectionType(mp::ConnectionManager& manager)
{
    // The type is not changed under a running connection; the caller just learns the current one.
    if (manager.GetState() != mp::ConnectionManager::Idle)
        return manager.GetConnectionType();
    // WiFi is tried before Bluetooth. The test applies to the type set just before it, so the
    // first type that passes is also the one left selected; if both fail, None is selected.
    for (mp::ConnectionManager::ConnectionType type : {mp::ConnectionManager::WiFi, mp::ConnectionManager::Bluetooth})
    {
        manager.SetConnectionType(type);
        if (manager.TestConnectionType())
            return type;
    }
    manager.SetConnectionType(mp::ConnectionManager::None);
    return mp::ConnectionManager::None;
}

MultiplayerFacade::MultiplayerFacade(mp::ConnectionManager& manager, const Catalogue& catalogue,
                                     const std::vector<ui::LobbyRaceHandle>& races)
    : m_Manager(manager), m_Session(manager, catalogue), m_Races(races)
{
}

MultiplayerFacade::~MultiplayerFacade()
{
    // The session is shut down while the helpers still exist, and only then are they released.
    if (m_State != VLMState::Idle)
        ShutDownSession();
    m_PostRaceHelper.reset();
    m_InGameHelper.reset();
    m_ReadyHelper.reset();
    m_SynchroniseHelper.reset();
    // The watch holds a reference to the session helper, so it has to go first.
    m_SessionWatch.reset();
    m_SessionHelper.reset();
}

void MultiplayerFacade::ShutDownSession()
{
    m_State = VLMState::Idle;
    m_ResultKnown = false;
    // Cleared before the manager shuts down, so that ending the session on purpose does not set
    // off the screens' callbacks for a lost connection.
    if (m_SessionHelper)
        m_SessionHelper->ClearCallbacks();
    m_Manager.Shutdown();
}

// The moves the flow allows and what each does; any other request changes nothing.
bool MultiplayerFacade::SetState(int32_t next)
{
    const int32_t from = m_State;
    // Asking for the current state is refused too, so entering a state does its work once. Idle
    // can be reached from every other state; the remaining ones accept only the predecessors
    // tested below.
    if (next == from)
        return false;
    switch (next)
    {
    case VLMState::Idle:
        ShutDownSession();
        return true;
    case VLMState::Lobby:
        if (from != VLMState::Idle && from != VLMState::BackToLobby)
            return false;
        m_State = next;
        return true;
    case VLMState::Loading:
        if (from != VLMState::Lobby)
            return false;
        m_State = next;
        if (m_SessionHelper)
            m_SessionHelper->ClearCallbacks();
        return true;
    case VLMState::Starting:
        if (from != VLMState::Loading && from != VLMState::Rematch)
            return false;
        // The state has to change before Pause is called, because Pause does nothing outside
        // Starting and Racing.
        m_State = next;
        m_ReadyRequested = false;
        Pause();
        return true;
    case VLMState::Racing:
        if (from != VLMState::Starting)
            return false;
        m_State = next;
        m_ReadyRequested = false;
        // A new helper starts with its countdowns at 0, so the first records leave on the first
        // racing frame. From here on the link callbacks open the pause screen.
        m_InGameHelper = std::make_unique<InGameHelper>(m_Session);
        SetSessionHelperToPause();
        return true;
    case VLMState::Finished:
        if (from != VLMState::Racing)
            return false;
        m_State = next;
        // The last records must go out before the helper is dropped and the synchronised phase is
        // closed.
        if (m_InGameHelper)
            m_InGameHelper->Finish();
        m_InGameHelper.reset();
        m_Manager.EndSynchronised();
        m_PostRaceHelper.reset();
        m_PostRaceHelper = std::make_shared<PostRaceHelper>(*this);
        return true;
    case VLMState::Rematch:
    case VLMState::BackToLobby:
        if (from != VLMState::Finished)
            return false;
        m_State = next;
        if (m_SessionHelper)
            m_SessionHelper->ClearCallbacks();
        m_PostRaceHelper.reset();
        // The old result is forgotten before another race can start.
        m_ResultKnown = false;
        // A rematch keeps the monitors, while a return to the lobby drops them until AttachRace
        // makes new ones for the next race.
        if (next == VLMState::BackToLobby)
        {
            m_Session.hostMonitor.reset();
            m_Session.driverMonitor.reset();
        }
        return true;
    default:
        if (mp::error.enabled)
            mp::error.stream << "session: flow state " << next << " does not exist\n";
        return false;
    }
}

void MultiplayerFacade::OnUpdate(const zo::Timestep& step)
{
    if (m_State != VLMState::Racing)
        return;
    // The race runs again after a synchronisation: its clock counts from the agreed moment,
    // not from this device's own end of the pause.
    RaceClock::CatchUp(m_Manager.Now());
    // After a stall of this device its records go out on the agreed time again.
    RaceClock::Rejoin(m_Manager.SynchronisedNow());
    if (m_InGameHelper)
        m_InGameHelper->Update(step);
}

void MultiplayerFacade::Pause()
{
    if (m_State != VLMState::Starting && m_State != VLMState::Racing)
        return;
    // An installed opener replaces the built-in screen completely; the race layer is then not
    // consulted.
    if (pauseOpener)
    {
        pauseOpener();
        return;
    }
    layers::RaceLayer* race = layers::RaceLayer::GetCurrent();
    // With no race layer on a stack there is nowhere to put the screen, and the request is dropped
    // silently.
    if (!race || !race->GetStack())
        return;
    if (auto screen = ui::LayoutLayerFactory::GetInstance()->CreateLayoutLayer(kPauseScreen))
        race->GetStack()->Push(screen);
}

void MultiplayerFacade::PauseMultiplayer()
{
    m_Manager.FailSynchronisation();
    m_Manager.FlushOutgoingEvents();
}

void MultiplayerFacade::ShutdownOnApplicationSuspended()
{
    // The message key is set before the shutdown, so it is in place by the time anything reacts to
    // the disconnection. Unlike ShutDownSession this leaves the flow state and the callbacks
    // alone, so the current screen can still report the end.
    m_DisconnectMessageKey = u"MULTI_YOU_DISCONNECTED";
    m_Manager.Shutdown();
    m_Manager.FlushOutgoingEvents();
    if (m_SessionHelper)
    {
        // The watch, when there is one, passes the disconnection on; otherwise the helper is told
        // directly.
        if (m_SessionWatch)
            m_SessionWatch->SetDisconnected();
        else
            m_SessionHelper->SetDisconnected();
    }
}

bool MultiplayerFacade::IsConnected() const
{
    return m_Manager.GetState() != mp::ConnectionManager::Idle;
}

void MultiplayerFacade::AttachRace(const zo::componentsold::component_ptr<event::RaceComponent>& race,
                                   const std::shared_ptr<car::RaycastDriver>& localDriver)
{
    // Without a local driver the monitor stays null, and SendCarUpdate then sends nothing.
    m_Session.driverMonitor = localDriver ? std::make_shared<car::RaycastDriverMonitor>(localDriver) : nullptr;
    m_Session.hostMonitor = std::make_shared<HostMonitor>(m_Manager, race, m_Session.isHost);
    // Set before listening starts, so no result can arrive without being counted. On the host
    // StartListening does nothing and this never fires; SendResult does the counting there, so
    // each device adds a result once.
    m_Session.hostMonitor->onResult = [this](const HostResult& result) {
        m_ResultKnown = true;
        m_Session.HostRecord().AddResult(result.hostResultType);
        m_Session.ClientRecord().AddResult(result.clientResultType);
    };
    m_Session.hostMonitor->StartListening();
}

void MultiplayerFacade::SendResult(const HostResult& result)
{
    if (!m_Session.isHost)
        return;
    m_Session.HostRecord().AddResult(result.hostResultType);
    m_Session.ClientRecord().AddResult(result.clientResultType);
    uint8_t bytes[HostMonitor::kResultSize];
    // Same order and offsets as HostMonitor::OnEvent reads. Sent reliably because, unlike the
    // streamed records, no later one would replace it.
    mp::data::PutU32(bytes, uint32_t(result.hostResultType));
    mp::data::PutU32(bytes + 4, uint32_t(result.hostRating));
    mp::data::PutU32(bytes + 8, uint32_t(result.clientResultType));
    mp::data::PutU32(bytes + 12, uint32_t(result.clientRating));
    mp::data::Header header;
    header.type = HostMonitor::kResultType;
    header.flags = mp::data::Reliable;
    m_Manager.SendData(mp::data::Packet(header, sizeof bytes, bytes));
    m_ResultKnown = true;
}

bool MultiplayerFacade::Synchronise(std::function<void()> onSuccess, std::function<void()> onFailure)
{
    // A running synchronisation is not disturbed: the call returns false and the new callbacks are
    // discarded.
    if (m_SynchroniseHelper && m_SynchroniseHelper->IsRunning())
        return false;
    // The finished helper is destroyed before its successor is built, so the two never exist side
    // by side on the same manager.
    m_SynchroniseHelper.reset();
    m_SynchroniseHelper = std::make_unique<SynchroniseHelper>(m_Manager, std::move(onSuccess), std::move(onFailure));
    return true;
}

void MultiplayerFacade::SynchroniseStop()
{
    if (m_SynchroniseHelper && m_SynchroniseHelper->IsRunning())
        m_SynchroniseHelper->Stop();
}

void MultiplayerFacade::SynchroniseUpdate(const zo::Timestep& step)
{
    if (m_SynchroniseHelper && m_SynchroniseHelper->IsRunning())
        m_SynchroniseHelper->Update(step);
}

bool MultiplayerFacade::ReadyUp(std::function<void(int32_t)> onReadyState, int32_t proceedDelayMs)
{
    // A player who is already ready keeps the existing helper and its callback. In other states a
    // new helper takes over, again only after the old one is gone.
    if (m_ReadyHelper &&
        (m_ReadyHelper->GetState() == ReadyState::Ready || m_ReadyHelper->GetState() == ReadyState::AllReady))
        return false;
    m_ReadyHelper.reset();
    m_ReadyHelper = std::make_unique<ReadyHelper>(m_Manager, std::move(onReadyState), proceedDelayMs);
    return true;
}

void MultiplayerFacade::UnreadyUp()
{
    if (m_ReadyHelper)
        m_ReadyHelper->Unready();
}

void MultiplayerFacade::ReadyFinished()
{
    m_ReadyHelper.reset();
}

SessionHelper& MultiplayerFacade::EnsureSessionHelper()
{
    // The helper and its watch are created together on first use and then kept for the facade's
    // life, so later phases only swap callbacks.
    if (!m_SessionHelper)
    {
        m_SessionHelper = std::make_shared<SessionHelper>();
        m_SessionWatch = std::make_unique<SessionWatch>(m_Manager, *m_SessionHelper);
    }
    return *m_SessionHelper;
}

void MultiplayerFacade::SetSessionHelperToRecord()
{
    if (m_SessionHelper)
        m_SessionHelper->ClearCallbacks();
}

void MultiplayerFacade::SetSessionHelperToPause()
{
    SessionHelper& helper = EnsureSessionHelper();
    // The previous phase's callbacks go first, so that none of them stays active during the race.
    helper.ClearCallbacks();
    auto pause = [this] { Pause(); };
    // The session's end and its errors are the pause screen's to tell: kept for it (its
    // callbacks take them when it comes in), then the pause opens.
    auto handOn = [this](int kind) {
        // Makes a callback for one kind of event. The kind is remembered before the pause opens,
        // because the new screen looks for it as it comes in. Lost peers and failed
        // synchronisations need no such note and open the pause directly.
        return [this, kind] {
            if (m_SessionHelper)
                m_SessionHelper->Remember(kind);
            Pause();
        };
    };
    helper.SetDisconnectedCallback(handOn(SessionHelper::Disconnected));
    helper.SetSyncFailedCallback(pause);
    helper.SetPeerLostCallback(pause);
    helper.SetErrorCallback(handOn(SessionHelper::Error));
}

void MultiplayerFacade::SetSessionCallbacks(const SessionCallbacks& callbacks)
{
    SessionHelper& helper = EnsureSessionHelper();
    // Empty members of the argument replace the old callbacks as well. The callback for a failed
    // synchronisation is not part of the set and stays as it was.
    helper.mPeerStatusCallback = callbacks.peerStatus;
    helper.SetDisconnectedCallback(callbacks.disconnected);
    helper.SetErrorCallback(callbacks.error);
    helper.SetPeerLostCallback(callbacks.peerLost);
}

zo::String MultiplayerFacade::GetOpponentName() const
{
    if (const Opponent* remote = m_Session.Remote())
        return remote->name;
    return LocalisedText(u"MULTI_PLAYER");
}

bool MultiplayerFacade::IsSessionOver() const
{
    return m_PostRaceHelper && m_PostRaceHelper->IsSessionOver();
}

bool MultiplayerFacade::AreRemoteLinksHealthy() const
{
    // Reads the facade's own copy of the session, not the lobby's. No opponents counts as healthy.
    for (const Opponent& record : m_Session.opponents)
        if (!record.peer || record.peer->GetStatus().level != 0)
            return false;
    return true;
}

VLMMultiplayer::PlayerLink MultiplayerFacade::GetPlayerLink(bool host) const
{
    const Opponent& record = host ? m_Session.GetHostOpponentData() : m_Session.GetClientOpponentData();
    PlayerLink link;
    link.displayName = record.name;
    // Compared by address, so the record must be the session's own and not a copy.
    const bool remote = &record != &m_Session.player;
    link.hasPeer = remote && record.peer;
    if (link.hasPeer)
    {
        // A remote player's readiness comes from the peer's status, the local player's from the
        // ready helper. Either way the record must also be valid. The local test uses an ordering,
        // so it depends on the order of the ReadyState values.
        link.ready = record.peer->GetStatus().ready && IsValidRecord(record);
        link.linkStatus = record.peer->GetStatus().level;
    }
    else
        link.ready = m_ReadyHelper && m_ReadyHelper->GetState() >= ReadyState::Ready && IsValidRecord(record);
    return link;
}

void MultiplayerFacade::TakeSessionData(const ui::LobbyData& lobby)
{
    const auto* helper = dynamic_cast<const LobbyDataHelper*>(&lobby);
    if (!helper)
    {
        if (mp::error.enabled)
            mp::error.stream << "session: the lobby's data is not the session's kind; nothing taken\n";
        return;
    }
    // The race's monitors belong to the facade's copy.
    auto driverMonitor = m_Session.driverMonitor;
    auto hostMonitor = m_Session.hostMonitor;
    // Replaces everything, including the choices made in the lobby and the win counts. The two
    // monitors are held in locals across the assignment, which would otherwise release them.
    m_Session = helper->GetSessionData();
    m_Session.driverMonitor = driverMonitor;
    m_Session.hostMonitor = hostMonitor;
}

std::unique_ptr<ui::LobbyData> MultiplayerFacade::CreateLobbyData()
{
    // Either an opponent or a chosen race is enough to re-enter the lobby; with neither there is
    // nothing to carry over and the caller gets null. The new lobby gets a copy of the session,
    // and its changes come back through TakeSessionData.
    if (m_Session.opponents.empty() && !m_Session.race)
        return nullptr;
    return std::make_unique<LobbyDataHelper>(m_Session, m_Races);
}

} // namespace multiplayer
} // namespace velmor
