// The ready exchange (host and client, withdrawals), the clock synchronisation's retries and
// limits, and the session watch's grace period for a lost link.

#include "SessionFixture.h"

#include "velmor/multiplayer/SessionHelper.h"
#include "velmor/multiplayer/SessionHelpers.h"

using namespace mptest;
using velmor::multiplayer::ReadyHelper;
using velmor::multiplayer::SessionHelper;
using velmor::multiplayer::SessionWatch;
using velmor::multiplayer::SynchroniseHelper;
namespace ReadyState = velmor::multiplayer::ReadyState;

namespace {

data::Proceed Stage(int32_t stage)
{
    data::Proceed proceed;
    proceed.stage = stage;
    return proceed;
}

} // namespace

// The host readies, the peer readies, every player is ready, the go follows 500 ms later.
TEST_F(SessionFixture, HostReadyChainAndWithdrawal)
{
    HostWithPeer();
    std::vector<int32_t> states;
    auto helper = std::make_unique<ReadyHelper>(manager, [&](int32_t s) { states.push_back(s); }, 500);
    EXPECT_EQ(states, (std::vector<int32_t>{ReadyState::Ready}));
    Report(event::BackendPeerReadyEvent(kPeerId));
    Update();
    EXPECT_EQ(helper->GetState(), ReadyState::AllReady);
    // The peer withdraws: the host sends everyone back to Ready.
    Report(event::BackendPeerUnreadyEvent(kPeerId));
    Update();
    EXPECT_EQ(helper->GetState(), ReadyState::Ready);
    Report(event::BackendPeerReadyEvent(kPeerId));
    Update();
    ASSERT_EQ(helper->GetState(), ReadyState::AllReady);
    for (int i = 0; i < 40 && helper->GetState() != ReadyState::Proceed; ++i)
        Update(16);
    EXPECT_EQ(helper->GetState(), ReadyState::Proceed);
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 1, 2, 3}));
    // Withdrawing after the go, or twice, changes nothing.
    helper->Unready();
    EXPECT_EQ(states.size(), 5u);
}

TEST_F(SessionFixture, ClientFollowsTheHostsStagesAndIgnoresThemWhenUnready)
{
    JoinPeer();
    std::vector<int32_t> states;
    ReadyHelper helper(manager, [&](int32_t s) { states.push_back(s); }, 500);
    Report(event::BackendPeerProceedEvent(kPeerId, Stage(ReadyState::AllReady)));
    Update();
    helper.Unready();
    helper.Unready(); // already unready: no second report
    Report(event::BackendPeerProceedEvent(kPeerId, Stage(ReadyState::Proceed)));
    Update();
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_FALSE(manager.GetLocalPeer()->GetStatus().ready);
    // A stage no exchange has, from a hostile host, is not taken.
    ReadyHelper again(manager, [&](int32_t s) { states.push_back(s); }, 500);
    Report(event::BackendPeerProceedEvent(kPeerId, Stage(77)));
    Update();
    EXPECT_EQ(again.GetState(), ReadyState::Ready);
}

TEST_F(SessionFixture, SynchronisationRetriesOnceASecondAndGivesUpAfterFiveAttempts)
{
    HostWithPeer();
    int successes = 0, failures = 0;
    SynchroniseHelper helper(manager, [&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(helper.GetAttemptsLeft(), 4);
    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        manager.PostEvent(event::SyncFailedEvent(0, 0));
        if (attempt == 5)
            break;
        zo::Timestep step{500};
        helper.Update(step);
        EXPECT_EQ(helper.GetAttemptsLeft(), 5 - attempt) << "no retry before a second";
        helper.Update(step);
        EXPECT_EQ(helper.GetAttemptsLeft(), 4 - attempt) << "the retry after a second";
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(helper.IsRunning());

    // Stop ends a run through the failure, and a success sets the race clock.
    SynchroniseHelper stopped(manager, [&] { ++successes; }, [&] { ++failures; });
    stopped.Stop();
    Update();
    manager.PostEvent(event::SyncFailedEvent(0, 0));
    EXPECT_EQ(failures, 2);
    SynchroniseHelper synced(manager, [&] { ++successes; }, [&] { ++failures; });
    manager.PostEvent(event::SyncNowEvent(4321, 0));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(velmor::multiplayer::RaceClock::Get(), 4321);
    // The ten-second budget fails a run that keeps waiting.
    SynchroniseHelper waiting(manager, [&] { ++successes; }, [&] { ++failures; });
    waiting.Update(zo::Timestep{10000});
    EXPECT_EQ(waiting.GetAttemptsLeft(), 0);
}

// A lost link is reported once and counts ten seconds down; a stalled one is reported but not
// counted; a healthy link or the synchronised start ends the count.
TEST_F(SessionFixture, SessionWatchGracePeriod)
{
    HostWithPeer();
    SessionHelper helper;
    SessionWatch watch(manager, helper);
    int lost = 0, restored = 0;
    helper.SetPeerLostCallback([&] { ++lost; });
    helper.mPeerStatusCallback = [&] { ++restored; };
    auto status = [&](int level) {
        peer->GetStatus().level = level;
        manager.PostEvent(event::PeerStatusChangedEvent(peer));
    };
    struct Row
    {
        const char* what;
        int level;
        bool counting;
    };
    const Row rows[] = {{"stalled", 1, false}, {"alive", 0, false}, {"lost", 2, true}};
    for (const Row& row : rows)
    {
        status(row.level);
        EXPECT_EQ(helper.IsCountingDown(), row.counting) << row.what;
    }
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(restored, 1);
    int reported = 0;
    for (int i = 0; i < 120; ++i)
        reported += helper.UpdateDisconnectionStatus(zo::Timestep{100}) ? 1 : 0;
    EXPECT_EQ(reported, 1); // once, after ten seconds
    EXPECT_TRUE(helper.IsRemembered(SessionHelper::SyncFailed));
    // The synchronised start ends a running count.
    status(2);
    manager.PostEvent(event::SyncNowEvent(0, 0));
    EXPECT_FALSE(helper.IsCountingDown());

    // Problems without a callback are remembered and replayed once.
    helper.ClearCallbacks();
    manager.PostEvent(event::ErrorEvent(3, 1));
    manager.PostEvent(event::ErrorEvent(3, 0)); // severity 0: the session goes on
    int errors = 0;
    helper.SetErrorCallback([&] { ++errors; });
    helper.SetErrorCallback([&] { ++errors; });
    EXPECT_EQ(errors, 1);
}
