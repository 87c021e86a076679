/*
 * Turns ready states, the peer's return-to-lobby record and session failures into one pending
 * dialog for the results screen. The dialogs' buttons call back into this helper, which starts or
 * withdraws the facade's ready exchange; that exchange reports to ReadyStateChanged, and this
 * leads to the next dialog or to the rematch. Three flags steer the flow: m_Done closes the dialog
 * on show, while m_LobbyChosen and m_SessionOver keep the rematch question from being asked again.
 */
#include "velmor/multiplayer/PostRaceHelper.h"

#include "multiplayer/ConnectionManager.h"
#include "multiplayer/Log.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"

#include "velmor/multiplayer/HostingHelpers.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/ui/DialogOptions.h"

#include "zo/log/LogBuffer.h"

namespace velmor {
namespace multiplayer {

namespace mp = ::multiplayer;

PostRaceHelper::PostRaceHelper(MultiplayerFacade& facade) : m_Facade(facade)
{
    // The rematch question is pending as soon as the helper exists, even before SetCallbacks has
    // supplied the two actions.
    ReadyStateChanged(ReadyState::Unready);
    SessionHelper& helper = m_Facade.EnsureSessionHelper();
    // The session helper is shared through the facade, so callbacks set on it earlier are dropped
    // before these three take over.
    helper.ClearCallbacks();
    helper.SetDisconnectedCallback([this] { OnDisconnected(); });
    helper.SetPeerLostCallback([this] { OnPeerLost(); });
    helper.SetErrorCallback([this] { OnMultiplayerError(); });
    m_Facade.Manager().AddListener(this, u"PostRaceHelper");
    m_Listening = true;
    SetInstance(this);
}

PostRaceHelper::~PostRaceHelper()
{
    // A newer helper may have published itself before this one is destroyed; its registration must
    // survive.
    if (GetInstance() == this)
        SetInstance(nullptr);
    if (m_Listening)
        m_Facade.Manager().RemoveListener(this);
}

void PostRaceHelper::SetCallbacks(std::function<void()> rematch, std::function<void()> lobby)
{
    m_Rematch = std::move(rematch);
    m_Lobby = std::move(lobby);
    // Asks afresh, which also replaces a question prepared earlier. After a lobby choice or the
    // session's end this does nothing, and the pending dialog stays.
    ReadyStateChanged(ReadyState::Unready);
}

std::shared_ptr<ui::DialogOptions> PostRaceHelper::TakeDialogOptions()
{
    // Taking empties m_Pending, so the dialog handed out does not count itself as the newer one
    // and close at once.
    std::shared_ptr<ui::DialogOptions> dialog = std::move(m_Pending);
    m_Pending.reset();
    return dialog;
}

bool PostRaceHelper::SetFlowState(int state)
{
    return m_Facade.SetState(state);
}

std::shared_ptr<ui::DialogOptions> PostRaceHelper::NewDialog(const zo::String& text, bool blocks)
{
    // Overwrites a dialog that was never taken: the screen gets the latest one.
    m_Pending = std::make_shared<ui::DialogOptions>(text, blocks);
    return m_Pending;
}

void PostRaceHelper::ReadyStateChanged(int32_t state)
{
    // The dialog on show closes once a newer one waits, or once the choice is made.
    auto closeDialog = [this](const zo::Timestep&) { return bool(m_Pending) || m_Done; };
    switch (state)
    {
    case ReadyState::Unready:
        // Keeps a late Unready from covering the closing dialog with a new rematch question.
        if (m_LobbyChosen || m_SessionOver)
            return;
        {
            auto dialog = NewDialog(LocalisedText(u"MULTI_REMATCH"));
            dialog->mConfirmCallback = [this] { DialogRestartPressed(); };
            dialog->mDeclineCallback = [this] { DialogLobbyPressed(); };
            dialog->mUpdateCallback = closeDialog;
        }
        return;
    case ReadyState::Ready:
    {
        auto dialog = NewDialog(LocalisedText(u"MULTI_WAITING", {m_Facade.GetOpponentName()}));
        dialog->mDeclineCallback = [this] { DialogCancelPressed(); };
        dialog->mUpdateCallback = closeDialog;
        return;
    }
    case ReadyState::AllReady:
    {
        // No decline callback here: once both are ready the choice can't be withdrawn from the
        // dialog.
        auto dialog = NewDialog(LocalisedText(u"MULTI_WAITING", {m_Facade.GetOpponentName()}));
        dialog->mUpdateCallback = closeDialog;
        return;
    }
    case ReadyState::Proceed:
    {
        m_Done = true;
        // A copy: the facade's next state releases this helper.
        std::function<void()> rematch = m_Rematch;
        m_Facade.ReadyFinished();
        if (rematch)
            rematch();
        return;
    }
    default: return;
    }
}

void PostRaceHelper::DialogRestartPressed()
{
    m_Facade.ReadyUp(std::function<void(int32_t)>([this](int32_t state) { ReadyStateChanged(state); }), 500);
}

void PostRaceHelper::DialogCancelPressed()
{
    // Prepares no dialog itself; the rematch question returns when ReadyStateChanged receives
    // Unready.
    m_Facade.UnreadyUp();
}

void PostRaceHelper::DialogLobbyPressed()
{
    // Both flags are set before UnreadyUp, so an Unready reported from that call finds the lobby
    // already chosen.
    m_Done = true;
    m_LobbyChosen = true;
    m_Facade.UnreadyUp();
    mp::data::Header header;
    header.type = kReturnToLobbyType;
    header.flags = mp::data::Reliable;
    m_Facade.Manager().SendData(mp::data::Packet(header));
    // Copied so the callable stays alive should the call release this helper.
    std::function<void()> lobby = m_Lobby;
    if (lobby)
        lobby();
}

bool PostRaceHelper::OnEvent(const zo::Event& event)
{
    const auto* data = mp::event::As<mp::event::PeerDataReceivedEvent>(event);
    if (!data || !data->GetPacket() || data->GetPacket()->GetHeader().type != kReturnToLobbyType)
        return false;
    // A record with a payload is consumed but changes nothing: the session goes on.
    if (data->GetPacket()->GetPayloadLength() != 0)
    {
        if (mp::error.enabled)
            mp::error.stream << "post-race: a return-to-lobby record of " << data->GetPacket()->GetPayloadLength()
                             << " bytes (not 0) dropped\n";
        return true;
    }
    m_SessionOver = true;
    auto dialog = NewDialog(LocalisedText(u"MULTI_RETURNED_LOBBY", {m_Facade.GetOpponentName()}));
    dialog->mConfirmCallback = [this] { DialogLobbyPressed(); };
    // Waits for a newer dialog and, unlike the ready dialogs, ignores m_Done.
    dialog->mUpdateCallback = [this](const zo::Timestep&) { return bool(m_Pending); };
    return true;
}

void PostRaceHelper::OnDisconnected()
{
    m_SessionOver = true;
    auto dialog = NewDialog(LocalisedText(m_Facade.GetDisconnectMessageKey(), {m_Facade.GetOpponentName()}));
    dialog->mConfirmCallback = [this] { DialogLobbyPressed(); };
}

void PostRaceHelper::OnPeerLost()
{
    m_SessionOver = true;
    auto dialog = NewDialog(LocalisedText(u"MULTI_PEER_LOST_RETURN_LOBBY", {m_Facade.GetOpponentName()}));
    dialog->mConfirmCallback = [this] { DialogLobbyPressed(); };
}

void PostRaceHelper::OnMultiplayerError()
{
    m_SessionOver = true;
    auto dialog = NewDialog(LocalisedText(u"MULTI_ERROR"), false);
    dialog->mConfirmCallback = [this] { DialogLobbyPressed(); };
}

} // namespace multiplayer
} // namespace velmor
