// The backend base: queue order, the duplicate filter (with its window), round trips, the
// resend cap and liveness, and the deferred purge of a refused requester.

#include "TestSupport.h"

#include "multiplayer/data/Wire.h"

#include <gtest/gtest.h>

using namespace multiplayer;
using namespace multiplayer::testing;

namespace {

struct BackendFixture : ::testing::Test
{
    int64_t now = 10000;
    RecordingListener listener;
    FakeBackend backend{listener, &now};

    // A reliable game-data packet for one peer, numbered by the backend.
    void SendReliable(const zo::String& id)
    {
        data::Packet packet = MakePacket(1004, data::Reliable, 0);
        backend.SendData(packet, id);
    }
    // The acknowledgement the peer would send for a packet we sent it.
    void Acknowledge(const SentPacket& sent)
    {
        data::Header ack = sent.packet.GetHeader();
        ack.flags |= data::Ack;
        backend.Verify(data::Packet(ack), sent.id);
    }
    // The reliable packets sent since the last clear, by sequence.
    std::vector<uint32_t> ReliableSent() const
    {
        std::vector<uint32_t> sequences;
        for (const SentPacket& s : backend.sent)
            if (s.packet.GetHeader().flags & data::Reliable)
                sequences.push_back(s.packet.GetHeader().sequence);
        return sequences;
    }
    const SentPacket* Find(uint32_t type) const
    {
        for (const SentPacket& s : backend.sent)
            if (s.packet.GetHeader().type == type)
                return &s;
        return nullptr;
    }
};

} // namespace

// Peer a's queue holds 5 and 9, peer b's 7: 5 goes alone; after its acknowledgement the next
// pass starts 7, then 9.
TEST_F(BackendFixture, ReliableQueuesStartInOneGlobalOrder)
{
    backend.GetPeerData(u"a").knownToFrontend = true;
    backend.GetPeerData(u"b").knownToFrontend = true;
    for (int i = 0; i < 5; ++i) // burn sequences 0-4
    {
        data::Packet p = MakePacket(1001, 0, 0);
        backend.SendData(p, u"nobody");
    }
    backend.sent.clear();
    SendReliable(u"a"); // 5: starts at once
    data::Packet p = MakePacket(1001, 0, 0);
    backend.SendData(p, u"nobody"); // 6
    SendReliable(u"b");             // 7: waits
    p = MakePacket(1001, 0, 0);
    backend.SendData(p, u"nobody"); // 8
    SendReliable(u"a");             // 9: waits
    ASSERT_EQ(ReliableSent(), std::vector<uint32_t>({5}));

    Acknowledge(*Find(1004));
    backend.sent.clear();
    backend.TickAfter(&now, 201); // an acknowledgement waits for the next pass, which starts 7
    ASSERT_EQ(ReliableSent(), std::vector<uint32_t>({7}));

    Acknowledge(*Find(1004));
    backend.sent.clear();
    backend.TickAfter(&now, 201);
    EXPECT_EQ(ReliableSent(), std::vector<uint32_t>({9}));
}

// Each row: the packets a peer sends (reliable or not, sequence) and whether each is taken.
TEST_F(BackendFixture, DuplicateFilterTable)
{
    struct Step
    {
        bool reliable;
        uint32_t sequence;
        bool taken;
    };
    struct Row
    {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"unreliable and reliable are filtered apart", {{false, 12, true}, {false, 10, false}, {true, 11, true}}},
        {"a duplicate reliable packet is not acted on", {{true, 4, true}, {true, 4, false}, {true, 5, true}}},
        {"one sequence near 2^32 does not block the peer",
         {{false, 10, true}, {false, 0xFFFFFFF0u, false}, {false, 11, true}, {true, 12, true}}},
        {"0xFFFFFFFF does not switch the filter off",
         {{true, 20, true}, {true, 0xFFFFFFFFu, false}, {true, 20, false}, {true, 21, true}}},
        {"the counter wraps",
         {{true, 0xFFFFFFFEu, true}, {false, 0xFFFFFFFFu, true}, {true, 0, true}, {true, 0xFFFFFFFEu, false}}},
        {"half the sequence space away is not believed", {{true, 10, true}, {true, 0x8000000Au, false}, {true, 11, true}}},
        {"a gap inside the window is taken", {{false, 100, true}, {false, 100 + 60000, true}, {false, 101, false}}},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        const zo::String id = u"peer" + zo::String(1, static_cast<char16_t>(u'a' + n++));
        backend.GetPeerData(id);
        for (const Step& step : row.steps)
        {
            const data::Packet packet =
                MakePacket(data::PacketType::Ready, step.reliable ? data::Reliable : data::NoTimestamp, step.sequence);
            EXPECT_EQ(backend.Verify(packet, id), step.taken) << row.what << ", sequence " << step.sequence;
        }
    }
    // A duplicate reliable packet is still acknowledged: the first acknowledgement may be lost.
    int acks = 0;
    for (const SentPacket& s : backend.sent)
        acks += (s.id == u"peerb" && (s.packet.GetHeader().flags & data::Ack));
    EXPECT_EQ(acks, 3);
}

TEST_F(BackendFixture, RoundTripsSmoothTowardsTheMeasuredValue)
{
    backend.GetPeerData(u"a").knownToFrontend = true;
    std::vector<int32_t> smoothed;
    for (int i = 0; i < 5; ++i)
    {
        uint8_t echoed[8];
        data::PutU64(echoed, static_cast<uint64_t>(now - 30));
        backend.ProcessPacket(MakePacket(data::PacketType::Pong, 0, 0, std::vector<uint8_t>(echoed, echoed + 8)), u"a");
        smoothed.push_back(backend.GetPeerData(u"a").sync.smoothedRoundTrip);
    }
    EXPECT_EQ(smoothed, std::vector<int32_t>({10, 23, 27, 29, 29}));
    // A pong of another length is not read.
    backend.ProcessPacket(MakePacket(data::PacketType::Pong, 0, 0, {1, 2, 3}), u"a");
    EXPECT_EQ(backend.GetPeerData(u"a").sync.roundTrip, 30);
}

// A silent peer's in-flight packet is resent for about the gone time-out (8 s, so a stall of
// a second or two is ridden out), then the peer is reported lost, forgotten, and the others'
// reliable traffic moves again.
TEST_F(BackendFixture, ResendsStopAtTheCapAndFreeTheOtherPeers)
{
    backend.GetPeerData(u"silent").knownToFrontend = true;
    backend.GetPeerData(u"other").knownToFrontend = true;
    SendReliable(u"silent");
    SendReliable(u"other");
    int resends = 0;
    for (int i = 0; i < 100 && backend.HasPeer(u"silent"); ++i)
    {
        backend.sent.clear();
        backend.GetPeerData(u"other").status.Initialise(static_cast<uint64_t>(now)); // other keeps talking
        backend.TickAfter(&now, 201);
        for (const SentPacket& s : backend.sent)
            resends += (s.id == u"silent" && (s.packet.GetHeader().flags & data::Reliable));
    }
    EXPECT_FALSE(backend.HasPeer(u"silent"));
    EXPECT_EQ(resends, 40);
    const auto* status = listener.Last<event::BackendPeerStatusEvent>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPeerId(), u"silent");
    EXPECT_EQ(status->GetStatus().level, data::Status::Lost);
    ASSERT_NE(listener.Last<event::BackendPeerRemoveEvent>(), nullptr);
    // The other peer's packet goes out in the next pass at the latest.
    backend.GetPeerData(u"other").status.Initialise(static_cast<uint64_t>(now));
    backend.TickAfter(&now, 201);
    EXPECT_TRUE(backend.GetPeerData(u"other").inFlight != nullptr);
}

TEST_F(BackendFixture, RefusedRequesterIsForgottenOnlyAfterTheRefusalArrives)
{
    backend.GetPeerData(u"busy").knownToFrontend = true;
    SendReliable(u"busy"); // in flight: the refusal must wait behind it
    backend.GetPeerData(u"client").knownToFrontend = true;
    backend.Reject(u"client");
    EXPECT_TRUE(backend.HasPeer(u"client"));
    Acknowledge(*Find(1004));
    backend.sent.clear();
    backend.TickAfter(&now, 201);
    ASSERT_NE(Find(data::PacketType::ConnectDeny), nullptr);
    const SentPacket deny = *Find(data::PacketType::ConnectDeny);
    EXPECT_EQ(deny.id, u"client");
    EXPECT_TRUE(backend.HasPeer(u"client"));
    Acknowledge(deny);
    EXPECT_FALSE(backend.HasPeer(u"client"));
}

TEST_F(BackendFixture, LivenessAndUnknownSenders)
{
    // A ping from a sender not in the table is ignored and makes no entry.
    EXPECT_FALSE(backend.Verify(MakePacket(data::PacketType::Ping, data::NoTimestamp, 1), u"stranger"));
    EXPECT_FALSE(backend.HasPeer(u"stranger"));
    // A details request from it makes one (not in Established); silent, it is purged.
    EXPECT_TRUE(backend.Verify(MakePacket(data::PacketType::DetailsRequest, data::Handshake, 1), u"stranger"));
    EXPECT_TRUE(backend.HasPeer(u"stranger"));
    backend.GetPeerData(u"friend").knownToFrontend = true;
    for (int ms = 0; ms <= Settings().peerTimeout; ms += 100)
        backend.TickAfter(&now, 100);
    EXPECT_FALSE(backend.HasPeer(u"stranger"));
    EXPECT_TRUE(backend.HasPeer(u"friend"));
    const auto* status = listener.Last<event::BackendPeerStatusEvent>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetStatus().level, data::Status::Lost);
    // In Established nothing from an unknown sender is taken.
    backend.StateTransition(BackendInterface::Established);
    EXPECT_FALSE(backend.Verify(MakePacket(data::PacketType::DetailsRequest, data::Handshake, 2), u"other"));
    EXPECT_FALSE(backend.HasPeer(u"other"));
}

// A known peer that goes silent with nothing in flight (its device vanished in the lobby, or
// mid-race where only unreliable records flow) is removed after the gone time-out, so the
// other player hears it left; a stall of two seconds only makes it lost for a moment.
TEST_F(BackendFixture, ASilentPeerIsGoneAfterTheGoneTimeOutAndAStallIsRiddenOut)
{
    struct Row
    {
        const char* name;
        int silentMs;
        bool gone;
    } rows[] = {{"a stall of two seconds", 2100, false}, {"a vanished device", 8200, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RecordingListener heard;
        FakeBackend b(heard, &now);
        b.GetPeerData(u"peer").knownToFrontend = true;
        b.GetPeerData(u"peer").status.Initialise(static_cast<uint64_t>(now));
        for (int ms = 0; ms < row.silentMs; ms += 100)
            b.TickAfter(&now, 100);
        EXPECT_EQ(b.HasPeer(u"peer"), !row.gone);
        EXPECT_EQ(heard.Count(event::BackendPeerRemoveEvent::kId), row.gone ? 1 : 0);
        if (!row.gone)
        {
            // Data again: alive, and not dropped later.
            EXPECT_TRUE(b.Verify(MakePacket(1001, 0, 5), u"peer"));
            b.TickAfter(&now, 100);
            EXPECT_EQ(b.GetPeerData(u"peer").status.level, data::Status::Alive);
        }
    }
}

// A host's client that has asked to join but is not accepted yet (or has only asked for the
// details) hears nothing of the session: the lobby's records, readiness and the clock
// synchronisation go to the accepted client only; pings and the quit go to both.
TEST(Backend, NothingOfTheSessionGoesToAPeerBeforeItIsAccepted)
{
    int64_t now = 10000;
    RecordingListener heard;
    FakeBackend host(heard, &now, true);
    host.GetPeerData(u"requester").knownToFrontend = true;
    host.GetPeerData(u"client").knownToFrontend = true;
    host.OnEvent(event::BackendPeerConnectAcceptEvent(u"client"));
    auto received = [&](const zo::String& id) {
        std::vector<uint32_t> types;
        for (const SentPacket& s : host.sent)
            if (s.id == id && !(s.packet.GetHeader().flags & data::Ack))
                types.push_back(s.packet.GetHeader().type);
        return types;
    };
    auto acknowledgeAll = [&] {
        for (const SentPacket& s : std::vector<SentPacket>(host.sent))
            if ((s.packet.GetHeader().flags & data::Reliable) && s.id == u"client")
            {
                data::Header ack = s.packet.GetHeader();
                ack.flags |= data::Ack;
                host.Verify(data::Packet(ack), s.id);
            }
        host.TickAfter(&now, 201);
    };
    acknowledgeAll(); // the acceptance itself
    host.sent.clear();

    const auto lobbyRecord = std::make_shared<data::Packet>(MakePacket(1007, data::Reliable, 0));
    host.OnEvent(event::DataReceivedEvent(zo::String(), lobbyRecord));
    acknowledgeAll();
    host.OnEvent(event::BackendPeerReadyEvent(zo::String()));
    acknowledgeAll();
    host.OnEvent(event::SyncEnterEvent(0, 20000));
    acknowledgeAll();
    const auto carRecord = std::make_shared<data::Packet>(MakePacket(1001, 0, 0));
    host.OnEvent(event::DataReceivedEvent(zo::String(), carRecord));
    data::Header quit;
    quit.type = data::PacketType::Quit;
    data::Packet quitPacket(quit);
    host.SendData(quitPacket);

    const auto sessionOf = [](std::vector<uint32_t> types) {
        std::erase(types, uint32_t(data::PacketType::Ping));
        return types;
    };
    EXPECT_EQ(sessionOf(received(u"requester")), std::vector<uint32_t>({data::PacketType::Quit}));
    const std::vector<uint32_t> session = sessionOf(received(u"client"));
    for (uint32_t type : {1007u, uint32_t(data::PacketType::Ready), uint32_t(data::PacketType::SyncEnter), 1001u,
                          uint32_t(data::PacketType::Quit)})
        EXPECT_NE(std::find(session.begin(), session.end(), type), session.end()) << "the client missed type " << type;
    const std::vector<uint32_t> requester = received(u"requester");
    EXPECT_NE(std::find(requester.begin(), requester.end(), uint32_t(data::PacketType::Ping)), requester.end());
}
