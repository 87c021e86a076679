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

// The leader sends 15 samples; it finishes as soon as it has sent them all and every peer has
// acknowledged, whichever comes last; after its twentieth tick it is too late.
TEST_F(SyncFixture, LeaderFinishesOrGivesUp)
{
    struct Row
    {
        int acknowledgeAtTick; // -1: never
        Synchroniser::State endState;
        int ticks;
    };
    for (const Row& row : {Row{5, Synchroniser::InSync, 16}, Row{17, Synchroniser::InSync, 18}, Row{-1, Synchroniser::Failed, 21}})
    {
        RecordingListener heard;
        FakeBackend leader(heard, &now, true);
        leader.GetPeerData(u"client").sync.syncState = 1;
        Synchroniser& s = leader.GetSynchroniser();
        s.Ready(0, 100000);
        s.begin();
        for (int tick = 0; tick < row.ticks; ++tick)
        {
            if (tick == row.acknowledgeAtTick)
                leader.ProcessPacket(MakePacket(data::PacketType::SyncAcknowledged, data::Reliable, 0), u"client");
            s.Update(static_cast<uint64_t>(now + tick));
        }
        int samples = 0;
        for (const SentPacket& sent : leader.sent)
            samples += sent.packet.GetHeader().type == data::PacketType::SyncSample;
        EXPECT_EQ(samples, 15) << "acknowledged at " << row.acknowledgeAtTick;
        EXPECT_EQ(s.GetState(), row.endState) << "acknowledged at " << row.acknowledgeAtTick;
    }
}

TEST_F(SyncFixture, TimestampsAroundTheInstantAndTheTolerance)
{
    backend.GetPeerData(u"host");
    sync.Ready(0, 9000);
    Feed(10);
    sync.Calculate(); // instant 5980 (ten samples give the same estimate)
    ASSERT_EQ(sync.GetClock(), 5980u);
    EXPECT_EQ(sync.GetTimestamp(5980), 0u);
    EXPECT_EQ(sync.GetTimestamp(5981), 77u + 1);
    sync.CheckTimestamp(77 + 20 + 2000, 6000); // exactly the tolerance away: accepted
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    sync.CheckTimestamp(0, 6000); // unstamped: never compared
    EXPECT_EQ(sync.GetState(), Synchroniser::InSync);
    sync.CheckTimestamp(77 + 20 + 2001, 6000);
    EXPECT_EQ(sync.GetState(), Synchroniser::Failed);
    EXPECT_EQ(listener.Count(event::SyncFailedEvent::kId), 1);
    // The failure goes to the peer reliably: queued behind the acknowledgement in flight.
    EXPECT_EQ(backend.GetPeerData(u"host").outgoing.back()->GetHeader().type, data::PacketType::SyncFailed);
}

TEST_F(SyncFixture, HostWithoutPeersBeginsAtOnce)
{
    RecordingListener heard;
    FakeBackend host(heard, &now, true);
    host.OnEvent(event::SyncEnterEvent(0, 6000));
    EXPECT_EQ(host.GetSynchroniser().GetState(), Synchroniser::Sampling);
    EXPECT_TRUE(host.GetSynchroniser().IsLeader());
}
