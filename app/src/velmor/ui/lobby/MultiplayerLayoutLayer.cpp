/*
 * Runs the pages of a two-player session: choosing to host or join, picking a game from a list,
 * and the lobby where side, race and car are set. A press on the first page creates the network
 * facade and a hosting or joining helper. Once a peer is accepted, OnSessionConnected replaces the
 * session callbacks and drops those helpers, and the lobby data object takes over. A choice in a
 * selector goes into the lobby data, whose change callbacks withdraw readiness and refresh the
 * player rows. The OK button has its own small state machine, stepped from UpdateCurrentScreen,
 * because requests to show or hide it can arrive in the middle of an animation.
 */
#include "velmor/ui/lobby/MultiplayerLayoutLayer.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/OpponentInfoBox.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/UIEvents.h"
#include "zo/Format.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/TextManager.h"

#include <KorvStdC/Random.h>

#include <set>

namespace velmor {
namespace ui {

namespace {

// Serves both as the selector's item and as the value OnCopItemChanged compares against, so the
// two uses must stay the same text.
constexpr const char16_t* kCopKey = u"TEXT_COP";
constexpr const char16_t* kRacerKey = u"TEXT_RACER";
constexpr const char16_t* kOkPanel = u"UI_BUTTON_OK";
constexpr const char16_t* kLobbyButtons = u"UI_BUTTON_MULTIPLAYER";

// Builds the numbered entity names used in the layouts: Numbered(u"HOST_", 3) gives "HOST_3".
zo::String Numbered(const char16_t* prefix, int n)
{
    return zo::String(prefix) + zo::StringFromCString(std::to_string(n).c_str());
}

// The network of a game without its two-device side: no connection, nothing to host or join.
class OfflineLobbyNetwork : public LobbyNetwork
{
public:
    // Reporting idle lets SetConnectionTypeString go on to ask for the type, so the page shows its
    // "none" text instead of a blank notice.
    bool IsIdle() const override { return true; }
    // With kNone the host and join buttons are disabled on the first page.
    int32_t SetAvailableConnectionType() override { return kNone; }
    bool TestConnectionType() const override { return false; }
    void Shutdown() override {}
    std::shared_ptr<LobbyFacade> GetFacade() const override { return nullptr; }
    // A null facade makes StartMultiplayer return false, so a press on host or join ends before a
    // helper is asked for.
    std::shared_ptr<LobbyFacade> CreateFacade() override { return nullptr; }
    void ReleaseFacade() override {}
    std::unique_ptr<LobbyHosting> StartHosting(const LobbyHosting::Callbacks&) override { return nullptr; }
    std::unique_ptr<LobbyJoining> StartJoining(const LobbyJoining::Callbacks&) override { return nullptr; }
    std::unique_ptr<LobbyData> CreateLobbyData() override { return nullptr; }
    bool LoadRace(const LobbyRaceHandle&) override { return false; }
};

// Fills "{0} {1}" with manufacturer and model, so "A" and "B" become "A B". A null car gives an
// empty string, and without a text manager the raw ids are shown in place of their translations.
zo::String CarText(const LobbyCarHandle& car, const zo::TextManager* text)
{
    if (!car)
        return zo::String();
    zo::String line = u"{0} {1}";
    zo::_internal::Replace(zo::FormatOptions::Default, line, 0,
                           text ? text->GetString(car->Manufacturer) : car->Manufacturer);
    zo::_internal::Replace(zo::FormatOptions::Default, line, 1, text ? text->GetString(car->Model) : car->Model);
    return line;
}

} // namespace

// Returns a reference that is valid even when no network is installed, so callers need no null
// check on the network itself. What its methods return can still be null and has to be checked.
LobbyNetwork& GetLobbyNetwork()
{
    // Without state: one for the whole process, whatever the context.
    static OfflineLobbyNetwork offline;
    // The slot is read again on each call, so a network installed later is picked up without
    // rebuilding anything here.
    LobbyNetwork* installed = zo::ProcessContext::View(kLobbyNetworkSlot);
    return installed ? *installed : offline;
}

// Stores the pointer as given, and nothing here deletes it: the caller must keep the network alive
// while it is installed. With null in the slot, GetLobbyNetwork falls back to the offline one.
void SetLobbyNetwork(LobbyNetwork* network)
{
    zo::ProcessContext::SetView(kLobbyNetworkSlot, network);
}

void MultiplayerLayoutLayer::RegisterScreen()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    // The three ids share one maker, and the id passed on tells the new layer which page it was
    // made for.
    for (int32_t id : {kHostJoinScreen, kJoinListScreen, kLobbyScreen})
        factory.SetScreenMaker(id, [](int32_t screenId) { return std::make_shared<MultiplayerLayoutLayer>(screenId); });
}

// Asks for the facade with GetFacade and not CreateFacade: a session that is already running is
// picked up, and none is started just by building the screen. OnConstruction relies on the
// difference, since a non-null facade there means the lobby goes on.
MultiplayerLayoutLayer::MultiplayerLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), m_multiplayer(GetLobbyNetwork().GetFacade())
{
}

// Unlike QuitMultiplayer, this drops the layer's own references and calls neither ReleaseFacade
// nor Shutdown on the network.
MultiplayerLayoutLayer::~MultiplayerLayoutLayer()
{
    // Leaving the screen does not end a session: the helpers stop listening as they go.
    m_multiplayer.reset();
    m_lobbyDataHelper.reset();
    m_joiningHelper.reset();
    m_hostingHelper.reset();
    m_clientInfoBox.reset();
    m_hostInfoBox.reset();
    m_carArrowBox.reset();
    m_trackArrowBox.reset();
    m_copArrowBox.reset();
    m_gameButtons.clear();
    m_joinButton.reset();
    m_hostButton.reset();
}

// Without a text manager the id itself is returned, so a caller gets something to display either
// way.
zo::String MultiplayerLayoutLayer::Localised(const zo::String& id) const
{
    const zo::TextManager* text = zo::TextManager::GetInstance();
    return text ? text->GetString(id) : id;
}

// Puts the value in place of "{0}" in the translated line, so the translation decides where a
// player name stands.
zo::String MultiplayerLayoutLayer::LocalisedWith(const zo::String& id, const zo::String& value) const
{
    zo::String line = Localised(id);
    zo::_internal::Replace(zo::FormatOptions::Default, line, 0, value);
    return line;
}

// Gives -1 for a row out of range, the same value that marks a row without a host, so callers have
// one case to test.
int32_t MultiplayerLayoutLayer::GetRowHost(int row) const
{
    return row >= 0 && size_t(row) < m_rowHosts.size() ? m_rowHosts[size_t(row)] : -1;
}

// ---- construction -------------------------------------------------------------------------

void MultiplayerLayoutLayer::OnConstruction()
{
    // A layer may hold just some of the pages, so each one is built only if it is contained.
    if (ContainsScreen(kHostJoinScreen))
        OnContructionHostJoin();
    if (ContainsScreen(kJoinListScreen))
        OnContructionJoinList();
    if (ContainsScreen(kLobbyScreen))
        OnContructionLobby();
    // Rebuilt into a running session (the front end after a two-device race): the lobby goes on
    // with the players' last choices.
    if (m_multiplayer && mCurrentScreenId == kLobbyScreen)
    {
        // Installs the connected-session callbacks and the lobby state on the facade that the
        // constructor found.
        OnSessionConnected();
        // The lobby data is taken from the facade here, not from the network as for a new lobby.
        // If the facade has none, the member is left empty and OnTransitionIn makes a fresh one.
        if (auto lobby = m_multiplayer ? m_multiplayer->CreateLobbyData() : nullptr)
            m_lobbyDataHelper = std::move(lobby);
    }
    LayoutLayer::OnConstruction();
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    if (factory.mPreviousScreen != kMainMenuScreen)
        factory.PostEvent(TransitionToCareerEvent());
}

void MultiplayerLayoutLayer::OnContructionHostJoin()
{
    const auto layout = GetLayout(kHostJoinScreen);
    if (!layout)
        return;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    // The handler is passed as a member function pointer so both buttons share this code. A
    // missing panel gives a null button, which is why later uses of m_hostButton and m_joinButton
    // test for null.
    auto make = [&](const char16_t* name, const char16_t* textId, void (MultiplayerLayoutLayer::*handler)()) {
        const auto sub = layout->GetSubLayout(name);
        if (!sub)
            return std::shared_ptr<Button>();
        auto button = Button::Create(
            sub, u"BTN_TEXT", [this, handler] { (this->*handler)(); }, sound::SoundLoader::GetUISoundSelect());
        button->mParentLayoutRect = screen;
        if (sub->referencedLayout)
            sub->referencedLayout->SetMutableText(u"BTN_TEXT", Localised(textId));
        return button;
    };
    m_hostButton = make(u"BTN_HOST", u"UI_HOST_GAME", &MultiplayerLayoutLayer::OnHostPressed);
    m_joinButton = make(u"BTN_JOIN", u"UI_JOIN_GAME", &MultiplayerLayoutLayer::OnJoinPressed);
    // A starting text, shown until SetConnectionTypeString has found the real connection type.
    layout->SetMutableText(u"TEXT_NOTIFICATION", Localised(u"MULTI_NONE"));
}

void MultiplayerLayoutLayer::OnContructionJoinList()
{
    const auto layout = GetLayout(kJoinListScreen);
    if (!layout)
        return;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    // A row pairs the highlight counted from the bottom with the text counted from the top.
    for (int n = 1; n <= 5; ++n)
    {
        const auto highlight = layout->GetSubLayout(Numbered(u"BTN_SELECTED_", 6 - n));
        if (!highlight)
            continue;
        // The row number is the position in m_gameButtons, not n - 1, so rows stay without gaps.
        // If BTN_SELECTED_4 were missing, n = 2 would be skipped and HOST_3 would become row 1.
        const int row = int(m_gameButtons.size());
        auto button = MultiplayerButton::Create(
            highlight, layout->GetTextEntity(Numbered(u"HOST_", n)), zo::Color(kRowColour),
            [this, row] { OnGameSelected(row); }, sound::SoundLoader::GetUISoundSelect());
        button->mParentLayoutRect = screen;
        m_gameButtons.push_back(button);
        // m_rowHosts runs parallel to m_gameButtons, one entry per button. The two must grow
        // together, because OnClientsListChanged indexes both with the same row.
        m_rowHosts.push_back(-1);
    }
}

void MultiplayerLayoutLayer::OnContructionLobby()
{
    const auto layout = GetLayout(kLobbyScreen);
    if (!layout)
        return;
    int width = 0;
    int height = 0;
    ScreenContext::GetScreenSize(width, height);
    // Makes a selector whose changes go to the given handler. A missing panel gives null, and the
    // code that uses the boxes skips null ones.
    auto makeBox = [&](const char16_t* name, void (MultiplayerLayoutLayer::*handler)(const zo::String&, int)) {
        const auto sub = layout->GetSubLayout(name);
        if (!sub)
            return std::shared_ptr<ArrowBox>();
        return ArrowBox::Create(sub, GetCurrentLayoutEntityColour(), layout->GetEntityRect(name, 0, 0, width, height),
                                [this, handler](const zo::String& key, int index) { (this->*handler)(key, index); });
    };
    m_copArrowBox = makeBox(u"UI_BUTTON_LEFT_RIGHT_1", &MultiplayerLayoutLayer::OnCopItemChanged);
    if (m_copArrowBox)
    {
        // The order matters: ShowLocalSide shows item 0 for a cop and item 1 for a racer.
        m_copArrowBox->AddItem(zo::String(kCopKey));
        m_copArrowBox->AddItem(zo::String(kRacerKey));
    }
    m_trackArrowBox = makeBox(u"UI_BUTTON_LEFT_RIGHT_2", &MultiplayerLayoutLayer::OnTrackItemChanged);
    m_carArrowBox = makeBox(u"UI_BUTTON_LEFT_RIGHT_3", &MultiplayerLayoutLayer::OnCarItemChanged);
    auto makeRow = [&](const char16_t* rowName, const zo::String& prefix) {
        const auto sub = layout->GetSubLayout(rowName);
        if (!sub)
            return std::shared_ptr<OpponentInfoBox>();
        // The copy has to be made before the entities are fetched below. Otherwise the box would
        // hold entities of the shared layout, and an update to one row could change whatever else
        // refers to it.
        sub->CloneReferencedLayout();
        const auto& row = sub->referencedLayout;
        if (!row)
            return std::shared_ptr<OpponentInfoBox>();
        return OpponentInfoBox::Create(row->GetTextEntity(prefix), row->GetColoredEntity(prefix + u"_STATUS"),
                                       row->GetColoredEntity(prefix + u"_STATUS_BAD"),
                                       row->GetColoredEntity(prefix + u"_CONNECTION"),
                                       row->GetColoredEntity(prefix + u"_CONNECTION_BAD"));
    };
    m_hostInfoBox = makeRow(u"UI_MULTIPLAYER_HOST_PLAYER1", u"HOST");
    m_clientInfoBox = makeRow(u"UI_MULTIPLAYER_HOST_PLAYER2", u"CLIENT");
}

void MultiplayerLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    // Each panel gets its own copy once, before its first button binds to it.
    std::set<zo::layout::SubLayout*> cloned;
    // The set of copied panels is shared by all the calls below, so BTN_BACK and BTN_HOME of one
    // page bind to the same copy. A panel that is not found gets no button.
    auto bind = [this, &cloned](int32_t page, const char16_t* subName, const char16_t* entity,
                                bool (MultiplayerLayoutLayer::*handler)(), const zo::String& sound) {
        if (const auto own = ClonedSubLayout(GetLayout(page), subName, cloned))
            AddButton(new LayoutButton(
                own, entity, [this, handler] { return (this->*handler)(); }, sound));
    };
    const zo::String& back = sound::SoundLoader::GetUISoundBack();
    const zo::String& home = sound::SoundLoader::GetUISoundHome();
    const zo::String& select = sound::SoundLoader::GetUISoundSelect();
    bind(kHostJoinScreen, u"UI_BUTTON_BACK", u"BTN_BACK", &MultiplayerLayoutLayer::OnBackPressed, back);
    bind(kJoinListScreen, u"UI_BUTTON_BACK_HOME", u"BTN_BACK", &MultiplayerLayoutLayer::OnBackPressed, back);
    bind(kJoinListScreen, u"UI_BUTTON_BACK_HOME", u"BTN_HOME", &MultiplayerLayoutLayer::OnHomePressed, home);
    bind(kJoinListScreen, kOkPanel, u"BTN_OK", &MultiplayerLayoutLayer::OnOKPressed, select);
    bind(kLobbyScreen, u"UI_BUTTON_BACK_HOME", u"BTN_BACK", &MultiplayerLayoutLayer::OnBackPressed, back);
    bind(kLobbyScreen, u"UI_BUTTON_BACK_HOME", u"BTN_HOME", &MultiplayerLayoutLayer::OnHomePressed, home);
    bind(kLobbyScreen, kLobbyButtons, u"BTN_RANDOM", &MultiplayerLayoutLayer::OnRandomPressed,
         sound::SoundLoader::GetUISoundToggle());
    // In the lobby BTN_OK means ready, while on the join list the button of the same name sends a
    // join request through OnOKPressed.
    bind(kLobbyScreen, kLobbyButtons, u"BTN_OK", &MultiplayerLayoutLayer::OnReadyPressed, select);
}

// ---- pages --------------------------------------------------------------------------------

void MultiplayerLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    switch (mCurrentScreenId)
    {
    case kLobbyScreen:
        // The hosting helper exists until a joiner has been accepted, so its presence tells a host
        // still waiting for an opponent from a connected lobby.
        UpdateTitle(m_hostingHelper ? u"MULTI_HOST" : u"MULTI_LOBBY");
        // This is where OnBackPressed goes, also when it runs as the answer to a failure dialog.
        mPreviousScreenId = kHostJoinScreen;
        // The data may exist already, from a running session or from a request accepted before
        // this page came in. Making it again would lose what it holds.
        if (!m_lobbyDataHelper)
            m_lobbyDataHelper = GetLobbyNetwork().CreateLobbyData();
        // Bound before the selectors are filled, because filling them can choose a first car or
        // race, and changes reported meanwhile should find their handlers.
        BindLobbyCallbacks();
        // Every dialog brings the page in again: the selectors show what is chosen without
        // sending it again (a resend would withdraw readiness); what is not chosen yet is
        // chosen and sent.
        ShowLocalSide();
        ResetRaceItems();
        UpdatePeerInfo();
        {
            // Side and race are the host's to choose. The car selector is not touched here, so
            // both players can use it.
            const bool host = m_lobbyDataHelper && m_lobbyDataHelper->IsHost();
            if (m_copArrowBox)
                m_copArrowBox->SetEnabled(host);
            if (m_trackArrowBox)
                m_trackArrowBox->SetEnabled(host);
        }
        if (m_hostInfoBox && m_clientInfoBox)
        {
            m_hostInfoBox->ResetTextScroll();
            m_clientInfoBox->ResetTextScroll();
        }
        break;
    case kJoinListScreen:
        UpdateTitle(u"MULTI_JOIN");
        if (m_joiningHelper)
            m_joiningHelper->UpdateStrings();
        // The page comes in without a chosen game: the old row loses its highlight and the OK
        // button goes with it, so OK cannot act on a row the player no longer sees as chosen.
        if (m_selectedGame != -1)
        {
            // The size test guards against a selection that lies outside the buttons that were
            // built.
            if (size_t(m_selectedGame) < m_gameButtons.size())
                m_gameButtons[size_t(m_selectedGame)]->SetSelected(false);
            m_selectedGame = -1;
            HideOKButton();
        }
        for (const auto& row : m_gameButtons)
            row->ResetTextScroll();
        break;
    case kHostJoinScreen:
        UpdateTitle(u"MULTI_TITLE");
        SetConnectionTypeString();
        mPreviousScreenId = kMainMenuScreen;
        break;
    default: break;
    }
}

void MultiplayerLayoutLayer::OnFinishedTransitionIn()
{
    LayoutLayer::OnFinishedTransitionIn();
    // The session's callbacks come whenever the network has news, also while a page is still
    // coming in: a join request's question (or a notice, or a page change) asked for then is
    // carried out as soon as the page is in, or the player would never see it.
    if (mPendingTransition != ScreenTransition::None)
    {
        // The pending change wins over the tip below, which would otherwise be queued on a page
        // that is about to leave.
        TransitionToScreenState(int32_t(ScreenState::TransitionOut));
        return;
    }
    if (mCurrentScreenId != kHostJoinScreen)
        return;
    tips::PopUpTipManager* tips = tips::PopUpTipManager::GetInstance();
    if (tips && tips->TUTORIAL_MULTIPLAYER_01.ShouldCheck())
        tips->TUTORIAL_MULTIPLAYER_01.Enqueue();
}

// Brings the notice and the two buttons in line with the connection. It runs on each update of the
// first page, so m_shownConnectionType keeps the last shown type and an unchanged one costs no
// text change.
void MultiplayerLayoutLayer::SetConnectionTypeString()
{
    if (mCurrentScreenId != kHostJoinScreen)
        return;
    const auto layout = GetLayout(kHostJoinScreen);
    LobbyNetwork& network = GetLobbyNetwork();
    auto enable = [this](bool on) {
        if (m_hostButton)
            m_hostButton->SetEnabled(on);
        if (m_joinButton)
            m_joinButton->SetEnabled(on);
    };
    if (!network.IsIdle())
    {
        // Forgetting the shown type forces a refresh once the network is idle again, even if the
        // type then is the same as before. Without it, the blank notice and the disabled buttons
        // would stay.
        m_shownConnectionType = -1;
        if (layout)
            layout->SetMutableText(u"TEXT_NOTIFICATION", zo::String());
        enable(false);
        return;
    }
    const int32_t type = network.SetAvailableConnectionType();
    if (type == m_shownConnectionType)
        return;
    m_shownConnectionType = type;
    const char16_t* key = type == LobbyNetwork::kWifi        ? u"MULTI_WIFI"
                          : type == LobbyNetwork::kBluetooth ? u"MULTI_BLUETOOTH"
                                                             : u"MULTI_NONE";
    if (layout)
        layout->SetMutableText(u"TEXT_NOTIFICATION", Localised(key));
    // Both buttons depend on the same condition, since hosting and joining each need some
    // connection.
    enable(type != LobbyNetwork::kNone);
}

// Passes input on to the controls this layer keeps outside the base class's button list. Input is
// dropped while a page is moving, and the result is false in every case, even when a control
// reacted to the event.
bool MultiplayerLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    if (mScreenState != ScreenState::Active)
        return false;
    switch (mCurrentScreenId)
    {
    case kLobbyScreen:
        for (const auto* box : {&m_copArrowBox, &m_trackArrowBox, &m_carArrowBox})
            if (*box)
                (*box)->OnEvent(event);
        break;
    case kJoinListScreen:
        // A copy: a tap may change the list.
        for (const auto& row : std::vector<std::shared_ptr<MultiplayerButton>>(m_gameButtons))
            row->OnEvent(event);
        break;
    case kHostJoinScreen:
        if (m_hostButton)
            m_hostButton->OnEvent(event);
        if (m_joinButton)
            m_joinButton->OnEvent(event);
        break;
    default: break;
    }
    return false;
}

void MultiplayerLayoutLayer::ReturnFromDialog()
{
    // The flag belongs to the dialog that has just closed. Left set, it would carry over to the
    // next dialog that watches it.
    m_closeDialog = false;
    LayoutLayer::ReturnFromDialog();
}

// ---- session ------------------------------------------------------------------------------

bool MultiplayerLayoutLayer::StartMultiplayer()
{
    // Unlike the constructor, this asks for a facade to be created. Null means no session can be
    // had, and the callers then stay on their page.
    m_multiplayer = GetLobbyNetwork().CreateFacade();
    if (!m_multiplayer)
        return false;
    // Callbacks for the time before a peer is connected: a disconnect goes through the narrower
    // OnDisconnectedBeforeConnected. OnSessionConnected later replaces the whole set.
    LobbyFacade::SessionCallbacks callbacks;
    callbacks.disconnected = [this] { OnDisconnectedBeforeConnected(); };
    callbacks.error = [this] { OnMultiplayerError(); };
    m_multiplayer->SetSessionCallbacks(callbacks);
    return true;
}

// Ends the session for good. The helpers go first, then this layer's reference to the facade, then
// the network's, and the network shuts down last, when nothing here refers to the session any
// more. Afterwards the members are null, so callbacks and buttons that run later have to test
// them.
void MultiplayerLayoutLayer::QuitMultiplayer()
{
    m_hostingHelper.reset();
    m_joiningHelper.reset();
    m_lobbyDataHelper.reset();
    m_multiplayer.reset();
    LobbyNetwork& network = GetLobbyNetwork();
    network.ReleaseFacade();
    network.Shutdown();
}

// Common step for host, joiner and a lobby that goes on after a race. It leaves the facade in the
// lobby state with the full set of callbacks, including loss and status of the peer.
void MultiplayerLayoutLayer::OnSessionConnected()
{
    if (!m_multiplayer)
        m_multiplayer = GetLobbyNetwork().CreateFacade();
    if (!m_multiplayer)
        return;
    m_multiplayer->SetState(LobbyFacade::kStateLobby);
    LobbyFacade::SessionCallbacks callbacks;
    callbacks.disconnected = [this] { OnDisconnected(); };
    callbacks.error = [this] { OnMultiplayerError(); };
    callbacks.peerLost = [this] { OnPeerLost(); };
    callbacks.peerStatus = [this] { OnPeerStatusChanged(); };
    m_multiplayer->SetSessionCallbacks(callbacks);
    // Searching is over once connected. Code that still needs a helper must use it before this
    // call, as OnHostRequestAccept does with Accept.
    m_hostingHelper.reset();
    m_joiningHelper.reset();
    UpdateTitle(u"MULTI_LOBBY");
    ShowOKButton();
}

// Leaving a page by this way ends the session too. The failure dialogs use it as their confirm
// action, so mPreviousScreenId must be right before such a dialog opens.
bool MultiplayerLayoutLayer::OnBackPressed()
{
    QuitMultiplayer();
    TransitionToScreen(mPreviousScreenId);
    return true;
}

bool MultiplayerLayoutLayer::OnHomePressed()
{
    QuitMultiplayer();
    TransitionToScreen(kMainMenuScreen);
    return true;
}

// ---- hosting ------------------------------------------------------------------------------

void MultiplayerLayoutLayer::OnHostPressed()
{
    if (!StartMultiplayer())
        return;
    LobbyHosting::Callbacks callbacks;
    callbacks.request = [this](const zo::String& name) { OnHostReceivedRequest(name); };
    callbacks.cancelled = [this](const zo::String& name) { OnHostReceivedRequestCancelled(name); };
    m_hostingHelper = GetLobbyNetwork().StartHosting(callbacks);
    // The host waits in the lobby itself, so a join request can arrive while this page change is
    // still under way.
    TransitionToScreen(kLobbyScreen);
}

void MultiplayerLayoutLayer::OnHostReceivedRequest(const zo::String& playerName)
{
    // A flag left over from an earlier dialog would close this question before the host could
    // answer it.
    m_closeDialog = false;
    OpenDialog(LocalisedWith(u"MULTI_HOST_REQUEST", playerName), [this] { OnHostRequestAccept(); },
               [this] { OnHostRequestReject(); }, true);
}

void MultiplayerLayoutLayer::OnHostRequestAccept()
{
    // Must come before OnSessionConnected, which releases the hosting helper.
    if (m_hostingHelper)
        m_hostingHelper->Accept();
    OnSessionConnected();
    // A request that came while page 38 was still leaving for the lobby is answered before
    // the lobby page has ever come in: its data is made here, so the joiner gets the host's
    // records now; the page binds it when it comes in.
    if (!m_lobbyDataHelper)
        m_lobbyDataHelper = GetLobbyNetwork().CreateLobbyData();
    if (m_lobbyDataHelper)
    {
        // The opponent is entered before the data is forced out, so that the records have someone
        // to go to.
        m_lobbyDataHelper->AddOpponents();
        m_lobbyDataHelper->ForceDataToSend();
    }
    UpdatePeerInfo();
}

// The helper is kept after a refusal, so hosting goes on and another request can be answered.
void MultiplayerLayoutLayer::OnHostRequestReject()
{
    if (m_hostingHelper)
        m_hostingHelper->Reject();
}

void MultiplayerLayoutLayer::OnHostReceivedRequestCancelled(const zo::String& playerName)
{
    // Signals the question that may still be open to close, since there is no longer a request to
    // answer. The notice that follows offers only a confirmation.
    m_closeDialog = true;
    OpenDialog(LocalisedWith(u"MULTI_HOST_CANCELLED", playerName), [this] { OnDismissDialog(); }, {}, true);
}

// ---- joining ------------------------------------------------------------------------------

void MultiplayerLayoutLayer::OnJoinPressed()
{
    if (!StartMultiplayer())
        return;
    LobbyJoining::Callbacks callbacks;
    callbacks.accepted = [this] { OnClientAccepted(); };
    callbacks.rejected = [this] { OnClientRejected(); };
    callbacks.hostsChanged = [this](const std::vector<LobbyHostEntry>& hosts) { OnClientsListChanged(hosts); };
    // The helper is kept for as long as the player searches: it delivers the list, the messages
    // and the answer of the host.
    m_joiningHelper = GetLobbyNetwork().StartJoining(callbacks);
    TransitionToScreen(kJoinListScreen);
}

void MultiplayerLayoutLayer::OnClientsListChanged(const std::vector<LobbyHostEntry>& hosts)
{
    // Rows are the joinable hosts only; each keeps the index of its own host, so a tap joins
    // the host it shows however many busy hosts the full list holds before it.
    for (size_t row = 0; row < m_gameButtons.size(); ++row)
    {
        MultiplayerButton& button = *m_gameButtons[row];
        if (row < hosts.size())
        {
            // A row is touched only if its text or host has changed, so a repeated list with the
            // same entries leaves the buttons alone. The index is compared as well, because two
            // hosts may show the same text.
            if (button.GetText() != hosts[row].text || m_rowHosts[row] != hosts[row].hostIndex)
            {
                button.SetText(hosts[row].text);
                button.SetEnabled(true);
            }
            m_rowHosts[row] = hosts[row].hostIndex;
        }
        else
        {
            if (button.IsEnabled())
                button.SetEnabled(false);
            m_rowHosts[row] = -1;
        }
    }
    // The loop above may have changed the button the player had chosen. If it no longer counts as
    // selected, the choice is dropped, so that OK does not join a host the player never picked.
    if (m_selectedGame != -1 && size_t(m_selectedGame) < m_gameButtons.size() &&
        !m_gameButtons[size_t(m_selectedGame)]->IsSelected())
    {
        m_gameButtons[size_t(m_selectedGame)]->SetSelected(false);
        m_selectedGame = -1;
        HideOKButton();
    }
}

void MultiplayerLayoutLayer::OnGameSelected(int row)
{
    // Only one row is highlighted at a time. A second tap on the same row leaves its highlight as
    // it is.
    if (m_selectedGame != -1 && m_selectedGame != row && size_t(m_selectedGame) < m_gameButtons.size())
        m_gameButtons[size_t(m_selectedGame)]->SetSelected(false);
    m_selectedGame = row;
    ShowOKButton();
}

bool MultiplayerLayoutLayer::OnOKPressed()
{
    // The state test turns away presses made while the button is still sliding in or out.
    if (m_okButtonState != kOkShown || m_selectedGame == -1 || !m_joiningHelper)
        return false;
    const int32_t host = GetRowHost(m_selectedGame);
    // JoinHostAtIndex is not called for a row without a host. In that case, as when the call
    // fails, the player gets a plain notice; after a sent request the dialog offers cancelling
    // instead.
    const bool sent = host >= 0 && m_joiningHelper->JoinHostAtIndex(host);
    if (sent)
        OpenDialog(m_joiningHelper->GetMessage(), {}, [this] { OnClientCancelJoin(); }, true);
    else
        OpenDialog(m_joiningHelper->GetMessage(), [this] { OnDismissDialog(); }, {}, true);
    return true;
}

void MultiplayerLayoutLayer::OnClientCancelJoin()
{
    if (m_joiningHelper)
        m_joiningHelper->CancelJoin();
}

void MultiplayerLayoutLayer::OnClientAccepted()
{
    // Closes the dialog that offered to cancel the request, which has now been answered.
    m_closeDialog = true;
    // Drops the joining helper, so nothing after this line may use it.
    OnSessionConnected();
    TransitionToScreen(kLobbyScreen);
}

void MultiplayerLayoutLayer::OnClientRejected()
{
    m_closeDialog = true;
    // The reason comes from the helper if it still exists, otherwise from a general text.
    OpenDialog(m_joiningHelper ? m_joiningHelper->GetMessage() : Localised(u"MULTI_CLIENT_FAILED"),
               [this] { OnDismissDialog(); }, {}, true);
}

// ---- lobby --------------------------------------------------------------------------------

void MultiplayerLayoutLayer::BindLobbyCallbacks()
{
    if (!m_lobbyDataHelper)
        return;
    m_lobbyDataHelper->onCareerDataChanged = [this] { OnCareerDataChanged(); };
    m_lobbyDataHelper->onTrackDataChanged = [this] { OnTrackDataChanged(); };
    m_lobbyDataHelper->onCarDataChanged = [this] { OnCarDataChanged(); };
    m_lobbyDataHelper->onOpponentDataChanged = [this] { OnOpponentDataChanged(); };
}

// Brings the side selector, the car list and the page colour in line with the lobby data. ShowItem
// is used for the side because it displays without reporting a change, so nothing is sent from
// here for it. Without lobby data the racer side is shown.
void MultiplayerLayoutLayer::ShowLocalSide()
{
    const bool cop = m_lobbyDataHelper && m_lobbyDataHelper->IsLocalCop();
    if (m_copArrowBox)
        m_copArrowBox->ShowItem(cop ? 0 : 1);
    // The car list depends on the side, so it is filled again each time the side is shown.
    ResetCarItems();
    UpdateColourForCareer(cop ? ScreenContext::kCareerCop : ScreenContext::kCareerRacer);
    // Read after UpdateColourForCareer, so the selectors get the new side's colour and not the one
    // before it.
    const zo::Color colour = GetCurrentLayoutEntityColour();
    for (const auto* box : {&m_copArrowBox, &m_carArrowBox, &m_trackArrowBox})
        if (*box)
            (*box)->SetUpUIEntityColour(colour);
}

void MultiplayerLayoutLayer::OnCopItemChanged(const zo::String& key, int)
{
    if (m_lobbyDataHelper)
        m_lobbyDataHelper->SetCopRacer(key == kCopKey);
}

void MultiplayerLayoutLayer::OnTrackItemChanged(const zo::String&, int index)
{
    if (!m_lobbyDataHelper)
        return;
    // The index works because ResetRaceItems fills the host's selector in the order of GetRaces. A
    // client's selector holds at most the one chosen race, but it is disabled in the lobby.
    const auto& races = m_lobbyDataHelper->GetRaces();
    if (index >= 0 && size_t(index) < races.size())
        m_lobbyDataHelper->SetRaceDescription(races[size_t(index)]);
}

void MultiplayerLayoutLayer::OnCarItemChanged(const zo::String&, int index)
{
    if (!m_lobbyDataHelper)
        return;
    // Relies on ResetCarItems adding one item for each car, in the same order.
    const auto& cars = m_lobbyDataHelper->GetCars();
    if (index >= 0 && size_t(index) < cars.size())
        m_lobbyDataHelper->SetCarDescription(cars[size_t(index)]);
}

// A ready given for the earlier choices must not count for the new ones, so this and the other
// change handlers first withdraw it.
void MultiplayerLayoutLayer::OnCareerDataChanged()
{
    if (m_multiplayer)
        m_multiplayer->UnreadyUp();
    ShowLocalSide();
    UpdatePeerInfo();
}

void MultiplayerLayoutLayer::OnTrackDataChanged()
{
    if (m_multiplayer)
        m_multiplayer->UnreadyUp();
    // The host's selector already shows the race the host picked, so only the client has to refill
    // its single entry.
    if (m_lobbyDataHelper && !m_lobbyDataHelper->IsHost())
        ResetRaceItems();
    // The race may be what the ready button waited for.
    UpdatePeerInfo();
}

void MultiplayerLayoutLayer::OnCarDataChanged()
{
    if (m_multiplayer)
        m_multiplayer->UnreadyUp();
    UpdatePeerInfo();
}

void MultiplayerLayoutLayer::OnOpponentDataChanged()
{
    if (m_multiplayer)
        m_multiplayer->UnreadyUp();
    UpdatePeerInfo();
}

void MultiplayerLayoutLayer::ResetCarItems()
{
    if (!m_carArrowBox)
        return;
    // Cleared even when there is no lobby data, so cars of an ended session do not stay on
    // display.
    m_carArrowBox->ClearItems();
    if (!m_lobbyDataHelper)
        return;
    const zo::TextManager* text = zo::TextManager::GetInstance();
    const LobbyCarHandle chosen = m_lobbyDataHelper->GetLocalCar();
    int position = -1;
    const auto& cars = m_lobbyDataHelper->GetCars();
    for (size_t i = 0; i < cars.size(); ++i)
    {
        const LobbyCarHandle& car = cars[i];
        // A null car still gets an item, an empty one. Skipping it would shift the later items,
        // and item 3 would no longer stand for cars[3].
        m_carArrowBox->AddItem(ArrowBoxItem(car ? car->CarIdentifier : zo::String(), CarText(car, text)));
        // The test on chosen keeps a null entry in the list from counting as the chosen car when
        // none is chosen.
        if (chosen && car == chosen)
            position = int(i);
    }
    // A car already chosen is only shown; with none chosen (a new lobby, a new side) the
    // first car becomes the local car and is sent.
    if (position >= 0)
        m_carArrowBox->ShowItem(position);
    else
        m_carArrowBox->SetCurrentItem(0);
}

// Works like ResetCarItems for the host: a chosen race is only shown, and with none chosen the
// first becomes the choice and is set through OnTrackItemChanged.
void MultiplayerLayoutLayer::ResetRaceItems()
{
    if (!m_trackArrowBox)
        return;
    m_trackArrowBox->ClearItems();
    if (!m_lobbyDataHelper)
        return;
    const LobbyRaceHandle chosen = m_lobbyDataHelper->GetChosenRace();
    if (!m_lobbyDataHelper->IsHost())
    {
        // The client shows the host's race and never sends one.
        if (chosen)
            m_trackArrowBox->AddItem(chosen->RaceName);
        return;
    }
    int position = -1;
    const auto& races = m_lobbyDataHelper->GetRaces();
    for (size_t i = 0; i < races.size(); ++i)
    {
        // Empty text for a null race keeps the item numbers equal to the race numbers.
        m_trackArrowBox->AddItem(races[i] ? races[i]->RaceName : zo::String());
        if (chosen && races[i] == chosen)
            position = int(i);
    }
    if (position >= 0)
        m_trackArrowBox->ShowItem(position);
    else
        m_trackArrowBox->SetCurrentItem(0);
}

// Refreshes both player rows and brings in the OK button once the lobby is ready. It does not hide
// the button again when readiness is lost; OnPeerLost does that itself, and OnReadyPressed checks
// readiness anew.
void MultiplayerLayoutLayer::UpdatePeerInfo()
{
    if (m_lobbyDataHelper)
    {
        if (m_lobbyDataHelper->GetRemoteCount() == 0)
        {
            // With no opponent yet, the local player takes the first row and the second is
            // blanked.
            if (m_hostInfoBox)
                m_hostInfoBox->Update(m_lobbyDataHelper->GetLocalInfo());
            if (m_clientInfoBox)
                m_clientInfoBox->Disable();
        }
        else
        {
            if (m_hostInfoBox)
                m_hostInfoBox->Update(m_lobbyDataHelper->GetHostInfo());
            if (m_clientInfoBox)
                m_clientInfoBox->Update(m_lobbyDataHelper->GetClientInfo());
        }
    }
    if (m_okButtonState != kOkShown && IsLobbyReady())
        ShowOKButton();
}

bool MultiplayerLayoutLayer::IsLobbyReady() const
{
    // The null test must come first, since the rest of the condition reads the lobby data.
    if (!m_lobbyDataHelper || !m_lobbyDataHelper->IsPlayerValid() || m_lobbyDataHelper->GetRemoteCount() == 0 ||
        !m_lobbyDataHelper->AreRemoteLinksGood())
        return false;
    // What the player agrees to race is all here: the race, and the opponent's car. A record
    // still on its way (its device stalled as the lobby came) would otherwise arrive after the
    // player's ready as a change and withdraw it.
    const OpponentInfo remote =
        m_lobbyDataHelper->IsHost() ? m_lobbyDataHelper->GetClientInfo() : m_lobbyDataHelper->GetHostInfo();
    // Each side looks at the other's record: the host at the client's, the client at the host's.
    // With a race chosen but the opponent's car still missing, the lobby is not ready.
    return m_lobbyDataHelper->GetChosenRace() && remote.hasCar;
}

// Falls back to a general word for a player when the name is empty or the session data is gone, so
// a message has no gap in it.
zo::String MultiplayerLayoutLayer::GetOpponentName() const
{
    const zo::String name = m_lobbyDataHelper ? m_lobbyDataHelper->GetRemoteName() : zo::String();
    return name.empty() ? Localised(u"MULTI_PLAYER") : name;
}

// Picks a random item in each selector the player may use. On a client the side and race selectors
// are disabled, so only the car changes.
bool MultiplayerLayoutLayer::OnRandomPressed()
{
    Korv::StdC::RandomLinearCongruential* random = ScreenContext::GetRandom();
    // The side comes first: changing it can refill the car list, and the car must be drawn from
    // the list of the new side.
    for (const auto* box : {&m_copArrowBox, &m_trackArrowBox, &m_carArrowBox})
    {
        if (!*box || !(*box)->IsEnabled())
            continue;
        // Counted just before the draw, because an earlier pick may have changed the list. Without
        // a generator or without items, item 0 is taken.
        const uint32_t count = uint32_t((*box)->GetItemCount());
        (*box)->SetCurrentItem(int(random && count > 0 ? random->RandomUint32Uniform(count) : 0));
    }
    return true;
}

// ---- ready --------------------------------------------------------------------------------

bool MultiplayerLayoutLayer::OnReadyPressed()
{
    // Readiness is tested again here, since a link may have gone bad after the button appeared.
    if (m_okButtonState != kOkShown || !IsLobbyReady() || !m_multiplayer)
        return false;
    m_multiplayer->ReadyUp([this](int32_t state) { OnReadyStateChanged(state); }, kProceedDelayMs);
    return true;
}

void MultiplayerLayoutLayer::OnReadyStateChanged(int32_t state)
{
    switch (state)
    {
    // Readiness was withdrawn, so the dialog that waits for the opponent has to close.
    case LobbyFacade::kNotReady: m_closeDialog = true; break;
    case LobbyFacade::kWaiting:
        m_waitingForOpponent = true;
        // The decline withdraws readiness only while this player still waits.
        OpenDialog(LocalisedWith(u"MULTI_WAITING", GetOpponentName()), {}, [this] { OnReadyCancelled(false); },
                   true);
        break;
    // From now on a late press on the decline button of the waiting dialog does nothing, because
    // OnReadyCancelled(false) acts only while this flag is set.
    case LobbyFacade::kBothReady: m_waitingForOpponent = false; break;
    case LobbyFacade::kProceed:
    {
        if (!m_multiplayer || !m_lobbyDataHelper)
            break;
        m_multiplayer->ReadyFinished();
        // The facade takes over the session's choices before the race loads. LoadRace below reads
        // the race from the facade, so the order cannot be swapped.
        m_multiplayer->TakeSessionData(*m_lobbyDataHelper);
        // Selects the career that matches the side chosen in the lobby, and does so before loading
        // begins.
        if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
            progression->SetSelectedCareer(m_lobbyDataHelper->IsLocalCop() ? gamedata::kCareerCop
                                                                           : gamedata::kCareerRacer);
        m_multiplayer->SetState(LobbyFacade::kStateLoading);
        if (!GetLobbyNetwork().LoadRace(m_multiplayer->GetChosenRace()) && logWarning.enabled)
            logWarning.stream << "ui: the two-player race did not start loading\n";
        break;
    }
    default: break;
    }
}

// With force the waiting test is skipped. Otherwise readiness is withdrawn only while the player
// still waits for the opponent.
void MultiplayerLayoutLayer::OnReadyCancelled(bool force)
{
    if (m_multiplayer && (force || m_waitingForOpponent))
        m_multiplayer->UnreadyUp();
}

// ---- failures -----------------------------------------------------------------------------

void MultiplayerLayoutLayer::OnMultiplayerError()
{
    // An open dialog has to give way to the error message.
    if (IsDialogTransition())
        m_closeDialog = true;
    if (m_multiplayer)
        m_multiplayer->UnreadyUp();
    const char16_t* key = GetLobbyNetwork().TestConnectionType() ? u"MULTI_ERROR" : u"MULTI_ERROR_UNAVAILABLE";
    // Confirming runs OnBackPressed, so the target is set here in case the error comes on a page
    // that has another one.
    mPreviousScreenId = kHostJoinScreen;
    // Opened without the close flag: m_closeDialog may have been set a few lines above, and this
    // message must stay until the player confirms it.
    OpenDialog(Localised(key), [this] { OnBackPressed(); }, {}, false);
}

void MultiplayerLayoutLayer::OnDisconnected()
{
    m_closeDialog = true;
    // The session may already be gone (quit while the peer's leaving was on its way): then
    // there is nothing to withdraw and the plain text stands.
    zo::String key = u"MULTI_DISCONNECTED";
    if (m_multiplayer)
    {
        m_multiplayer->UnreadyUp();
        // The facade knows why the session ended, and its key replaces the general text.
        key = m_multiplayer->GetDisconnectKey();
    }
    OpenDialog(LocalisedWith(key, GetOpponentName()), [this] { OnBackPressed(); }, {}, false);
}

// Before a connection stands, a disconnect is shown only if it concerns the player's own device.
// Others are ignored, because no opponent has been lost yet.
void MultiplayerLayoutLayer::OnDisconnectedBeforeConnected()
{
    if (m_multiplayer && m_multiplayer->GetDisconnectKey() == u"MULTI_YOU_DISCONNECTED")
        OnDisconnected();
}

void MultiplayerLayoutLayer::OnPeerLost()
{
    if (m_multiplayer)
        m_multiplayer->UnreadyUp();
    UpdatePeerInfo();
    // Comes last on purpose: UpdatePeerInfo may show the button, and hiding it afterwards makes
    // sure it ends up hidden. If it is just sliding in, the request is kept and carried out when
    // the animation ends.
    HideOKButton();
}

void MultiplayerLayoutLayer::OnPeerStatusChanged()
{
    UpdatePeerInfo();
}

// Opens a dialog over the current page. With closesWithFlag it runs OnUpdateDialog on its updates,
// so a session event can close it through m_closeDialog. Messages that must be confirmed pass
// false.
void MultiplayerLayoutLayer::OpenDialog(const zo::String& text, const std::function<void()>& confirm,
                                        const std::function<void()>& decline, bool closesWithFlag)
{
    auto options = std::make_shared<DialogOptions>(text, false);
    options->mConfirmCallback = confirm;
    options->mDeclineCallback = decline;
    if (closesWithFlag)
        options->mUpdateCallback = [this](const zo::Timestep&) { return OnUpdateDialog(); };
    TransitionToDialog(options);
}

// ---- OK button ----------------------------------------------------------------------------

std::shared_ptr<zo::layout::Entity> MultiplayerLayoutLayer::OkEntity() const
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return nullptr;
    // The lobby keeps its OK button in a panel together with the random button, while the other
    // pages look in the plain OK panel.
    const char16_t* panel = mCurrentScreenId == kLobbyScreen ? kLobbyButtons : kOkPanel;
    const auto sub = layout->GetSubLayout(panel);
    return sub && sub->referencedLayout ? sub->referencedLayout->GetEntity(u"BTN_OK") : nullptr;
}

// The line is optional. It is looked for only in the plain OK panel, so a page without that panel
// gives null, and callers then just skip it.
std::shared_ptr<zo::layout::Entity> MultiplayerLayoutLayer::OkLineEntity() const
{
    const auto layout = GetCurrentLayout();
    const auto sub = layout ? layout->GetSubLayout(kOkPanel) : nullptr;
    return sub && sub->referencedLayout ? sub->referencedLayout->GetEntity(u"LINE") : nullptr;
}

// Sets whether the button takes input, apart from whether it is visible. While it moves it is
// visible but inactive.
void MultiplayerLayoutLayer::SetOkButtonActive(bool active)
{
    if (const auto entity = OkEntity())
        if (const auto button = GetLayoutButton(entity))
            button->mEnabled = active;
}

// Sets the button's state as a page comes in or leaves, when it moves along with the page. Earlier
// requests are dropped, and the button takes no input until UpdateOKButton finds the animation
// finished. On the way out, show has no effect.
void MultiplayerLayoutLayer::TransitionOKButton(bool show)
{
    m_okButtonRequest = 0;
    if (mScreenState == ScreenState::TransitionIn)
    {
        m_okButtonState = show ? kOkAppearing : kOkHidden;
        if (const auto ok = OkEntity())
            ok->visible = show;
        if (const auto line = OkLineEntity())
            line->visible = show;
    }
    else if (mScreenState == ScreenState::TransitionOut && m_okButtonState == kOkShown)
    {
        // Only a fully shown button starts to disappear; in the other states the state is left as
        // it was.
        m_okButtonState = kOkDisappearing;
    }
    SetOkButtonActive(false);
}

void MultiplayerLayoutLayer::ShowOKButton()
{
    switch (m_okButtonState)
    {
    case kOkShown:
    // A button on its way out cannot turn round, so the wish is stored. When it has gone,
    // UpdateOKButton reads the request and calls this method again.
    case kOkDisappearing: m_okButtonRequest = kOkAppearing; return;
    case kOkHidden:
        // If the page has no such entity the state stays hidden, so a later call can try again.
        if (const auto ok = OkEntity())
        {
            ok->visible = true;
            AnimateEntity(ok, TransitionType::InFromRight, kTransitionFadeIn, 0.0f, 0.0f);
            m_okButtonState = kOkAppearing;
            m_okButtonRequest = 0;
            if (const auto line = OkLineEntity())
            {
                line->visible = true;
                AnimateEntity(line, TransitionType::InFromRight, kTransitionFadeIn, 0.0f, 0.0f);
            }
        }
        return;
    default: return;
    }
}

void MultiplayerLayoutLayer::HideOKButton()
{
    switch (m_okButtonState)
    {
    case kOkHidden:
    // The mirror of ShowOKButton: a button still sliding in finishes first and is then sent out
    // again.
    case kOkAppearing: m_okButtonRequest = kOkDisappearing; return;
    case kOkShown:
        if (const auto ok = OkEntity())
        {
            AnimateEntity(ok, TransitionType::OutToRight, kTransitionFadeOut, 0.0f, 0.0f);
            m_okButtonState = kOkDisappearing;
            m_okButtonRequest = 0;
            // Input stops at once and not at the end of the animation, so the button cannot be
            // pressed while it slides away.
            SetOkButtonActive(false);
            if (const auto line = OkLineEntity())
                AnimateEntity(line, TransitionType::OutToRight, kTransitionFadeOut, 0.0f, 0.0f);
        }
        return;
    default: return;
    }
}

void MultiplayerLayoutLayer::UpdateOKButton()
{
    if (mCurrentScreenId == kHostJoinScreen)
    {
        // The first page has no OK step, so the state is reset there, and the next page starts
        // from a hidden button.
        m_okButtonState = kOkHidden;
        return;
    }
    // Only the two moving states need work, and they wait until nothing on the page is animating.
    if ((m_okButtonState != kOkAppearing && m_okButtonState != kOkDisappearing) || IsAnimating())
        return;
    m_okButtonState = m_okButtonState == kOkAppearing ? kOkShown : kOkHidden;
    const bool shown = m_okButtonState == kOkShown;
    if (const auto ok = OkEntity())
        ok->visible = shown;
    SetOkButtonActive(shown);
    if (const auto line = OkLineEntity())
        line->visible = shown;
    // Carries out a request that came during the animation. Example: hide is asked for while
    // appearing, the button reaches shown, and HideOKButton then starts the way out.
    if (m_okButtonRequest == kOkDisappearing)
        HideOKButton();
    else if (m_okButtonRequest == kOkAppearing)
        ShowOKButton();
}

void MultiplayerLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    if (mCurrentScreenId == kHostJoinScreen)
        SetConnectionTypeString();
    // The button's state advances only on an active page. During a page change TransitionOKButton
    // is in charge of it.
    if (mScreenState == ScreenState::Active)
        UpdateOKButton();
}

// ---- animations ---------------------------------------------------------------------------

void MultiplayerLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> rect = ScreenContext::GetScreenRect();
    CreateAnimationsHostJoin(rect);
    CreateAnimationsJoinList(rect);
    CreateAnimationsLobby(rect);
}

namespace {

// Gives each background panel its own copy of the layout it refers to, so that what is done to one
// does not show in the others. Missing numbers are skipped.
void CloneBackgrounds(const std::shared_ptr<zo::layout::Layout>& layout, int count)
{
    for (int n = 1; n <= count; ++n)
        if (const auto sub = layout->GetSubLayout(Numbered(u"BG_BTN_", n)))
            sub->CloneReferencedLayout();
}

} // namespace

void MultiplayerLayoutLayer::CreateAnimationsHostJoin(const zo::BaseRectangle<float>& rect)
{
    const auto layout = GetLayout(kHostJoinScreen);
    if (!layout)
        return;
    for (const char16_t* name : {u"BTN_HOST", u"BTN_JOIN", u"TEXT_NOTIFICATION"})
        CreateAnimatedEntity(layout->GetEntity(name), rect, kHostJoinScreen);
    // The copies are made before the panels are registered for animation.
    CloneBackgrounds(layout, 2);
    for (int n = 1; n <= 2; ++n)
        CreateAnimatedEntity(layout->GetEntity(Numbered(u"BG_BTN_", n)), rect, kHostJoinScreen);
}

void MultiplayerLayoutLayer::CreateAnimationsJoinList(const zo::BaseRectangle<float>& rect)
{
    const auto layout = GetLayout(kJoinListScreen);
    if (!layout)
        return;
    AddBottomRightPageButton(kOkPanel, u"BTN_OK", rect, kJoinListScreen);
    CreateAnimatedEntity(layout->GetEntity(u"TXT_SELECT_OPPONENT"), rect, kJoinListScreen);
    CloneBackgrounds(layout, 5);
    // Three name groups of five rows each, so fifteen entities are registered.
    for (const char16_t* prefix : {u"BG_BTN_", u"BTN_SELECTED_", u"HOST_"})
        for (int n = 1; n <= 5; ++n)
            CreateAnimatedEntity(layout->GetEntity(Numbered(prefix, n)), rect, kJoinListScreen);
}

void MultiplayerLayoutLayer::CreateAnimationsLobby(const zo::BaseRectangle<float>& rect)
{
    const auto layout = GetLayout(kLobbyScreen);
    if (!layout)
        return;
    AddBottomRightPageButton(kLobbyButtons, u"BTN_RANDOM", rect, kLobbyScreen);
    AddBottomRightPageButton(kLobbyButtons, u"BTN_OK", rect, kLobbyScreen);
    for (const char16_t* name : {u"TXT_STATUS", u"TXT_PLAYERS", u"TXT_CONNECTION", u"UI_MULTIPLAYER_HOST_PLAYER1",
                                 u"UI_MULTIPLAYER_HOST_PLAYER2"})
        CreateAnimatedEntity(layout->GetEntity(name), rect, kLobbyScreen);
    CloneBackgrounds(layout, 3);
    for (const char16_t* prefix : {u"BG_BTN_", u"UI_BUTTON_LEFT_RIGHT_"})
        for (int n = 1; n <= 3; ++n)
            CreateAnimatedEntity(layout->GetEntity(Numbered(prefix, n)), rect, kLobbyScreen);
}

void MultiplayerLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    switch (mCurrentScreenId)
    {
    case kHostJoinScreen:
        // The common delay argument is shorter here than the 0.2 of the other two pages.
        InitializeCommonAnimations(true, mScreenState, 0.05f);
        InitAnimationsHostJoin();
        break;
    case kJoinListScreen:
        InitializeCommonAnimations(true, mScreenState, 0.2f);
        InitAnimationsJoinList();
        break;
    case kLobbyScreen:
        InitializeCommonAnimations(true, mScreenState, 0.2f);
        InitAnimationsLobby();
        break;
    default: break;
    }
}

namespace {

// What a page's entities share while it moves: t is the kind of movement, f the fade, and e the
// delay given to texts that fade in place.
struct PageMotion
{
    TransitionType t = TransitionType::None;
    int32_t f = 0;
    float e = 0.0f;
};

PageMotion Motion(ScreenState state)
{
    if (state == ScreenState::TransitionIn)
        return {TransitionType::InFromLeft, kTransitionFadeIn, 0.1f};
    if (state == ScreenState::TransitionOut)
        return {TransitionType::OutToLeft, kTransitionFadeOut, 0.0f};
    // In any other state the defaults stand: no movement, no fade and no delay.
    return {};
}

} // namespace

void MultiplayerLayoutLayer::InitAnimationsHostJoin()
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const PageMotion m = Motion(mScreenState);
    const float d = mCommonDelay;
    AnimateEntity(layout->GetEntity(u"BTN_HOST"), m.t, m.f, d, 0.0f);
    AnimateEntity(layout->GetEntity(u"BG_BTN_1"), m.t, m.f, d, 0.0f);
    // The join button and its background start 0.05 after the host pair. An entity and its
    // background need the same delay, or they would drift apart.
    AnimateEntity(layout->GetEntity(u"BTN_JOIN"), m.t, m.f, d + 0.05f, 0.0f);
    AnimateEntity(layout->GetEntity(u"BG_BTN_2"), m.t, m.f, d + 0.05f, 0.0f);
    // The notice does not move. It fades in place with its own delay, 0.1 on the way in and 0 on
    // the way out.
    AnimateEntity(layout->GetEntity(u"TEXT_NOTIFICATION"), TransitionType::None, m.f, m.e, 0.0f);
}

void MultiplayerLayoutLayer::InitAnimationsJoinList()
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const PageMotion m = Motion(mScreenState);
    const float d = mCommonDelay;
    AnimateEntity(layout->GetEntity(u"TXT_SELECT_OPPONENT"), TransitionType::None, m.f, m.e, 0.0f);
    for (int n = 1; n <= 5; ++n)
    {
        const float delay = d + 0.05f * float(n - 1);
        AnimateEntity(layout->GetEntity(Numbered(u"BG_BTN_", n)), m.t, m.f, delay, 0.0f);
    }
    // BTN_SELECTED_5 gets d + 0.05 * 4, that is d + 0.2. The loop below gives HOST_1 the same,
    // since 5 - 1 is 4 steps, so text and highlight move as one.
    for (int n = 1; n <= 5; ++n)
        AnimateEntity(layout->GetEntity(Numbered(u"BTN_SELECTED_", n)), m.t, m.f, d + 0.05f * float(n - 1), 0.0f);
    // A row's text moves with its highlight: "HOST_1" pairs with "BTN_SELECTED_5".
    for (int n = 1; n <= 5; ++n)
        AnimateEntity(layout->GetEntity(Numbered(u"HOST_", n)), m.t, m.f, d + 0.05f * float(5 - n), 0.0f);
    // No game is chosen when the list comes in, so the button starts hidden and appears through
    // OnGameSelected.
    TransitionOKButton(false);
}

void MultiplayerLayoutLayer::InitAnimationsLobby()
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const PageMotion m = Motion(mScreenState);
    const float d = mCommonDelay;
    for (const char16_t* name : {u"TXT_STATUS", u"TXT_PLAYERS", u"TXT_CONNECTION"})
        AnimateEntity(layout->GetEntity(name), TransitionType::None, m.f, m.e, 0.0f);
    const bool in = mScreenState == ScreenState::TransitionIn;
    const bool out = mScreenState == ScreenState::TransitionOut;
    // On the way in the player rows start 0.2 after d, later than the last selector at d + 0.1. On
    // the way out they leave without that extra wait.
    const float rowDelay = in ? d + 0.2f : d;
    // The two player rows move on opposite sides: the first by the left edge, the second by the
    // right.
    AnimateEntity(layout->GetEntity(u"UI_MULTIPLAYER_HOST_PLAYER1"),
                  in ? TransitionType::InFromLeft : out ? TransitionType::OutToLeft : TransitionType::None, m.f,
                  rowDelay, 0.0f);
    AnimateEntity(layout->GetEntity(u"UI_MULTIPLAYER_HOST_PLAYER2"),
                  in ? TransitionType::InFromRight : out ? TransitionType::OutToRight : TransitionType::None, m.f,
                  rowDelay, 0.0f);
    for (int n = 1; n <= 3; ++n)
    {
        const float delay = d + 0.05f * float(n - 1);
        AnimateEntity(layout->GetEntity(Numbered(u"BG_BTN_", n)), m.t, m.f, delay, 0.0f);
        AnimateEntity(layout->GetEntity(Numbered(u"UI_BUTTON_LEFT_RIGHT_", n)), m.t, m.f, delay, 0.0f);
    }
    // A lobby that is already ready, for example after a dialog, comes back in with its button.
    // Otherwise UpdatePeerInfo shows it later.
    TransitionOKButton(IsLobbyReady());
}

} // namespace ui
} // namespace velmor
