// The connection manager with a recorded backend: hosting and joining, readiness and
// proceed, removals by id, the listener registry and the synchronisation instant.

#include "TestSupport.h"

#include "multiplayer/ConnectionManager.h"

#include "zo/Timer.h"

#include <gtest/gtest.h>

using namespace multiplayer;
using namespace multiplayer::testing;

namespace {

struct ManagerFixture : ::testing::Test
{
    int64_t now = 1000;
    ConnectionManager manager;
    RecordingListener heard;
    FakeBackend* backend = nullptr;

    void SetUp() override
    {
        manager.SetClock([this] { return static_cast<uint64_t>(now); });
        manager.SetBackendFactory([this](const Settings& settings, zo::IEventListener& listener,
                                         const std::shared_ptr<Peer>& local) -> std::unique_ptr<BackendInterface> {
            auto made = std::make_unique<FakeBackend>(listener, &now, local, settings);
            backend = made.get();
            return made;
        });
        manager.AddListener(&heard, u"test");
    }

    void Update(int ms = 16)
    {
        now += ms;
        zo::Timestep step;
        step.m_Milliseconds = ms;
        manager.OnUpdate(step);
    }

    // What the backend would report: posted to the manager's incoming queue.
    void Report(const zo::Event& e) { backend->Post(e); }

    std::shared_ptr<Peer> Remote(const zo::String& id, int flags)
    {
        auto peer = std::make_shared<Peer>(id, flags);
        peer->SetVersion(manager.GetLocalPeer()->GetVersion());
        return peer;
    }

    // A client that asks and is accepted (the manager hosts).
    std::shared_ptr<Peer> AcceptClient(const zo::String& id)
    {
        Report(event::BackendPeerAddEvent(id, Remote(id, 0)));
        Report(event::BackendPeerConnectRequestEvent(id));
        Update();
        auto client = manager.GetPeer(id);
        manager.Accept(client);
        return client;
    }

    // Hosting with one accepted, connected client.
    std::shared_ptr<Peer> HostWithClient(const zo::String& id = u"10.0.0.2")
    {
        manager.StartAsHost();
        Update();
        auto client = AcceptClient(id);
        manager.ConfirmConnections();
        return client;
    }
};

} // namespace

TEST_F(ManagerFixture, HostTakesOneRequestAtATime)
{
    manager.StartAsHost();
    Update();
    for (const char16_t* id : {u"a", u"b"})
    {
        Report(event::BackendPeerAddEvent(id, Remote(id, 0)));
        Report(event::BackendPeerConnectRequestEvent(id));
    }
    Update();
    EXPECT_EQ(heard.Count(event::PeerConnectRequestEvent::kId), 1);
    ASSERT_TRUE(manager.GetCurrentPeer());
    EXPECT_EQ(manager.GetCurrentPeer()->GetId(), u"a");
    manager.Reject(manager.GetCurrentPeer());
    ASSERT_TRUE(manager.GetCurrentPeer());
    EXPECT_EQ(manager.GetCurrentPeer()->GetId(), u"b");
    manager.Accept(manager.GetCurrentPeer());
    manager.ConfirmConnections();
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Connected);
    // A client reporting itself after the confirmation is not queued.
    Report(event::BackendPeerAddEvent(u"c", Remote(u"c", 0)));
    Report(event::BackendPeerConnectRequestEvent(u"c"));
    Update();
    EXPECT_EQ(heard.Count(event::PeerConnectRequestEvent::kId), 2);
}

TEST_F(ManagerFixture, JoinerConnectsAndAGhostHostLeavesEveryList)
{
    manager.StartAsClient();
    Update();
    auto old = Remote(u"h", Peer::kFlagHost);
    Report(event::BackendPeerAddEvent(u"h", old));
    Update();
    // The host is reported again (its details came twice): a new record under the same id.
    Report(event::BackendPeerAddEvent(u"h", Remote(u"h", Peer::kFlagHost)));
    Update();
    EXPECT_EQ(manager.GetHostPeers().size(), 1u);
    Report(event::BackendPeerRemoveEvent(u"h"));
    Update();
    EXPECT_TRUE(manager.GetHostPeers().empty()); // the earlier record went too

    auto versioned = Remote(u"v", Peer::kFlagHost);
    versioned->SetVersion(14);
    Report(event::BackendPeerAddEvent(u"v", versioned));
    Report(event::BackendPeerAddEvent(u"ok", Remote(u"ok", Peer::kFlagHost)));
    Update();
    EXPECT_EQ(manager.Connect(manager.GetPeer(u"v")), -1);
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Searching);
    EXPECT_EQ(manager.Connect(manager.GetPeer(u"ok")), 0);
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Requesting);
    Report(event::BackendPeerConnectAcceptEvent(u"v")); // not the host asked
    Update();
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Requesting);
    Report(event::BackendPeerConnectAcceptEvent(u"ok"));
    Update();
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::Connected);
    ASSERT_EQ(manager.GetHostPeers().size(), 1u);
    EXPECT_EQ(manager.GetHostPeers()[0]->GetId(), u"ok");
    // A proceed from the other host is ignored; from the accepted one it is applied.
    Report(event::BackendPeerProceedEvent(u"v", data::Proceed{1, 5}));
    Update();
    EXPECT_EQ(heard.Count(event::SignalProceedEvent::kId), 0);
    Report(event::BackendPeerProceedEvent(u"ok", data::Proceed{1, 5}));
    Update();
    EXPECT_EQ(heard.Count(event::SignalProceedEvent::kId), 1);
    EXPECT_EQ(manager.GetProceed().stage, 5);
    EXPECT_TRUE(manager.GetLocalPeer()->GetStatus().ready);
}

// Ready and proceed: each row arms SetProceedWhenReady with a delay and readies in some order.
TEST_F(ManagerFixture, ProceedWhenEverybodyIsReady)
{
    auto client = HostWithClient();
    manager.Ready();
    manager.Ready(); // once only
    EXPECT_EQ(backend->sent.size(), 0u); // posted, not yet flushed
    manager.SetProceedWhenReady(data::Proceed{2, 9}, 1500);
    Update(500); // the client is not ready: the countdown waits
    Report(event::BackendPeerReadyEvent(client->GetId()));
    int frames = 0;
    while (heard.Count(event::SignalProceedEvent::kId) == 0 && frames < 10)
    {
        Update(500);
        ++frames;
    }
    EXPECT_EQ(frames, 3); // the first update only delivers the ready: 500 + 500 + 500
    EXPECT_EQ(manager.GetProceed().stage, 9);
    EXPECT_FALSE(manager.GetLocalPeer()->GetStatus().ready); // ready mode 2: nobody ready
    EXPECT_FALSE(client->GetStatus().ready);

    // An unready during a countdown cancels it.
    manager.Ready();
    Report(event::BackendPeerReadyEvent(client->GetId()));
    Update();
    manager.SetProceedWhenReady(data::Proceed{0, 10}, 5000);
    Report(event::BackendPeerUnreadyEvent(client->GetId()));
    Update();
    EXPECT_EQ(heard.Count(event::SignalProceedCancelledEvent::kId), 1);
}

// A ready peer that left must not stand in for a connected one that never readied.
TEST_F(ManagerFixture, EverybodyReadyChecksEachConnectedPeer)
{
    manager.StartAsHost();
    Update();
    auto first = AcceptClient(u"10.0.0.2");
    auto second = AcceptClient(u"10.0.0.3");
    manager.ConfirmConnections();
    ASSERT_EQ(manager.GetConnectedPeers().size(), 2u);
    manager.Ready();
    Report(event::BackendPeerReadyEvent(first->GetId()));
    Update();
    manager.SetProceedWhenReady(data::Proceed{0, 3}, 100);
    Report(event::BackendPeerRemoveEvent(first->GetId()));
    for (int i = 0; i < 5; ++i)
        Update(50);
    EXPECT_TRUE(manager.GetReadyPeers().empty());
    EXPECT_EQ(heard.Count(event::SignalProceedEvent::kId), 0);
    Report(event::BackendPeerReadyEvent(second->GetId()));
    for (int i = 0; i < 4; ++i)
        Update(50);
    EXPECT_EQ(heard.Count(event::SignalProceedEvent::kId), 1);
}

TEST_F(ManagerFixture, ListenersAddedOrRemovedDuringABroadcast)
{
    struct SelfRemover : zo::IEventListener
    {
        ConnectionManager* manager;
        RecordingListener* late;
        int heard = 0;
        bool OnEvent(const zo::Event&) override
        {
            ++heard;
            manager->RemoveListener(this);
            manager->AddListener(late, u"late");
            return true;
        }
    };
    RecordingListener after;
    RecordingListener late;
    SelfRemover remover;
    remover.manager = &manager;
    remover.late = &late;
    manager.AddListener(&remover, u"remover");
    manager.AddListener(&after, u"after");
    manager.AddListener(&after, u"after again");
    manager.PostEvent(event::SignalProceedEvent());
    manager.PostEvent(event::SignalProceedEvent());
    EXPECT_EQ(remover.heard, 1);
    EXPECT_EQ(after.Count(event::SignalProceedEvent::kId), 4); // registered twice
    EXPECT_EQ(late.Count(event::SignalProceedEvent::kId), 1); // from the next broadcast on
}

TEST_F(ManagerFixture, SyncNowCarriesTheTimelineOfItsFrame)
{
    HostWithClient();
    manager.Synchronise(0, 100);
    EXPECT_TRUE(manager.IsSynchronised());
    Report(event::SyncSuccessEvent(0, static_cast<uint64_t>(now + 100)));
    const uint64_t instant = static_cast<uint64_t>(now + 100);
    Update(100); // exactly at the instant: not yet
    EXPECT_EQ(heard.Count(event::SyncNowEvent::kId), 0);
    Update(16);
    ASSERT_EQ(heard.Count(event::SyncNowEvent::kId), 1);
    EXPECT_EQ(heard.Last<event::SyncNowEvent>()->GetTarget(), 16u + (static_cast<uint64_t>(now) - instant - 16));
    Update(16);
    EXPECT_EQ(heard.Count(event::SyncNowEvent::kId), 1); // once per success
    manager.FailSynchronisation();
    EXPECT_TRUE(manager.IsSynchronised()); // the step stays unclamped until EndSynchronised
    manager.EndSynchronised();
    EXPECT_FALSE(manager.IsSynchronised());
}

// Listeners never hear sync failed and sync now in one update: a failure of an earlier
// attempt read together with the next attempt's success (after a stall) is heard first and
// the success's sync now in the following update; a failure asked for in the frame in which
// sync now went out is heard in the next update.
TEST_F(ManagerFixture, SyncFailedAndSyncNowNeverInOneUpdate)
{
    struct Frames : zo::IEventListener
    {
        int update = 0;
        std::vector<std::pair<int, int>> heard; // (update, event id)
        bool OnEvent(const zo::Event& e) override
        {
            if (e.GetId() == event::SyncNowEvent::kId || e.GetId() == event::SyncFailedEvent::kId)
                heard.emplace_back(update, e.GetId());
            return false;
        }
    } frames;
    manager.AddListener(&frames, u"frames");
    HostWithClient();
    auto step = [&] {
        ++frames.update;
        Update(16);
    };
    manager.Synchronise(0, 100);
    Report(event::SyncFailedEvent(0, 0));
    Report(event::SyncSuccessEvent(0, static_cast<uint64_t>(now)));
    step();
    step();
    // The game gives up in the frame sync now came.
    manager.Synchronise(0, 100);
    Report(event::SyncSuccessEvent(0, static_cast<uint64_t>(now)));
    step();
    manager.FailSynchronisation();
    step();
    using P = std::pair<int, int>;
    EXPECT_EQ(frames.heard, (std::vector<P>{P{1, event::SyncFailedEvent::kId}, P{2, event::SyncNowEvent::kId},
                                            P{3, event::SyncNowEvent::kId}, P{4, event::SyncFailedEvent::kId}}));
    manager.RemoveListener(&frames);
}

TEST_F(ManagerFixture, QuitReturnsToIdleAfterTheBackendShutsDown)
{
    HostWithClient();
    manager.Shutdown();
    EXPECT_EQ(manager.GetState(), ConnectionManager::Quitting);
    Update(); // the quit command reaches the backend, which reports its shutdown
    Update();
    EXPECT_EQ(manager.GetState(), ConnectionManager::Idle);
    EXPECT_EQ(manager.GetSessionState(), ConnectionManager::NoSession);
    manager.SendData(MakePacket(1001, 0, 0));
    manager.StartAsHost();
    EXPECT_EQ(manager.GetState(), ConnectionManager::Hosting);
}
