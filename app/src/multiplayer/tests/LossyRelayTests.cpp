// Two backends through a seeded relay that loses 30 % of the datagrams, duplicates 10 % and
// delays each by a random number of frames (so they overtake one another): every reliable
// packet is still acted on exactly once, in the order it was sent.

#include "TestSupport.h"

#include <KorvStdC/Random.h>

#include <gtest/gtest.h>

#include <deque>

using namespace multiplayer;
using namespace multiplayer::testing;

namespace {

struct InFlight
{
    // The first frame in which the relay hands the packet out.
    int dueFrame;
    data::Packet packet;
    zo::String to;   // the receiving backend's name
    zo::String from; // the id the receiver knows the sender by
};

// Packets enter through Carry and leave through Due once their frame has come. Loss, duplication
// and delay are drawn from one seeded generator, so a seed gives the same run each time as long as
// the packets are carried in the same order.
class Relay
{
public:
    explicit Relay(uint32_t seed) : m_Random(seed) {}

    void Carry(const data::Packet& packet, const zo::String& to, const zo::String& from, int frame)
    {
        if (m_Random.RandomUint32Uniform(100) < 30)
            return;
        const int copies = m_Random.RandomUint32Uniform(100) < 10 ? 2 : 1;
        // Each copy draws its own delay of 1 to 4 frames. A packet sent in frame 10 arrives in
        // frame 11 to 14, so one sent in frame 11 with delay 1 can overtake it. The minimum of 1
        // means that nothing arrives in the frame it was sent.
        for (int i = 0; i < copies; ++i)
            m_Queue.push_back({frame + 1 + static_cast<int>(m_Random.RandomUint32Uniform(4)), packet, to, from});
    }
    // Returns copies taken out of the queue, so the caller can deliver them while the receivers
    // add new packets to the relay.
    std::vector<InFlight> Due(int frame)
    {
        std::vector<InFlight> due;
        for (auto it = m_Queue.begin(); it != m_Queue.end();)
            if (it->dueFrame <= frame)
            {
                due.push_back(*it);
                it = m_Queue.erase(it);
            }
            else
                ++it;
        return due;
    }

private:
    Korv::StdC::RandomLinearCongruential m_Random;
    std::deque<InFlight> m_Queue;
};

class RelayedBackend : public FakeBackend
{
public:
    RelayedBackend(zo::IEventListener& listener, int64_t* now, const Settings& settings, Relay& relay,
                   const zo::String& name, const int& frame)
        : FakeBackend(listener, now, false, settings), m_Relay(relay), m_Name(name), m_Frame(frame)
    {
    }
    // The id a backend sends to is also the receiver's name, and its own name is the id the
    // receiver knows it by.
    void DoSendData(const data::Packet& packet, const zo::String& id) override { m_Relay.Carry(packet, id, m_Name, m_Frame); }
    void Receive(const data::Packet& packet, const zo::String& from)
    {
        // Packets that Verify refuses do not reach ProcessPacket.
        if (Verify(packet, from))
            ProcessPacket(packet, from);
    }

private:
    Relay& m_Relay;
    zo::String m_Name;
    // Refers to the test's loop counter, so each send is stamped with the current frame.
    const int& m_Frame;
};

} // namespace

TEST(LossyRelay, EveryReliablePacketActedOnOnceInOrder)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        int64_t now = 100000;
        int frame = 0;
        Relay relay(seed);
        Settings settings;
        settings.peerTimeout = 60000; // the resend cap is not what this test is about
        RecordingListener heardA, heardB;
        RelayedBackend a(heardA, &now, settings, relay, u"a", frame);
        RelayedBackend b(heardB, &now, settings, relay, u"b", frame);
        a.SetPeerKnownToFrontend(u"b", true);
        b.SetPeerKnownToFrontend(u"a", true);

        const int count = 40;
        for (int i = 0; i < count; ++i)
        {
            // The single payload byte is the packet's place in the order, read back at the end.
            data::Packet packet = MakePacket(1004, data::Reliable, 0, {static_cast<uint8_t>(i)});
            a.SendData(packet, u"b");
            // Unreliable traffic in between, as a race sends it.
            data::Packet update = MakePacket(1001, 0, 0, {0xEE});
            a.SendData(update, u"b");
        }
        // The limit of 20000 frames, 320 simulated seconds, only stops a run that never settles;
        // the order check then reports what is missing.
        for (; frame < 20000; ++frame)
        {
            now += 16;
            for (const InFlight& f : relay.Due(frame))
                (f.to == u"a" ? a : b).Receive(f.packet, f.from);
            // Ticks follow the deliveries, so both backends have seen this frame's arrivals before
            // they do their periodic work.
            a.OnEvent(event::CommandTickEvent());
            b.OnEvent(event::CommandTickEvent());
            // Done when a has nothing queued and nothing outgoing left for b.
            if (!a.IsQueuePending() && a.GetPeerData(u"b").outgoing.empty())
                break;
        }
        std::vector<int> order;
        for (const auto& e : heardB.events)
            if (e && e->GetId() == event::DataReceivedEvent::kId)
            {
                const auto& packet = *static_cast<const event::DataReceivedEvent&>(*e).GetPacket();
                if (packet.GetHeader().type == 1004)
                    order.push_back(packet.GetPayload()[0]);
            }
        // Comparing whole lists covers each failure at once: a loss makes the list shorter, a
        // repeat longer, and overtaking changes the order.
        std::vector<int> expected(count);
        for (int i = 0; i < count; ++i)
            expected[i] = i;
        EXPECT_EQ(order, expected) << "seed " << seed;
        EXPECT_TRUE(a.HasPeer(u"b")) << "seed " << seed;
    }
}
