// Hosting and joining through the game's lobby network: the host list, local refusals, the
// join request that never gets an answer (it times out with the time-out message instead of
// waiting for ever), and the host's answers.

#include "SessionFixture.h"

#include "velmor/multiplayer/GameLobbyNetwork.h"
#include "velmor/multiplayer/HostingHelpers.h"
#include "velmor/multiplayer/MultiplayerFacade.h"
#include "velmor/multiplayer/Settings.h"

using namespace mptest;
using velmor::multiplayer::Catalogue;
using velmor::multiplayer::GameLobbyNetwork;
using velmor::multiplayer::LocalisedText;
using velmor::multiplayer::VLMMultiplayer;

namespace {

// Both sides run in one process: the tests report backend events as if they came from the peer,
// Update lets the manager handle them, and the counters and lists below record which callbacks the
// lobby network made. The hooks and callbacks capture this, so they write straight into these
// members.
struct NetworkFixture : SessionFixture
{
    // Declared before the network, so it is destroyed after it: the hooks still find a live
    // pointer while the network goes down.
    std::shared_ptr<VLMMultiplayer> owned; // what the application would hold
    std::unique_ptr<GameLobbyNetwork> network;
    std::vector<velmor::ui::LobbyHostEntry> hosts;
    int accepted = 0, rejected = 0;
    std::vector<zo::String> requests;

    NetworkFixture()
    {
        GameLobbyNetwork::Hooks hooks;
        hooks.getFacade = [this] { return owned; };
        hooks.setFacade = [this](std::shared_ptr<VLMMultiplayer> facade) { owned = std::move(facade); };
        hooks.catalogue = [] { return Catalogue(); };
        network = std::make_unique<GameLobbyNetwork>(manager, hooks);
    }

    // The caller owns the returned helper and decides when joining ends by dropping it. The Update
    // lets the manager act on the start before a test adds hosts.
    std::unique_ptr<velmor::ui::LobbyJoining> Join()
    {
        velmor::ui::LobbyJoining::Callbacks callbacks;
        callbacks.accepted = [this] { ++accepted; };
        callbacks.rejected = [this] { ++rejected; };
        callbacks.hostsChanged = [this](const std::vector<velmor::ui::LobbyHostEntry>& list) { hosts = list; };
        auto joining = network->StartJoining(callbacks);
        Update();
        return joining;
    }
    // The offset is added to the version the remote peer already has: 0 leaves the host joinable,
    // 1 makes it one version newer than this side, which is refused locally.
    void AddHost(const zo::String& id, int versionOffset = 0)
    {
        auto host = Remote(id, Peer::kFlagHost);
        host->SetVersion(host->GetVersion() + versionOffset);
        Report(event::BackendPeerAddEvent(id, host));
        Update();
    }
    // The manager and the lobby network are stepped separately, so a wait has to give both the
    // same time.
    void Tick(int ms)
    {
        Update(ms);
        network->OnUpdate(zo::Timestep{ms});
    }
};

} // namespace

TEST_F(NetworkFixture, AnUnansweredJoinRequestTimesOut)
{
    ASSERT_TRUE(network->CreateFacade());
    EXPECT_TRUE(owned);
    auto joining = Join();
    AddHost(kPeerId);
    ASSERT_EQ(hosts.size(), 1u);
    // A host is asked for by the hostIndex its entry carries, not by its position in the list.
    ASSERT_TRUE(joining->JoinHostAtIndex(hosts[0].hostIndex));
    EXPECT_EQ(joining->GetMessage(), LocalisedText(u"MULTI_CLIENT_REQUEST", {u"Opponent"}));
    const int timeout = velmor::multiplayer::Settings::GetInstance().joinTimeoutMs;
    // Stops one step short of the limit: with a limit of 1000 ms, waited runs from 0 to 800, which
    // is nine ticks or 900 ms. The two ticks further down then reach 1000 and 1100 ms, so the
    // expiry may fall on either.
    for (int waited = 0; waited < timeout - 100; waited += 100)
        Tick(100);
    EXPECT_EQ(rejected, 0);
    // Created after the wait, so the lines checked below belong to the expiry.
    ErrorCatcher errors;
    Tick(100);
    Tick(100);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(joining->GetMessage(), LocalisedText(u"MULTI_CLIENT_TIMEOUT"));
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Searching); // the request is withdrawn
    EXPECT_FALSE(errors.lines.empty());
    // Nothing more once the helper is gone.
    joining.reset();
    // No expectation follows: the tick has to get through without the destroyed helper.
    Tick(100);
}

TEST_F(NetworkFixture, LocalRefusalsAndAnswers)
{
    auto joining = Join();
    // The newer host goes in first because the table takes hosts[0] as the newer one and hosts[1]
    // as the joinable one.
    AddHost(u"10.0.0.5", 1);
    AddHost(kPeerId);
    ASSERT_EQ(hosts.size(), 2u);
    struct Row
    {
        const char* what;
        int32_t index;
        bool sent;
        zo::String message;
    };
    // The order matters: the first two rows are refused without sending, and the last leaves a
    // request open for the answers tested after the loop.
    const Row rows[] = {
        {"beyond the list", 7, false, LocalisedText(u"MULTI_CLIENT_BUTTONFAIL")},
        {"a newer host", hosts[0].hostIndex, false, LocalisedText(u"MULTI_CLIENT_VERSION_LESS", {u"Opponent"})},
        {"the host", hosts[1].hostIndex, true, LocalisedText(u"MULTI_CLIENT_REQUEST", {u"Opponent"})},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(joining->JoinHostAtIndex(row.index), row.sent) << row.what;
        EXPECT_EQ(joining->GetMessage(), row.message) << row.what;
    }
    // A host going away that is not the one asked only refreshes the list.
    Report(event::BackendPeerRemoveEvent(u"10.0.0.5"));
    Update();
    EXPECT_EQ(hosts.size(), 1u);
    // Still 0 after the two local refusals as well: those show only in the return value and the
    // message, while the callback is kept for a request that was sent.
    EXPECT_EQ(rejected, 0);
    Report(event::BackendPeerConnectDenyEvent(kPeerId));
    Update();
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(joining->GetMessage(), LocalisedText(u"MULTI_CLIENT_DENIED", {u"Opponent"}));
}

TEST_F(NetworkFixture, HostAnswersOnlyAWaitingRequestAndClosesTheSession)
{
    velmor::ui::LobbyHosting::Callbacks callbacks;
    callbacks.request = [this](const zo::String& name) { requests.push_back(name); };
    auto hosting = network->StartHosting(callbacks);
    Update();
    EXPECT_EQ(manager.GetState(), ConnectionManager::Hosting);
    EXPECT_FALSE(network->IsIdle());
    EXPECT_FALSE(network->CreateFacade()); // busy: refused
    hosting->Accept(); // nothing waits
    EXPECT_TRUE(manager.GetConnectedPeers().empty());
    // The peer is added before its request, both within one Update, so the request's id belongs to
    // a known peer and the callback can pass on its name.
    Report(event::BackendPeerAddEvent(kPeerId, Remote(kPeerId, 0)));
    Report(event::BackendPeerConnectRequestEvent(kPeerId));
    Update();
    ASSERT_EQ(requests, (std::vector<zo::String>{u"Opponent"}));
    // The same call that did nothing above now connects the peer, since a request is waiting.
    hosting->Accept();
    EXPECT_EQ(manager.GetConnectedPeers().size(), 1u);
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Connected); // closed to further joiners
}
