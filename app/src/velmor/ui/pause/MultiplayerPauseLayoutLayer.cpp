/*
 * Runs the pause screen of a two-player race: it freezes the race, shows both players' link status
 * and a radial menu, and lets the race go on once the two sides have agreed. Resuming goes through
 * a ready exchange: ReadyUp reports numbered states to OnReadyStateChanged, state 3 starts the
 * synchronisation, and its success removes the screen. Disconnects and errors withdraw that
 * exchange and open a dialog whose answer is to quit. The steps share m_LastDialog, m_CloseDialog
 * and the base class's pending transition, so the order in which these are set matters. The
 * session's callbacks are bound when the layer is inserted, not in the constructor.
 */
#include "velmor/ui/pause/MultiplayerPauseLayoutLayer.h"
#include "velmor/ui/pause/PauseCommon.h"

#include "general/ui/FadeLayer.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/Options.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/OpponentInfoBox.h"
#include "velmor/ui/OpponentRecordInfo.h"
#include "velmor/ui/RadialMenu.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/LayerStack.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

namespace velmor {
namespace ui {

namespace {

using pausecommon::FadeCategory;
using pausecommon::kCinematic;
using pausecommon::kInGame;
using pausecommon::kPlayEntities;
using pausecommon::RadialButtonLayout;

constexpr const char16_t* kPanel = u"HUD_PAUSE_MULTIPLAYER";

// The function-local static is built on first use, so the ender can be set before any pause screen
// exists. It starts empty, which is why OnQuitConfirmed tests it before the call.
std::function<void()>& SessionEnder()
{
    static std::function<void()> ender;
    return ender;
}

// Falls back to the id itself when there is no text manager, so callers get something to show and
// need no check.
zo::String Text(const zo::String& id)
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    return texts ? texts->GetString(id) : id;
}

// Gives null both when the name is missing and when the entity is of another type. The layout
// itself must not be null.
template <class Entity>
std::shared_ptr<Entity> Find(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
{
    return std::dynamic_pointer_cast<Entity>(layout->GetEntity(name));
}

} // namespace

void MultiplayerPauseLayoutLayer::RegisterScreen()
{
    LayoutLayerFactory::GetInstance()->SetScreenMaker(
        kScreenId, [](int32_t screenId) { return std::make_shared<MultiplayerPauseLayoutLayer>(screenId); });
}

void MultiplayerPauseLayoutLayer::SetSessionEnder(std::function<void()> ender)
{
    SessionEnder() = std::move(ender);
}

// ---- players' panel -------------------------------------------------------------------------

MultiplayerPauseLayoutLayer::InfoPanel::InfoPanel(const std::shared_ptr<zo::layout::SubLayout>& subLayout)
{
    // Without the sub-layout or its layout both boxes stay null, which RefreshInfoPanel and the
    // two getters allow for.
    if (!subLayout)
        return;
    // Cloned before the entities are looked up: the boxes must hold the entities of the panel's
    // own copy, as m_Layout is read from the sub-layout afterwards.
    subLayout->CloneReferencedLayout();
    m_Layout = subLayout->referencedLayout;
    if (!m_Layout)
        return;
    using zo::layout::AbstractColoredEntity;
    using zo::layout::AbstractText;
    m_HostInfo = OpponentInfoBox::Create(
        Find<AbstractText>(m_Layout, u"HOST"), Find<AbstractColoredEntity>(m_Layout, u"HOST_STATUS"),
        Find<AbstractColoredEntity>(m_Layout, u"HOST_STATUS_BAD"), Find<AbstractColoredEntity>(m_Layout, u"HOST_CONNECTION"),
        Find<AbstractColoredEntity>(m_Layout, u"HOST_CONNECTION_BAD"));
    m_ClientInfo = OpponentInfoBox::Create(
        Find<AbstractText>(m_Layout, u"CLIENT"), Find<AbstractColoredEntity>(m_Layout, u"CLIENT_STATUS"),
        Find<AbstractColoredEntity>(m_Layout, u"CLIENT_STATUS_BAD"),
        Find<AbstractColoredEntity>(m_Layout, u"CLIENT_CONNECTION"),
        Find<AbstractColoredEntity>(m_Layout, u"CLIENT_CONNECTION_BAD"));
}

// The boxes go before the layout whose entities they were created with.
MultiplayerPauseLayoutLayer::InfoPanel::~InfoPanel()
{
    m_HostInfo.reset();
    m_ClientInfo.reset();
    m_Layout.reset();
}

// The pointer is borrowed from the panel and dies with it, for instance in OnQuitConfirmed, so
// callers should ask again instead of keeping it. Null means no panel or no box.
OpponentInfoBox* MultiplayerPauseLayoutLayer::GetHostInfo() const
{
    return m_InfoPanel ? m_InfoPanel->m_HostInfo.get() : nullptr;
}

OpponentInfoBox* MultiplayerPauseLayoutLayer::GetClientInfo() const
{
    return m_InfoPanel ? m_InfoPanel->m_ClientInfo.get() : nullptr;
}

// Rewrites both boxes from the session's current records and links. Without a panel or session
// data the boxes keep what they last showed.
void MultiplayerPauseLayoutLayer::RefreshInfoPanel()
{
    if (!m_InfoPanel || !Session())
        return;
    multiplayer::VLMSessionData* session = Session()->GetSessionData();
    if (!session)
        return;
    const auto fill = [this](const std::shared_ptr<OpponentInfoBox>& box, const multiplayer::Opponent& record,
                             bool host) {
        if (!box)
            return;
        const multiplayer::VLMMultiplayer::PlayerLink link = Session()->GetPlayerLink(host);
        OpponentInfo info = OpponentInfoOfRecord(record, link.displayName);
        // One flag of the link drives both fields: a link that is not ready makes the whole entry
        // invalid as well as the peer unready, while hasPeer stays true.
        info.valid = link.ready;
        info.hasPeer = true;
        info.peerReady = link.ready;
        info.peerLiveness = link.linkStatus;
        box->Update(info);
    };
    fill(m_InfoPanel->m_HostInfo, session->GetHostOpponentData(), true);
    fill(m_InfoPanel->m_ClientInfo, session->GetClientOpponentData(), false);
}

// ---- construction and the pause itself ------------------------------------------------------

MultiplayerPauseLayoutLayer::MultiplayerPauseLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), m_Multiplayer(multiplayer::VLMMultiplayer::GetInstance())
{
    // Frozen already at construction, before the layer is on the stack. The way back is in
    // OnRemovedTransition, which lifts the race layer's pause.
    PauseGame(true);
    // Until the screen is on the stack and binds its own callbacks, what the session reports is
    // remembered and handed over then.
    if (multiplayer::SessionHelper* helper = Helper())
        helper->ClearCallbacks();
}

MultiplayerPauseLayoutLayer::~MultiplayerPauseLayoutLayer()
{
    m_InfoPanel.reset();
    m_Multiplayer = nullptr;
    m_RadialMenu.reset();
}

// The kept pointer counts only while it is still the current instance. Once the facade is gone or
// replaced, or OnQuitConfirmed has cleared the pointer, this gives null and the session calls
// guarded by it are skipped, so use this and not m_Multiplayer directly.
multiplayer::VLMMultiplayer* MultiplayerPauseLayoutLayer::Session() const
{
    return m_Multiplayer && m_Multiplayer == multiplayer::VLMMultiplayer::GetInstance() ? m_Multiplayer : nullptr;
}

multiplayer::SessionHelper* MultiplayerPauseLayoutLayer::Helper() const
{
    return Session() ? Session()->GetSessionHelper() : nullptr;
}

void MultiplayerPauseLayoutLayer::PauseGame(bool paused)
{
    pausecommon::FreezeRace(paused);
}

void MultiplayerPauseLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    if (const auto layout = GetCurrentLayout())
        AddButton(new LayoutButton(layout, u"HLP_PAUSE", [this] { return OnResumePressed(); },
                                   sound::SoundLoader::GetUISoundBack()));
    if (const auto buttons = RadialButtonLayout())
    {
        // Each row ties an icon to its handler and press sound. An icon missing from the layout
        // just gets no button.
        const struct
        {
            const char16_t* icon;
            bool (MultiplayerPauseLayoutLayer::*action)();
            const char16_t* sound;
        } rows[] = {{u"ICON_OPTIONS", &MultiplayerPauseLayoutLayer::OnOptionsPressed, u""},
                    {u"ICON_HELP", &MultiplayerPauseLayoutLayer::OnHelpPressed, u""},
                    {u"ICON_QUIT", &MultiplayerPauseLayoutLayer::OnQuitPressed, u"ui/generic/popup"}};
        for (const auto& row : rows)
        {
            // Copied out of the row because the lambda outlives the local table; it must not refer
            // back to it.
            const auto action = row.action;
            if (const auto icon = buttons->GetEntity(row.icon))
                AddButton(new LayoutButton(icon, [this, action] { return (this->*action)(); }, row.sound));
        }
    }
    // The radial menu is made only with a session, since its tint depends on the local player's
    // side. Without one m_RadialMenu stays null, hence the null checks wherever it is used.
    // Missing session data counts as racer.
    if (Session())
    {
        const LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
        multiplayer::VLMSessionData* session = Session()->GetSessionData();
        const bool cop = session && session->GetLocalOpponentData().isCop;
        CreateRadialMenu(cop ? factory.GetCopUIEntityColour() : factory.GetRacerUIEntityColour());
    }
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    layout->SetEntityVisible(kPanel, true);
    m_InfoPanel = std::make_unique<InfoPanel>(layout->GetSubLayout(kPanel));
}

void MultiplayerPauseLayoutLayer::CreateRadialMenu(const zo::Color& tint)
{
    if (!RadialButtonLayout())
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: two-player pause screen without its radial menu\n";
        return;
    }
    // The order of the items fixes their indices: options 0, quit 1, help 2. The front index set
    // below relies on it, so a reordering here must change that number too.
    const auto buttons = RadialButtonLayout();
    const auto select = sound::SoundLoader::GetUISoundSelect();
    korvstl::vector<RadialMenuItem> items;
    items.emplace_back(buttons->GetColoredEntity(u"ICON_OPTIONS"), u"UI_OPTIONS", select);
    items.emplace_back(buttons->GetColoredEntity(u"ICON_QUIT"), u"UI_QUIT", select);
    items.emplace_back(buttons->GetColoredEntity(u"ICON_HELP"), u"UI_HELP", select);
    m_RadialMenu = std::make_shared<RadialMenu>(u"UI_RADIAL_MENU", GetCurrentTexturePackList(), items, tint);
    // Back from help, Help faces the player.
    if (LayoutLayerFactory::GetInstance()->mPreviousScreen == kHelpScreen)
        m_RadialMenu->SetFrontIndex(2);
}

// Runs when the layer is inserted and picks one of three ways: the notice of an ended session, the
// normal pause during the race, or the ready exchange at the start gate. Binding the callbacks
// comes first because it may open a failure dialog on the spot, which the checks below read from
// m_LastDialog.
void MultiplayerPauseLayoutLayer::PauseMultiplayer()
{
    SetupSessionHelper();
    if (!Session())
        return;
    // The session's end, kept while nothing listened (the race loading, the race's own
    // binding), was just told by the callbacks above; a session that ended before this screen
    // came without being kept is told here. Either way no exchange starts: the player's only
    // way on is the dialog and the quit.
    const bool told = m_LastDialog == Dialog::Disconnected || m_LastDialog == Dialog::Error;
    if (!Session()->IsConnected())
    {
        if (!told)
            OnDisconnected();
        return;
    }
    if (told)
        return;
    const int32_t state = Session()->GetState();
    if (state == multiplayer::VLMMultiplayer::kStateRacing)
    {
        Session()->PauseMultiplayer();
        return;
    }
    if (state != multiplayer::VLMMultiplayer::kStateStartGate || Session()->IsStartReady())
        return;
    // The start gate: no menu, straight to the waiting dialog.
    mScreenState = ScreenState::Idle;
    UncoverTheRace();
    // ReadyUp may report state 1 before it returns, which leaves the waiting dialog pending. The
    // transition is then run by hand here, so that the dialog comes up without the menu coming in
    // first.
    Session()->ReadyUp([this](int32_t readyState) { OnReadyStateChanged(readyState); }, kProceedDelayMs);
    if (mPendingTransition == ScreenTransition::Dialog)
        ScreenTransition();
    // Set after ReadyUp on purpose: state 1 reads this flag to decide whether the wait can be
    // cancelled. A first wait at the gate, reported from within ReadyUp, therefore has no decline;
    // set earlier, the flag would give it one.
    Session()->SetStartReady(true);
}

void MultiplayerPauseLayoutLayer::UncoverTheRace()
{
    // The loading screen's fade swapped the race in at full cover and uncovers it as it steps;
    // the waiting dialog holds every layer below it, the fade too, so the wait stood over the
    // fade's black. Uncovered now, the race at its start gate stands behind the wait; the fade
    // leaves the stack once the layers below step again.
    zo::LayerStack* stack = GetStack();
    if (!stack)
        return;
    for (const auto& layer : stack->GetLayers())
        if (auto* fade = dynamic_cast<general::ui::FadeLayer*>(layer.get());
            fade && fade->m_State == general::ui::FadeLayer::FadingIn)
            fade->m_Alpha = 0.0f;
}

// Inserting the layer is what starts the pause. The menu gets input only while the screen is fully
// in and its selection is not animating, so a tap during a transition neither selects nor resumes.
bool MultiplayerPauseLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    if (event.GetId() == zo::LayerInsertEvent::kId)
    {
        PauseMultiplayer();
        return true;
    }
    if (mScreenState == ScreenState::Active && m_RadialMenu && !m_RadialMenu->mSelectionAnimating &&
        mCurrentScreenId == kScreenId)
    {
        // A tap anywhere the menu does not take resumes.
        if (!m_RadialMenu->OnEvent(event) && event.GetId() == zo::PointerReleaseEvent::kId)
            OnResumePressed();
    }
    // Nothing below the pause gets input.
    return true;
}

// Drives the synchronisation step by step, so it must keep running while that lasts. A race
// decided meanwhile is looked at first, before the session is stepped.
bool MultiplayerPauseLayoutLayer::OnLayoutUpdate(const zo::Timestep& step)
{
    LeaveForTheResults();
    if (Session())
    {
        Session()->SynchroniseUpdate(step);
        // Fetched after the synchronisation step, whose callbacks may have changed the session.
        multiplayer::SessionHelper* helper = Helper();
        if (helper && helper->UpdateDisconnectionStatus(step))
            OnDisconnected();
    }
    // Nothing below the pause updates.
    return true;
}

void MultiplayerPauseLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    LayoutLayer::OnDraw(graphics);
    // Drawn after the base class, so the menu lies over the layout. The Idle state, which the
    // start gate uses, shows no menu behind the waiting dialog.
    if (IsVisible() && mScreenState != ScreenState::Idle && mScreenState != ScreenState::Closed && m_RadialMenu)
        m_RadialMenu->Draw(graphics);
}

void MultiplayerPauseLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (m_RadialMenu)
        m_RadialMenu->InitTransitionIn();
    // The layer also shows other screens than the pause itself; the title and the panel concern
    // just this one.
    if (mCurrentScreenId == kScreenId)
    {
        UpdateTitle(u"UI_PAUSED");
        RefreshInfoPanel();
    }
}

void MultiplayerPauseLayoutLayer::OnFinishedTransitionIn()
{
    LayoutLayer::OnFinishedTransitionIn();
    if (Session())
        Session()->PauseMultiplayer();
}

// Sends the menu out together with the layout, as OnTransitionIn brings it in.
void MultiplayerPauseLayoutLayer::OnTransitionOut()
{
    LayoutLayer::OnTransitionOut();
    if (m_RadialMenu)
        m_RadialMenu->InitTransitionOut();
}

// Registers the play entities and the panel for animation; InitializeAnimations then gives the
// same entities their movement, so a new entity belongs in both.
void MultiplayerPauseLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    for (const char16_t* name : kPlayEntities)
        CreateAnimatedEntity(layout->GetEntity(name), ScreenContext::GetScreenRect(), kScreenId);
    CreateAnimatedEntity(layout->GetEntity(kPanel), ScreenContext::GetScreenRect(), kScreenId);
}

void MultiplayerPauseLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.0f);
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    // The direction follows the screen state. Coming in, the play entities fade in where they
    // stand while the panel slides in from the right and fades too; going out, both are reversed.
    // In any other state the flags are 0 and the type is None, so nothing moves.
    const bool in = mScreenState == ScreenState::TransitionIn;
    const bool out = mScreenState == ScreenState::TransitionOut;
    const int32_t flags = in ? kTransitionFadeIn : out ? kTransitionFadeOut : 0;
    for (const char16_t* name : kPlayEntities)
        AnimateEntity(layout->GetEntity(name), TransitionType::None, flags, 0.0f, 0.0f);
    const TransitionType slide = in ? TransitionType::InFromRight : out ? TransitionType::OutToRight
                                                                             : TransitionType::None;
    AnimateEntity(layout->GetEntity(kPanel), slide, flags, 0.0f, 0.0f);
}

void MultiplayerPauseLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    if (!m_RadialMenu)
        return;
    // The play button glows in step with the menu. The alpha is read before the menu's update, so
    // it is the value of the previous step, and the cast drops its fraction.
    if (const auto layout = GetCurrentLayout())
        layout->SetColoredEntityAlpha(u"BTN_PLAY", uint8_t(m_RadialMenu->GetGlowAlpha()));
    m_RadialMenu->Update(step);
}

// Hands the race back once the screen has gone: remembered reports are dropped, the session state
// moves on, and then the race and its sound resume.
void MultiplayerPauseLayoutLayer::OnRemovedTransition()
{
    if (multiplayer::SessionHelper* helper = Helper())
        // Among them the synchronisation failure the pause itself caused.
        helper->ClearRemembered();
    if (Session())
    {
        // Leaving the start gate is what puts the session into the racing state. If it was racing
        // already, the session helper is set back for the next pause instead.
        const int32_t state = Session()->GetState();
        if (state == multiplayer::VLMMultiplayer::kStateStartGate)
            Session()->SetState(multiplayer::VLMMultiplayer::kStateRacing);
        else if (state == multiplayer::VLMMultiplayer::kStateRacing)
            Session()->SetSessionHelperToPause();
        // Finished: the post-race dialogs hold the session's callbacks now.
    }
    // Done while the race is still held, before its pause is lifted.
    pausecommon::RealignAccelerator();
    if (layers::RaceLayer* race = layers::RaceLayer::GetCurrent())
        race->SetPaused(false);
    FadeCategory(kInGame, 1.0f);
    FadeCategory(kCinematic, kCinematicVolume);
}

// ---- menu -----------------------------------------------------------------------------------

bool MultiplayerPauseLayoutLayer::OnOptionsPressed()
{
    // The helper is switched before this screen starts to leave. Without a session the change of
    // screen still happens.
    if (Session())
        Session()->SetSessionHelperToRecord();
    TransitionToScreen(kOptionsScreen);
    return true;
}

bool MultiplayerPauseLayoutLayer::OnHelpPressed()
{
    if (Session())
        Session()->SetSessionHelperToRecord();
    TransitionToScreen(kHelpScreen);
    return true;
}

bool MultiplayerPauseLayoutLayer::OnQuitPressed()
{
    // The last argument leaves out the update callback, so m_CloseDialog does not take this prompt
    // down. As it also holds the layers below, a race decided meanwhile is noticed by
    // OnLayoutUpdate after the player has dismissed it.
    OpenDialog(Dialog::QuitPrompt, Text(u"UI_QUIT_RACE_PROMPT_ALT2"), true, [this] { OnQuitConfirmed(); },
               [this] { OnDismissDialog(); }, false);
    return true;
}

// ---- the ready exchange and the synchronisation ---------------------------------------------

void MultiplayerPauseLayoutLayer::OpenDialog(Dialog kind, const zo::String& text, bool blocksBelow,
                                             std::function<void()> confirm, std::function<void()> decline,
                                             bool closedByUpdate)
{
    // Null callbacks are not assigned, so the options keep their own defaults for them.
    auto options = std::make_shared<DialogOptions>(text, blocksBelow);
    if (confirm)
        options->mConfirmCallback = std::move(confirm);
    if (decline)
        options->mDeclineCallback = std::move(decline);
    // Such a dialog asks OnUpdateDialog whether to close, which makes m_CloseDialog the way to
    // take it down from outside.
    if (closedByUpdate)
        options->mUpdateCallback = [this](const zo::Timestep&) { return OnUpdateDialog(); };
    // Recorded before the transition and not cleared when the dialog closes: it names the last
    // dialog asked for, not one that is necessarily showing.
    m_LastDialog = kind;
    TransitionToDialog(options);
}

// Callers must expect a dialog to be open already when this returns, because a remembered
// disconnect or error runs its handler from inside the setter.
void MultiplayerPauseLayoutLayer::SetupSessionHelper()
{
    multiplayer::SessionHelper* helper = Helper();
    if (!helper)
        return;
    // Each setter hands over at once what was remembered meanwhile.
    helper->SetDisconnectedCallback([this] { OnDisconnected(); });
    helper->SetErrorCallback([this] { OnMultiplayerError(); });
    helper->SetPeerLostCallback([this] { OnPeerLost(); });
    helper->mPeerStatusCallback = [this] { OnPeerStatusChanged(); };
}

// Does not close the screen by itself while the race is undecided: it starts the ready exchange,
// and the screen leaves after the synchronisation. Without a connected, healthy session it returns
// false and nothing starts.
bool MultiplayerPauseLayoutLayer::OnResumePressed()
{
    if (Session() && Session()->HasRaceResult())
    {
        // The race is decided: nothing to agree on.
        TransitionAndRemove();
        return true;
    }
    if (!Session() || !Session()->IsConnected() || !Session()->AreRemoteLinksHealthy())
        return false;
    Session()->ReadyUp([this](int32_t readyState) { OnReadyStateChanged(readyState); }, kProceedDelayMs);
    return true;
}

// State 0 ends the wait, 1 opens the waiting dialog, 2 means that the wait can no longer be
// cancelled, and 3 that the exchange is done. Other values are ignored.
void MultiplayerPauseLayoutLayer::OnReadyStateChanged(int32_t readyState)
{
    switch (readyState)
    {
    case 0: m_CloseDialog = true; break;
    case 1:
    {
        // Cancelling is allowed in a running race, or at the gate once the start-ready flag is
        // set. The dialog gets a decline callback just in these cases.
        m_WaitCancellable = Session() && (Session()->GetState() == multiplayer::VLMMultiplayer::kStateRacing ||
                                              Session()->IsStartReady());
        zo::String name = Session() ? Session()->GetOpponentName() : zo::String();
        if (name.empty())
            name = Text(u"MULTI_PLAYER");
        const zo::String text = zo::Format(zo::FormatOptions::Default, Text(u"MULTI_WAITING"), name);
        std::function<void()> decline;
        if (m_WaitCancellable)
            decline = [this] { OnReadyCancelled(false); };
        OpenDialog(Dialog::Waiting, text, true, nullptr, std::move(decline), true);
        break;
    }
    case 2: m_WaitCancellable = false; break;
    case 3:
        // The exchange is closed before the synchronisation starts.
        if (Session())
            Session()->ReadyFinished();
        StartSynchronising();
        break;
    default: break;
    }
}

// The flag is tested again at the press, not just when the dialog was built: state 2 may have
// cleared it while the dialog was still up. With force the withdrawal happens regardless.
void MultiplayerPauseLayoutLayer::OnReadyCancelled(bool force)
{
    if (!Session() || !(force || m_WaitCancellable))
        return;
    WithdrawExchange();
}

// Takes back both halves, the ready state and the synchronisation, so callers need not know how
// far the exchange had come.
void MultiplayerPauseLayoutLayer::WithdrawExchange()
{
    if (!Session())
        return;
    Session()->UnreadyUp();
    Session()->SynchroniseStop();
}

void MultiplayerPauseLayoutLayer::StartSynchronising()
{
    // Takes down the waiting dialog; ReturnFromDialog clears the flag again, or the synchronising
    // dialog would close at its first update.
    if (DialogShows())
        m_CloseDialog = true;
    // This dialog must not hold the layers below: the synchronisation is stepped from
    // OnLayoutUpdate, which does not run under a dialog that does. With true here the two would
    // wait for each other.
    OpenDialog(Dialog::Synchronising, Text(u"MULTI_SYNCHRONISING"), false, nullptr, nullptr, true);
    if (multiplayer::SessionHelper* helper = Helper())
        // Single attempts that fail are only remembered.
        helper->SetSyncFailedCallback(nullptr);
    if (Session())
        Session()->Synchronise([this] { EndSynchronising(); }, [this] { SyncFailed(); });
}

void MultiplayerPauseLayoutLayer::EndSynchronising()
{
    // A failure before the screen has gone keeps it up.
    if (multiplayer::SessionHelper* helper = Helper())
        helper->SetSyncFailedCallback([this] { OnPeerLost(); });
    // Closes a dialog already on screen; the call below handles one that is still waiting to come
    // in. The removal is requested last, so that dropping the dialog cannot cancel it.
    m_CloseDialog = true;
    DropUnshownSynchronisingDialog();
    TransitionAndRemove();
}

// Unlike a success this requests no removal, so the player is back at the pause menu and can
// resume again.
void MultiplayerPauseLayoutLayer::SyncFailed()
{
    m_CloseDialog = true;
    DropUnshownSynchronisingDialog();
}

void MultiplayerPauseLayoutLayer::DropUnshownSynchronisingDialog()
{
    // The synchronisation can end before its dialog has come in (the attempt finished in the
    // frames that took the waiting dialog down, as after a stall of this device): that dialog
    // is not shown then, or it would stand with nothing left to close it.
    if (m_LastDialog != Dialog::Synchronising || !mDialogOptions)
        return;
    mDialogOptions.reset();
    // Just a pending dialog is cancelled; another transition requested meanwhile stays.
    if (mPendingTransition == ui::ScreenTransition::Dialog)
        mPendingTransition = ui::ScreenTransition::None;
}

// ---- failures -------------------------------------------------------------------------------

bool MultiplayerPauseLayoutLayer::OnUpdateDialog()
{
    // Under a dialog that holds the race this screen does not update: a race decided meanwhile
    // is seen here.
    LeaveForTheResults();
    return m_CloseDialog;
}

// Called from OnLayoutUpdate and from OnUpdateDialog, so it is reached whether or not a dialog
// holds this screen. m_LeavingForResults keeps the second of these calls, and those of later
// frames, from starting the removal again.
void MultiplayerPauseLayoutLayer::LeaveForTheResults()
{
    // Once, and not over the notice of the session's end, which the player answers.
    if (!Session() || Session()->GetState() != multiplayer::VLMMultiplayer::kStateFinished || m_LeavingForResults ||
        m_LastDialog == Dialog::Disconnected || m_LastDialog == Dialog::Error || mScreenState == ScreenState::Closed)
        return;
    m_LeavingForResults = true;
    // This screen's exchange ends here: the rematch's is the post-race dialogs'.
    Session()->ReadyFinished();
    if (DialogShows())
        m_CloseDialog = true;
    TransitionAndRemove();
}

// Puts the screen back to the plain pause menu: the exchange is withdrawn, an open dialog closed
// and the panel refreshed. It is also the handler for a synchronisation that fails after
// EndSynchronising.
void MultiplayerPauseLayoutLayer::OnPeerLost()
{
    WithdrawExchange();
    if (DialogShows())
        m_CloseDialog = true;
    // A removal after a successful synchronisation becomes a return to the pause menu.
    if (mPendingTransition == ScreenTransition::Remove)
    {
        // For example, the synchronisation succeeds and the removal is pending, then the peer
        // drops: Remove becomes Screen with this screen as its target, and the race stays paused.
        mPendingTransition = ScreenTransition::Screen;
        mTargetScreenId = kScreenId;
    }
    RefreshInfoPanel();
}

void MultiplayerPauseLayoutLayer::OnPeerStatusChanged()
{
    RefreshInfoPanel();
}

// A dialog requested while the screen is still coming in would wait for that to finish. Setting
// Idle cuts the entry short and runs the pending transition at once; in any other state this does
// nothing.
void MultiplayerPauseLayoutLayer::ShowDialogNow()
{
    if (mScreenState == ScreenState::TransitionIn && mPendingTransition == ScreenTransition::Dialog)
    {
        mScreenState = ScreenState::Idle;
        ScreenTransition();
    }
}

void MultiplayerPauseLayoutLayer::OpenFailureDialog(Dialog kind, const zo::String& text)
{
    // Withdrawn first, so that no ready or synchronisation step goes on behind the notice.
    WithdrawExchange();
    if (DialogShows())
        m_CloseDialog = true;
    // There is no decline callback and no closing by update: confirming leads to OnQuitConfirmed.
    // The kind stored here also keeps LeaveForTheResults and PauseMultiplayer from acting over the
    // notice.
    OpenDialog(kind, text, true, [this] { OnQuitConfirmed(); }, nullptr, false);
    ShowDialogNow();
}

void MultiplayerPauseLayoutLayer::OnDisconnected()
{
    // Reached from the helper's callback, from OnLayoutUpdate and from PauseMultiplayer. An
    // unknown opponent is shown under the generic text, and without a session the plain disconnect
    // message is used.
    zo::String name = Session() ? Session()->GetOpponentName() : zo::String();
    if (name.empty())
        name = Text(u"MULTI_PLAYER");
    const zo::String key = Session() ? Session()->GetDisconnectMessageKey() : zo::String(u"MULTI_DISCONNECTED");
    OpenFailureDialog(Dialog::Disconnected, zo::Format(zo::FormatOptions::Default, Text(key), name));
}

void MultiplayerPauseLayoutLayer::OnMultiplayerError()
{
    OpenFailureDialog(Dialog::Error, Text(u"MULTI_ERROR"));
}

void MultiplayerPauseLayoutLayer::ReturnFromDialog()
{
    // The close request is used up with the dialog it was meant for. Left set, it would close the
    // next dialog that asks OnUpdateDialog.
    m_CloseDialog = false;
    LayoutLayer::ReturnFromDialog();
}

// Leaves the race for the front end, both after the player's own quit and after a failure notice.
void MultiplayerPauseLayoutLayer::OnQuitConfirmed()
{
    track::SpecialObjectManager::Get().Clear();
    if (gamedata::Achievements* achievements = FrontEnd::Achievements())
        achievements->Reset();
    // Dropping the facade ends the session; the opponent sees it end.
    m_Multiplayer = nullptr;
    // Released before the ender runs, so the panel does not outlast the session it describes.
    m_InfoPanel.reset();
    if (SessionEnder())
        SessionEnder()();
    CareerStatsLayoutLayer::LoadFrontEnd(kEntryMultiplayer);
    FadeCategory(kCinematic, kCinematicVolume);
    // In the Closed state the menu is no longer drawn and LeaveForTheResults does nothing.
    TransitionToScreenState(int32_t(ScreenState::Closed));
}

} // namespace ui
} // namespace velmor
