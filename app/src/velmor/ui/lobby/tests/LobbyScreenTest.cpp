#include "MenuTestSupport.h"
#include "ScriptedLobby.h"

#include "velmor/gamedata/MultiplayerEventsDescriptionComponent.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/DialogLayoutLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/lobby/MultiplayerLayoutLayer.h"
#include "zo/layout/MutableText.h"

#include <KorvStdC/Random.h>

#include <functional>

using namespace lobbytest;
using velmor::gamedata::kCareerCop;
using velmor::gamedata::kCareerRacer;

namespace {

class LobbyTest : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        ScreenContext::SetRandomSource([this] { return &random; });
        MultiplayerLayoutLayer::RegisterScreen();
        network.copCars = Description().GetCarDescriptions(kCareerCop);
        network.racerCars = Description().GetCarDescriptions(kCareerRacer);
        for (const auto& race : data->GetMultiplayerEventsDescription()->Events.descriptions)
            network.races.push_back(race);
        for (const auto& race : data->GetQuickRaceEventsDescription()->GetEvents())
            network.races.push_back(race);
        SetLobbyNetwork(&network);
        factory.ChangedToScreen(16);
    }
    void TearDown() override
    {
        stack.Clear();
        SetLobbyNetwork(nullptr);
        ScreenContext::SetRandomSource(nullptr);
        MenuTest::TearDown();
    }
    MultiplayerLayoutLayer* Screen() const
    {
        for (const auto& layer : stack.GetLayers())
            if (auto* screen = dynamic_cast<MultiplayerLayoutLayer*>(layer.get()))
                return screen;
        return nullptr;
    }
    DialogLayoutLayer* Dialog() const { return dynamic_cast<DialogLayoutLayer*>(Top()); }
    // Frames until a dialog is on top and active.
    DialogLayoutLayer* SettleDialog()
    {
        for (int i = 0; i < 200; ++i)
        {
            if (Dialog() && Dialog()->GetScreenState() == ScreenState::Active)
                return Dialog();
            Frame();
        }
        ADD_FAILURE() << "no dialog came";
        return nullptr;
    }
    std::string Text(int32_t page, const char16_t* entity) const
    {
        const auto layout = Screen()->GetLayout(page);
        const auto* text = dynamic_cast<zo::layout::MutableText*>(layout ? layout->GetTextEntity(entity).get() : nullptr);
        return text ? zo::StringToStdString(text->GetText()) : std::string("(none)");
    }
    // Host: page 40 with a joined peer whose request was accepted, the OK button shown.
    MultiplayerLayoutLayer* HostWithPeer()
    {
        Show(38);
        EXPECT_TRUE(Settle(38));
        Screen()->OnHostPressed();
        EXPECT_TRUE(Settle(40));
        network.lobby->pendingName = u"Rival";
        network.hosting->callbacks.request(u"Rival");
        DialogLayoutLayer* dialog = SettleDialog();
        EXPECT_TRUE(dialog && dialog->GetCurrentScreenId() == 53);
        if (dialog)
            dialog->OnConfirmPressed();
        EXPECT_TRUE(Settle(40));
        Run(1000);
        return Screen();
    }

    // Joiner: page 40 after choosing the one host found and being accepted by it.
    MultiplayerLayoutLayer* JoinedLobby()
    {
        network.hostsFound = {{u"Host", false}};
        Show(38);
        if (!Settle(38))
            return nullptr;
        Screen()->OnJoinPressed();
        if (!Settle(39))
            return nullptr;
        MultiplayerLayoutLayer* screen = Screen();
        screen->GetGameButtons()[0]->SetSelected(true);
        screen->OnGameSelected(0);
        Run(1000);
        if (!screen->OnOKPressed() || !SettleDialog())
            return nullptr;
        network.joining->callbacks.accepted();
        return Settle(40) ? Screen() : nullptr;
    }

    Korv::StdC::RandomLinearCongruential random{11};
    ScriptedNetwork network;
};

} // namespace

// A game without its two-device side shows no connection on page 38 and cannot host or join.
TEST_F(LobbyTest, WithoutASessionPage38OffersNothing)
{
    SetLobbyNetwork(nullptr);
    Show(38);
    ASSERT_TRUE(Settle(38));
    MultiplayerLayoutLayer* screen = Screen();
    EXPECT_EQ(Text(38, u"TEXT_NOTIFICATION"), "No connection available");
    EXPECT_FALSE(screen->GetHostButton()->IsEnabled());
    EXPECT_FALSE(screen->GetJoinButton()->IsEnabled());
    screen->OnHostPressed();
    Run(500);
    EXPECT_EQ(Top()->GetCurrentScreenId(), 38);
    EXPECT_FALSE(screen->GetFacade());
}

// The connection line follows the connection manager: busy empties it and disables both
// buttons; an idle manager shows the available type, rewritten only when it changes.
TEST_F(LobbyTest, TheConnectionLineFollowsTheNetwork)
{
    struct Step
    {
        bool idle;
        int32_t type;
        const char* text;
        bool enabled;
    } steps[] = {{true, LobbyNetwork::kWifi, "Connection: Wi-Fi", true},
                 {false, LobbyNetwork::kWifi, "", false},
                 {true, LobbyNetwork::kNone, "No connection available", false},
                 {true, LobbyNetwork::kBluetooth, "Connection: Bluetooth", true}};
    Show(38);
    ASSERT_TRUE(Settle(38));
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.text);
        network.idle = s.idle;
        network.connectionType = s.type;
        Frame();
        EXPECT_EQ(Text(38, u"TEXT_NOTIFICATION"), s.text);
        EXPECT_EQ(Screen()->GetHostButton()->IsEnabled(), s.enabled);
        EXPECT_EQ(Screen()->GetJoinButton()->IsEnabled(), s.enabled);
    }
    // Busy: no session can start, the page stays.
    network.idle = false;
    Screen()->OnJoinPressed();
    EXPECT_FALSE(Screen()->IsJoining());
    EXPECT_FALSE(Screen()->GetFacade());
}

// Busy hosts are not listed, so rows and hosts differ: each row joins the host it shows.
TEST_F(LobbyTest, JoinRowsMapToTheHostsTheyShow)
{
    struct Case
    {
        const char* name;
        std::vector<bool> busy; // per host found, in the network's order
        int row;
        int32_t host;
        std::vector<std::string> rows;
    } cases[] = {
        {"no busy hosts", {false, false, false}, 1, 1, {"H0", "H1", "H2"}},
        {"busy hosts ahead", {true, true, false, false}, 1, 3, {"H2", "H3"}},
        {"busy between", {false, true, false}, 1, 2, {"H0", "H2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        network.hostsFound.clear();
        for (size_t i = 0; i < c.busy.size(); ++i)
            network.hostsFound.push_back({zo::StringFromCString(("H" + std::to_string(i)).c_str()), c.busy[i]});
        Show(38);
        ASSERT_TRUE(Settle(38));
        Screen()->OnJoinPressed();
        ASSERT_TRUE(Settle(39));
        MultiplayerLayoutLayer* screen = Screen();
        std::vector<std::string> rows;
        for (const auto& row : screen->GetGameButtons())
            if (row->IsEnabled())
                rows.push_back(zo::StringToStdString(row->GetText()));
        EXPECT_EQ(rows, c.rows);
        screen->GetGameButtons()[size_t(c.row)]->SetSelected(true);
        screen->OnGameSelected(c.row);
        Run(1000);
        ASSERT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkShown);
        EXPECT_TRUE(screen->OnOKPressed());
        ASSERT_NE(network.joining, nullptr);
        EXPECT_EQ(network.joining->joinRequests, std::vector<int32_t>{c.host});
        DialogLayoutLayer* waiting = SettleDialog();
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->GetCurrentScreenId(), 55);
        stack.Clear();
        factory.ClearScreenStack();
        factory.ChangedToScreen(16);
    }
}

// A host list change that drops the selected row takes the selection and the OK button away.
TEST_F(LobbyTest, LosingTheSelectedHostHidesOk)
{
    network.hostsFound = {{u"H0", false}, {u"H1", false}};
    Show(38);
    ASSERT_TRUE(Settle(38));
    Screen()->OnJoinPressed();
    ASSERT_TRUE(Settle(39));
    MultiplayerLayoutLayer* screen = Screen();
    screen->GetGameButtons()[1]->SetSelected(true);
    screen->OnGameSelected(1);
    Run(1000);
    ASSERT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkShown);
    network.joining->hosts = {{u"H0", false}};
    network.joining->UpdateStrings();
    EXPECT_EQ(screen->GetSelectedGame(), -1);
    Run(1000);
    EXPECT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkHidden);
    EXPECT_FALSE(screen->OnOKPressed());
}

// Hosting to the race: the request is accepted, both choose, both ready, the host proceeds and
// the race loads with the host's side as the selected career.
TEST_F(LobbyTest, BothReadyLoadsTheRace)
{
    MultiplayerLayoutLayer* screen = HostWithPeer();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(network.facade, nullptr);
    EXPECT_EQ(network.facade->states, std::vector<int32_t>{LobbyFacade::kStateLobby});
    EXPECT_FALSE(screen->IsHosting());
    EXPECT_EQ(network.lobby->forcedSends, 1);
    ASSERT_TRUE(network.lobby->IsPlayerValid());
    EXPECT_TRUE(screen->GetSideBox()->IsEnabled());
    EXPECT_TRUE(screen->GetRaceBox()->IsEnabled());
    EXPECT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkShown);
    Progression().SetSelectedCareer(kCareerRacer);

    ASSERT_TRUE(screen->OnReadyPressed());
    ASSERT_NE(SettleDialog(), nullptr);
    EXPECT_TRUE(screen->IsWaitingForOpponent());
    network.facade->PeerReady();
    network.facade->Proceed();
    ASSERT_EQ(network.loaded.size(), 1u);
    EXPECT_EQ(network.loaded[0], zo::StringToStdString(network.lobby->GetChosenRace()->EventID));
    EXPECT_EQ(network.facade->state, LobbyFacade::kStateLoading);
    EXPECT_EQ(network.facade->readyFinished, 1);
    EXPECT_EQ(Progression().GetSelectedCareer(), kCareerCop);
}

// Declining the waiting dialog withdraws readiness only while this player still waits; once
// both are ready the dialog's close (and the page's refill after it) leaves readiness alone.
TEST_F(LobbyTest, ReadyAndDeclineByState)
{
    struct Case
    {
        const char* name;
        bool peerReadyFirst;
        int withdrawn;
        size_t raceLoads;
    } cases[] = {{"declined while waiting", false, 1, 0}, {"declined after both are ready", true, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        network.loaded.clear();
        MultiplayerLayoutLayer* screen = HostWithPeer();
        ASSERT_NE(screen, nullptr);
        const int carSends = network.lobby->carSends;
        const int raceSends = network.lobby->raceSends;
        ASSERT_TRUE(screen->OnReadyPressed());
        DialogLayoutLayer* waiting = SettleDialog();
        ASSERT_NE(waiting, nullptr);
        if (c.peerReadyFirst)
            network.facade->PeerReady();
        waiting->OnDeclinePressed();
        ASSERT_TRUE(Settle(40));
        Run(500);
        EXPECT_EQ(network.facade->withdrawn, c.withdrawn);
        // The page came back without sending its choices again.
        EXPECT_EQ(network.lobby->carSends, carSends);
        EXPECT_EQ(network.lobby->raceSends, raceSends);
        network.facade->Proceed();
        EXPECT_EQ(network.loaded.size(), c.raceLoads);
        stack.Clear();
        factory.ClearScreenStack();
        factory.ChangedToScreen(16);
        network.facade.reset();
    }
}

// Any change of side, race, car or opponent data while waiting withdraws readiness and closes
// the waiting dialog.
TEST_F(LobbyTest, ALobbyChangeWhileWaitingWithdrawsReadiness)
{
    MultiplayerLayoutLayer* screen = HostWithPeer();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->OnReadyPressed());
    ASSERT_NE(SettleDialog(), nullptr);
    network.lobby->PeerSentCar();
    EXPECT_EQ(network.facade->withdrawn, 1);
    EXPECT_TRUE(screen->IsClosingDialog());
    EXPECT_TRUE(Settle(40));
    EXPECT_FALSE(screen->IsClosingDialog());
}

// The opponent's car still on its way (its device stalled as the lobby came): the player
// cannot ready up yet, so its arrival cannot withdraw a readiness; once it is here the ready
// button comes. On the joining device the same holds for the host's race.
TEST_F(LobbyTest, ReadyWaitsForTheOpponentsCar)
{
    MultiplayerLayoutLayer* screen = HostWithPeer();
    ASSERT_NE(screen, nullptr);
    screen->HideOKButton();
    network.lobby->remoteHasCar = false;
    Run(1000);
    EXPECT_FALSE(screen->IsLobbyReady());
    EXPECT_FALSE(screen->OnReadyPressed());
    network.lobby->remoteHasCar = true;
    network.lobby->PeerSentCar();
    Run(1000);
    EXPECT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkShown);
    ASSERT_TRUE(screen->OnReadyPressed());
    EXPECT_EQ(network.facade->withdrawn, 0);
}

TEST_F(LobbyTest, TheJoinersReadyWaitsForTheHostsRace)
{
    MultiplayerLayoutLayer* screen = JoinedLobby();
    ASSERT_NE(screen, nullptr);
    network.lobby->PeerJoined(u"Host");
    Run(1000);
    EXPECT_FALSE(screen->IsLobbyReady()) << "no race from the host yet";
    network.lobby->PeerSentRace(network.races.front());
    Run(1000);
    EXPECT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkShown) << "the race came, the button did not";
}

// The joining device: accepted into the lobby, it can change only its car.
TEST_F(LobbyTest, TheClientChoosesOnlyItsCar)
{
    MultiplayerLayoutLayer* screen = JoinedLobby();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(network.lobby, nullptr);
    EXPECT_FALSE(screen->GetSideBox()->IsEnabled());
    EXPECT_FALSE(screen->GetRaceBox()->IsEnabled());
    EXPECT_TRUE(screen->GetCarBox()->IsEnabled());
    EXPECT_EQ(screen->GetSideBox()->GetCurrentItem(), u"TEXT_RACER");
    // The host's race arrives: the client shows it, alone, and never sends one.
    network.lobby->PeerSentRace(network.races.front());
    EXPECT_EQ(screen->GetRaceBox()->GetItemCount(), 1);
    const int sideCalls = network.lobby->sideCalls;
    for (int i = 0; i < 8; ++i)
        screen->OnRandomPressed();
    EXPECT_EQ(network.lobby->sideCalls, sideCalls);
    EXPECT_EQ(network.lobby->raceSends, 0);
    EXPECT_FALSE(network.lobby->IsLocalCop());
    // The host switches sides: the client takes the cop's first car and sends it.
    const int carSends = network.lobby->carSends;
    network.lobby->HostSwitchedSides(true);
    EXPECT_EQ(screen->GetSideBox()->GetCurrentItem(), u"TEXT_COP");
    ASSERT_TRUE(network.lobby->GetLocalCar());
    EXPECT_EQ(network.lobby->GetLocalCar(), network.copCars.front());
    EXPECT_EQ(network.lobby->carSends, carSends + 1);
}

// Every notice of a lost session ends on page 38 with the session quit.
TEST_F(LobbyTest, FailuresEndOnTheHostOrJoinPage)
{
    struct Case
    {
        const char* name;
        bool error;
        bool usable;
        const char* text;
    } cases[] = {{"error, connection still usable", true, true, "The connection failed."},
                 {"error, connection gone", true, false, "The connection is no longer available."},
                 {"peer left", false, true, "Rival has left the game."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MultiplayerLayoutLayer* screen = HostWithPeer();
        ASSERT_NE(screen, nullptr);
        network.connectionUsable = c.usable;
        const int shutdowns = network.shutdowns;
        if (c.error)
            network.facade->session.error();
        else
            network.facade->session.disconnected();
        DialogLayoutLayer* notice = SettleDialog();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetCurrentScreenId(), 51);
        EXPECT_EQ(zo::StringToStdString(notice->GetOptions()->mText), c.text);
        notice->OnConfirmPressed();
        EXPECT_TRUE(Settle(38));
        EXPECT_EQ(network.shutdowns, shutdowns + 1);
        EXPECT_FALSE(network.facade);
        EXPECT_FALSE(Screen()->GetFacade());
        stack.Clear();
        factory.ClearScreenStack();
        factory.ChangedToScreen(16);
    }
}

// A disconnection that arrives after the session was quit finds no facade: the plain notice,
// nothing withdrawn, and its confirmation still leads back.
TEST_F(LobbyTest, ADisconnectionWithNoSessionLeftStillEndsOn38)
{
    MultiplayerLayoutLayer* screen = HostWithPeer();
    ASSERT_NE(screen, nullptr);
    const LobbyFacade::SessionCallbacks callbacks = network.facade->session;
    std::weak_ptr<ScriptedFacade> facade = network.facade;
    screen->QuitMultiplayer();
    ASSERT_FALSE(screen->GetFacade());
    EXPECT_TRUE(facade.expired());
    callbacks.disconnected();
    DialogLayoutLayer* notice = SettleDialog();
    ASSERT_NE(notice, nullptr);
    // The lobby's records went with the session: the opponent is named generically.
    EXPECT_EQ(zo::StringToStdString(notice->GetOptions()->mText), "Opponent has left the game.");
    notice->OnConfirmPressed();
    EXPECT_TRUE(Settle(38));
}

// A request withdrawn by the asking player closes the host's question and leaves a notice
// that stays until tapped; the host keeps waiting.
TEST_F(LobbyTest, AWithdrawnRequestClosesTheQuestion)
{
    Show(38);
    ASSERT_TRUE(Settle(38));
    Screen()->OnHostPressed();
    ASSERT_TRUE(Settle(40));
    network.hosting->callbacks.request(u"Rival");
    DialogLayoutLayer* question = SettleDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetCurrentScreenId(), 53);
    network.hosting->callbacks.cancelled(u"Rival");
    for (int i = 0; i < 200 && (!Dialog() || Dialog() == question || Dialog()->GetScreenState() != ScreenState::Active); ++i)
        Frame();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetCurrentScreenId(), 51);
    EXPECT_EQ(zo::StringToStdString(Dialog()->GetOptions()->mText), "Rival has withdrawn the request.");
    Run(2000);
    ASSERT_NE(Dialog(), nullptr); // stays until tapped
    Dialog()->OnConfirmPressed();
    ASSERT_TRUE(Settle(40));
    EXPECT_TRUE(Screen()->IsHosting());
    EXPECT_EQ(network.hosting->accepted + network.hosting->rejected, 0);
}

// The OK button finishes a slide before it takes the next request: a hide asked for while it
// appears waits until it is shown, a show asked for while it leaves waits until it is hidden;
// it takes taps only once shown.
TEST_F(LobbyTest, TheOkButtonQueuesRequestsWhileItMoves)
{
    network.hostsFound = {{u"H0", false}};
    Show(38);
    ASSERT_TRUE(Settle(38));
    Screen()->OnJoinPressed();
    ASSERT_TRUE(Settle(39));
    MultiplayerLayoutLayer* screen = Screen();
    ASSERT_EQ(screen->GetOkButtonState(), MultiplayerLayoutLayer::kOkHidden);
    // Frames until the button's state changes (its slide has ended).
    auto untilMoved = [&] {
        const int32_t from = screen->GetOkButtonState();
        for (int i = 0; i < 200 && screen->GetOkButtonState() == from; ++i)
            Frame();
    };
    struct Step
    {
        const char* name;
        std::function<void()> act;
        int32_t state;
        int32_t request;
    } steps[] = {
        {"a selected row starts the slide in", [&] { screen->OnGameSelected(0); }, MultiplayerLayoutLayer::kOkAppearing, 0},
        {"a hide while appearing waits", [&] { screen->HideOKButton(); }, MultiplayerLayoutLayer::kOkAppearing,
         MultiplayerLayoutLayer::kOkDisappearing},
        {"shown, then the waiting hide starts", untilMoved, MultiplayerLayoutLayer::kOkDisappearing, 0},
        {"a show while leaving waits", [&] { screen->ShowOKButton(); }, MultiplayerLayoutLayer::kOkDisappearing,
         MultiplayerLayoutLayer::kOkAppearing},
        {"hidden, then the waiting show starts", untilMoved, MultiplayerLayoutLayer::kOkAppearing, 0},
        {"shown", untilMoved, MultiplayerLayoutLayer::kOkShown, 0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        // Only a shown button takes a tap.
        EXPECT_FALSE(screen->OnOKPressed());
        s.act();
        EXPECT_EQ(screen->GetOkButtonState(), s.state);
        EXPECT_EQ(screen->GetOkButtonRequest(), s.request);
    }
    EXPECT_TRUE(screen->OnOKPressed());
    EXPECT_EQ(network.joining->joinRequests, std::vector<int32_t>{0});
}

// A join request can come at any frame after the host button, while page 38 still leaves for
// the lobby: the question shows over the leaving page, and once it is answered the host is on
// page 40 with the joiner's row, its records sent (car, race, bounty), and the race starts
// when both are ready. Rejected, the host waits in its lobby.
TEST_F(LobbyTest, AJoinRequestWhilePage38LeavesEndsInTheLobby)
{
    network.requester = u"Rival";
    for (const bool accept : {true, false})
        for (int frames = 0;; ++frames)
        {
            SCOPED_TRACE(std::string(accept ? "accepted" : "rejected") + ", the request " + std::to_string(frames) +
                         " frames after the host button");
            network.loaded.clear();
            Show(38);
            ASSERT_TRUE(Settle(38));
            Screen()->OnHostPressed();
            for (int i = 0; i < frames; ++i)
                Frame();
            // Once the request comes to a lobby that is in, every moment of the change was tried.
            const bool inLobby = Top() == Screen() && Screen()->GetCurrentScreenId() == 40 &&
                                 Screen()->GetScreenState() == ScreenState::Active;
            ASSERT_NE(network.hosting, nullptr);
            network.hosting->callbacks.request(u"Rival");
            DialogLayoutLayer* question = SettleDialog();
            ASSERT_NE(question, nullptr);
            ASSERT_EQ(question->GetCurrentScreenId(), 53);
            if (accept)
                question->OnConfirmPressed();
            else
                question->OnDeclinePressed();
            ASSERT_TRUE(Settle(40)) << "the host did not reach its lobby";
            MultiplayerLayoutLayer* screen = Screen();
            ASSERT_NE(network.lobby, nullptr);
            EXPECT_EQ(screen->IsHosting(), !accept);
            if (accept)
            {
                EXPECT_EQ(network.lobby->forcedSends, 1) << "the host's records were not sent";
                EXPECT_GE(network.lobby->carSends, 1);
                EXPECT_GE(network.lobby->raceSends, 1);
                Run(1000);
                ASSERT_TRUE(screen->OnReadyPressed());
                ASSERT_NE(SettleDialog(), nullptr);
                network.facade->PeerReady();
                network.facade->Proceed();
                EXPECT_EQ(network.loaded.size(), 1u) << "the race did not load";
            }
            stack.Clear();
            factory.ClearScreenStack();
            factory.ChangedToScreen(16);
            network.facade.reset();
            if (inLobby)
                break;
        }
}
