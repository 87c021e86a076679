// Clock synchronisation: the follower's calculation (the 5980 fixture), the leader's ticks,
// the failure boundaries and the time stamps.

#include "TestSupport.h"

#include "multiplayer/data/Wire.h"

#include <gtest/gtest.h>

using namespace multiplayer;
using namespace multiplayer::testing;

namespace {

data::Packet Sample(uint64_t target, int32_t timeToInstant, int32_t index)
{
    std::vector<uint8_t> payload(16);
    data::PutU64(payload.data(), target);
    data::PutU32(payload.data() + 8, static_cast<uint32_t>(timeToInstant));
    data::PutU32(payload.data() + 12, static_cast<uint32_t>(index));
    return MakePacket(data::PacketType::SyncSample, 0, 0, payload);
}

struct SyncFixture : ::testing::Test
{
    int64_t now = 5000;
    RecordingListener listener;
    FakeBackend backend{listener, &now};
    Synchroniser& sync = backend.GetSynchroniser();
    Synchroniser::PeerSyncData peer{1, 40, 40};

    // Samples arriving at 5000, 5016, ... each saying 1000, 984, ... ms remain.
    void Feed(int count)
    {
        for (int k = 0; k < count; ++k)
            sync.ReceiveSyncData(Sample(77, 1000 - 16 * k, k), peer, 5000 + 16 * k);
    }
    int Sent(uint32_t type) const
    {
        int n = 0;
        for (const SentPacket& s : backend.sent)
            n += s.packet.GetHeader().type == type;
        return n;
    }
};

} // namespace

TEST_F(SyncFixture, FollowerAveragesTheSamplesTo5980)
{
    backend.GetPeerData(u"host");
    sync.Ready(0, 9000);
    Feed(15);
    EXPECT_EQ(Sent(data::PacketType::SyncAcknowledged), 1); // at the tenth sample only
    sync.Calculate();
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    EXPECT_EQ(sync.GetClock(), 5980u);
    EXPECT_EQ(sync.GetTarget(), 77u);
    const auto* success = listener.Last<event::SyncSuccessEvent>();
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->GetClock(), 5980u);
}

TEST_F(SyncFixture, SampleOrderAndCalculateWithTooFewSamples)
{
    backend.GetPeerData(u"host");
    sync.Ready(0, 9000);
    sync.ReceiveSyncData(Sample(1, 500, 3), peer, 5000);
    sync.ReceiveSyncData(Sample(1, 500, 3), peer, 5001); // equal index: stored
    sync.ReceiveSyncData(Sample(1, 500, 2), peer, 5002); // older: ignored
    EXPECT_EQ(sync.GetSampleCount(), 2);
    sync.ReceiveSyncData(MakePacket(data::PacketType::SyncSample, 0, 0, {1, 2, 3}), peer, 5003); // wrong size
    EXPECT_EQ(sync.GetSampleCount(), 2);
    for (int k = 4; k < 11; ++k)
        sync.ReceiveSyncData(Sample(1, 500, k), peer, 5000 + k);
    ASSERT_EQ(sync.GetSampleCount(), 9);
    sync.Calculate();
    EXPECT_EQ(sync.GetState(), Synchroniser::Failed);
    EXPECT_EQ(listener.Count(event::SyncSuccessEvent::kId), 0);
    EXPECT_EQ(listener.Count(event::SyncFailedEvent::kId), 1);
}

// The leader sends 15 samples, one a tick; it finishes as soon as it has sent them all and
// every peer has acknowledged, whichever comes last. It gives up at its twentieth tick, but
// only once 2.5 s have passed since its last sample: a follower that stalled still answers.
TEST_F(SyncFixture, LeaderFinishesOrGivesUp)
{
    struct Row
    {
        const char* name;
        int acknowledgeAtTick; // -1: never
        int msPerTick;
        Synchroniser::State endState;
        int ticks;
    };
    for (const Row& row : {Row{"at the fifth tick", 5, 16, Synchroniser::InSync, 16},
                           Row{"after the last sample", 17, 16, Synchroniser::InSync, 18},
                           Row{"two seconds after the last sample", 14 + 2000 / 16, 16, Synchroniser::InSync, 14 + 2000 / 16 + 1},
                           Row{"never, twenty quick ticks", -1, 1, Synchroniser::Sampling, 21},
                           Row{"never, past the grace", -1, 16, Synchroniser::Failed, 14 + 2500 / 16 + 2}})
    {
        SCOPED_TRACE(row.name);
        RecordingListener heard;
        FakeBackend leader(heard, &now, true);
        leader.GetPeerData(u"client").sync.syncState = 1;
        leader.GetPeerData(u"client").accepted = true;
        Synchroniser& s = leader.GetSynchroniser();
        s.Ready(0, 100000);
        s.begin();
        for (int tick = 0; tick < row.ticks; ++tick)
        {
            if (tick == row.acknowledgeAtTick)
                leader.ProcessPacket(MakePacket(data::PacketType::SyncAcknowledged, data::Reliable, 0), u"client");
            s.Update(static_cast<uint64_t>(now + tick * row.msPerTick));
        }
        int samples = 0;
        for (const SentPacket& sent : leader.sent)
            samples += sent.packet.GetHeader().type == data::PacketType::SyncSample;
        EXPECT_EQ(samples, 15);
        EXPECT_EQ(s.GetState(), row.endState);
    }
}

// A stamp beyond the tolerance drops its datagram and is counted; only a run of them (five in
// a row over at least a second) fails the synchronisation, and one good stamp ends a run. A
// backlog read at once after a stall is one moment and fails nothing.
TEST_F(SyncFixture, TimestampsAroundTheInstantAndTheTolerance)
{
    backend.GetPeerData(u"host");
    sync.Ready(0, 9000);
    Feed(10);
    sync.Calculate(); // instant 5980 (ten samples give the same estimate)
    ASSERT_EQ(sync.GetClock(), 5980u);
    EXPECT_EQ(sync.GetTimestamp(5980), 0u);
    EXPECT_EQ(sync.GetTimestamp(5981), 77u + 1);
    EXPECT_TRUE(sync.CheckTimestamp(77 + 20 + 2000, 6000)); // exactly the tolerance away: accepted
    EXPECT_TRUE(sync.CheckTimestamp(0, 6000));              // unstamped: never compared
    EXPECT_FALSE(sync.CheckTimestamp(77 + 20 + 2001, 6000)); // one off: dropped, no failure
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    EXPECT_EQ(sync.GetOffStampCount(), 1);
    EXPECT_TRUE(sync.CheckTimestamp(77 + 2020, 8000)); // on time: no run
    // A stall's backlog: twenty stale stamps read in one moment.
    for (int k = 0; k < 20; ++k)
        EXPECT_FALSE(sync.CheckTimestamp(77 + 100 - 2500 + k, 8100));
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    EXPECT_TRUE(sync.CheckTimestamp(77 + 2120, 8100)); // on time again: the run is over
    // Off for more than a second, but a good stamp in between: no run.
    for (int t = 8200; t <= 9600; t += 100)
        sync.CheckTimestamp(t % 400 == 0 ? 77 + t - 5980 : 77 + t - 5980 + 5000, uint64_t(t));
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    EXPECT_EQ(listener.Count(event::SyncFailedEvent::kId), 0);
    // Every stamp off for a second: the run fails the synchronisation.
    for (int t = 10000; t <= 11000; t += 100)
        sync.CheckTimestamp(77 + t - 5980 + 5000, uint64_t(t));
    EXPECT_EQ(sync.GetState(), Synchroniser::Failed);
    EXPECT_EQ(listener.Count(event::SyncFailedEvent::kId), 1);
    // The failure goes to the peer reliably: queued behind the acknowledgement in flight.
    EXPECT_EQ(backend.GetPeerData(u"host").outgoing.back()->GetHeader().type, data::PacketType::SyncFailed);
}

// A calculate signal while in sync (or after a failure) changes nothing: no second success,
// the instant stays.
TEST_F(SyncFixture, CalculateOutsideAnAttemptIsIgnored)
{
    backend.GetPeerData(u"host");
    sync.Ready(0, 9000);
    Feed(15);
    sync.Calculate();
    ASSERT_EQ(sync.GetState(), Synchroniser::InSync);
    sync.ReceiveSyncData(Sample(77, 400, 15), peer, 7000);
    sync.Calculate();
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    EXPECT_EQ(sync.GetClock(), 5980u);
    EXPECT_EQ(listener.Count(event::SyncSuccessEvent::kId), 1);
    sync.Ready(0, 4000);
    sync.Update(5000); // the deadline passed without a sample
    ASSERT_EQ(sync.GetState(), Synchroniser::Failed);
    sync.Calculate();
    EXPECT_EQ(sync.GetState(), Synchroniser::Failed);
    EXPECT_EQ(listener.Count(event::SyncSuccessEvent::kId), 1);
}

// Samples held up on the way (a stall on the follower, the rest read in one burst 1.5 s late)
// would put the instant late: only those near the earliest estimate count.
TEST_F(SyncFixture, LateSamplesAreLeftOutOfTheAverage)
{
    backend.GetPeerData(u"host");
    sync.Ready(0, 9000);
    Feed(10);
    for (int k = 10; k < 15; ++k)
        sync.ReceiveSyncData(Sample(77, 1000 - 16 * k, k), peer, 5000 + 16 * 9 + 1500);
    sync.Calculate();
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    EXPECT_EQ(sync.GetClock(), 5980u);

    // The follower stalled through every sample: all fifteen read at one moment, each held
    // up by another amount. No estimate is trusted; the attempt fails, to be made again.
    RecordingListener heard;
    FakeBackend stalled(heard, &now);
    stalled.GetPeerData(u"host");
    Synchroniser& s = stalled.GetSynchroniser();
    s.Ready(0, 9000);
    for (int k = 0; k < 15; ++k)
        s.ReceiveSyncData(Sample(77, 1000 - 16 * k, k), peer, 7000);
    s.Calculate();
    EXPECT_EQ(s.GetState(), Synchroniser::Failed);
    EXPECT_EQ(heard.Count(event::SyncSuccessEvent::kId), 0);
}

TEST_F(SyncFixture, HostWithoutPeersBeginsAtOnce)
{
    RecordingListener heard;
    FakeBackend host(heard, &now, true);
    host.OnEvent(event::SyncEnterEvent(0, 6000));
    EXPECT_EQ(host.GetSynchroniser().GetState(), Synchroniser::Sampling);
    EXPECT_TRUE(host.GetSynchroniser().IsLeader());
}

// An attempt the leader gave up (the acknowledgement never came) is retried: the leader's next
// enter does not begin on the follower's enter of the failed attempt, only on its fresh one,
// which then starts the samples at once; a failure the follower reports is the same.
TEST_F(SyncFixture, ARetryBeginsOnTheFollowersFreshEnter)
{
    for (bool leaderGaveUp : {true, false})
    {
        SCOPED_TRACE(leaderGaveUp ? "the leader gave up" : "the follower failed");
        RecordingListener heard;
        FakeBackend leader(heard, &now, true);
        leader.GetPeerData(u"client").accepted = true;
        leader.GetPeerData(u"client").knownToFrontend = true; // kept while it stays silent
        const auto enter = [&] {
            leader.ProcessPacket(MakePacket(data::PacketType::SyncEnter, data::Reliable, 0), u"client");
        };
        const auto samples = [&] {
            int n = 0;
            for (const SentPacket& sent : leader.sent)
                n += sent.packet.GetHeader().type == data::PacketType::SyncSample;
            return n;
        };
        enter();
        leader.OnEvent(event::SyncEnterEvent(0, uint64_t(now) + 3000));
        ASSERT_EQ(leader.GetSynchroniser().GetState(), Synchroniser::Sampling);
        if (leaderGaveUp)
            for (int tick = 0; tick < 400 && leader.GetSynchroniser().GetState() != Synchroniser::Failed; ++tick)
                leader.TickAfter(&now, 16);
        else
            leader.ProcessPacket(MakePacket(data::PacketType::SyncFailed, data::Reliable, 1), u"client");
        ASSERT_EQ(heard.Count(event::SyncFailedEvent::kId), 1);

        leader.OnEvent(event::SyncEnterEvent(0, uint64_t(now) + 3000));
        leader.sent.clear();
        for (int tick = 0; tick < 10; ++tick)
            leader.TickAfter(&now, 16);
        EXPECT_EQ(samples(), 0) << "samples went before the follower entered again";
        enter();
        for (int tick = 0; tick < 15; ++tick)
            leader.TickAfter(&now, 16);
        EXPECT_EQ(samples(), 15);
    }
}
