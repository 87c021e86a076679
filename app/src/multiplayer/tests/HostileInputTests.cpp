// Hostile and malformed input: datagrams through the real socket tick on the loopback
// interface, packets straight into the Wi-Fi backend, and discovery answers. Each is dropped
// and logged, and changes nothing.

#include "TestSupport.h"

#include "multiplayer/data/Datagram.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/netservice/DiscoveryText.h"
#include "multiplayer/netservice/NetServiceBrowser.h"
#include "multiplayer/netservice/NetServiceDelegate.h"
#include "multiplayer/wifi/Interface.h"
#include "multiplayer/wifi/Socket.h"

#include <sockets/DatagramSocket.h>
#include <sockets/Manager.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace multiplayer;
using namespace multiplayer::testing;
using Korv::Sockets::IPAddress;

namespace {

// A Wi-Fi backend hosting on the loopback interface with a system-chosen port.
struct WifiFixture : ::testing::Test
{
    RecordingListener listener;
    std::shared_ptr<Peer> local = Peer::LocalPeer();
    std::unique_ptr<wifi::Interface> backend;
    // Null until OpenHostSocket creates it. The tests that hand packets straight to the backend
    // leave it null, hence the check in TearDown.
    Korv::Sockets::DatagramSocket* sender = nullptr;
    wifi::Socket socket;

    void SetUp() override
    {
        wifi::Socket::Initialize();
        Settings settings;
        settings.ownAddress = IPAddress::kLoopback;
        settings.multicastTtl = 0;
        backend = std::make_unique<wifi::Interface>(settings, listener, local);
    }
    void TearDown() override
    {
        // Open gave the socket a raw pointer to the backend, so the socket is closed before the
        // backend is destroyed. This runs for each test of the fixture, also for those that never
        // opened the socket.
        socket.Close();
        if (sender)
        {
            // CreateSocket returned a raw pointer, which is given back with Release and not
            // deleted.
            sender->Close();
            sender->Release();
        }
        backend.reset();
    }

    // A socket delivering to the backend, without discovery (nothing of this test goes to the
    // discovery group on the shared host network).
    uint16_t OpenHostSocket()
    {
        // The backend is already hosting when the first datagram can arrive.
        backend->StateTransition(BackendInterface::Hosting);
        socket.Open(backend.get());
        EXPECT_TRUE(socket.BindAddress());
        IPAddress bound;
        // BindAddress is given no port, so the port the system chose is read back here and
        // returned as the target for the sender.
        EXPECT_TRUE(socket.GetAddress(bound));
        sender = static_cast<Korv::Sockets::DatagramSocket*>(
            Korv::Sockets::GetManager()->CreateSocket(Korv::Sockets::kSocketTypeDatagram));
        sender->Create();
        // Port 0 gives the sender a free port of its own. It stays on loopback, like the receiving
        // socket.
        sender->Bind(IPAddress(IPAddress::kLoopback, 0));
        return bound.GetPort();
    }
};

// Builds a complete datagram with consistent lengths. The test below damages single fields by
// offset: the outer length L at byte 1, the inner length at byte 9 and the magic at byte 25.
std::vector<uint8_t> Datagram(uint32_t type, uint8_t flags, uint32_t sequence, const std::vector<uint8_t>& payload = {})
{
    return data::BuildDatagram(MakePacket(type, flags, sequence, payload));
}

} // namespace

// Each row goes through a real socket and must produce the log text that belongs to its own check.
// Matching the text shows that the datagram was refused for the intended reason and not by an
// earlier check.
TEST_F(WifiFixture, MalformedDatagramsAreDroppedAndLogged)
{
    const uint16_t port = OpenHostSocket();
    std::vector<uint8_t> valid = Datagram(data::PacketType::Ready, data::Reliable, 1);
    struct Row
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    std::vector<Row> rows;
    // Only the four length bytes are overwritten, so the datagram keeps its true size and L alone
    // disagrees with it. The -1 goes out as 0xFFFFFFFF.
    auto withLength = [&](int32_t length) {
        std::vector<uint8_t> b = valid;
        data::PutU32(b.data() + 1, static_cast<uint32_t>(length));
        return b;
    };
    rows.push_back({"L = -1", withLength(-1), "does not match"});
    rows.push_back({"L = 5000", withLength(5000), "does not match"});
    std::vector<uint8_t> inner = valid;
    // The outer length stays right here, so the datagram passes that check and fails on the inner
    // one.
    data::PutU32(inner.data() + 9, 25);
    rows.push_back({"inner length not L - 4", inner, "inner length"});
    // The outer length fills bytes 1 to 4, so a cut after five bytes leaves nothing of the inner
    // length or the packet.
    rows.push_back({"5 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 5), "shorter than"});
    std::vector<uint8_t> magic = valid;
    // The offset is 9 for the inner length, 4 for its size and 12 into the packet behind it. XOR
    // with 0xFF changes the byte whatever its value is.
    magic[9 + 4 + 12] ^= 0xFF;
    rows.push_back({"bad magic", magic, "wrong magic"});
    // Four bytes of count and 64 bytes of text, which is room for 32 two-byte characters. The
    // count claims 33, one more than the payload holds.
    std::vector<uint8_t> name(68, 0);
    data::PutU32(name.data(), 33);
    rows.push_back({"name count 33", Datagram(data::PacketType::ConnectRequest, data::Reliable, 2, name), "longer than 32"});
    // The remaining rows are well-formed datagrams with correct lengths and magic, so only the
    // check of the payload size for their packet type can refuse them.
    rows.push_back({"details request of 15 bytes", Datagram(data::PacketType::DetailsRequest, data::Handshake, 3,
                                                            std::vector<uint8_t>(15, 1)), "not 16 bytes"});
    rows.push_back({"proceed of 4 bytes", Datagram(data::PacketType::Proceed, data::Reliable, 4, {1, 0, 0, 0}),
                    "not 8 bytes"});

    IPAddress to(IPAddress::kLoopback, port);
    for (const Row& row : rows)
    {
        // A new catcher for each row, so that a line logged for an earlier row can neither end the
        // wait nor satisfy the check.
        ErrorCatcher errors;
        // Cleared for the same reason: the ids checked below come from this datagram alone. Status
        // events are tolerated among them, while another id means that the packet got through.
        listener.Clear();
        ASSERT_EQ(sender->Write(row.bytes.data(), static_cast<int>(row.bytes.size()), to, 0), static_cast<int>(row.bytes.size()));
        // The datagram may not have arrived at the first read, so the socket is polled up to 50
        // times with 2 ms between, about 100 ms in all. The loop ends at the first logged line.
        for (int i = 0; i < 50 && errors.lines.empty(); ++i)
        {
            socket.ReceiveOne();
            if (errors.lines.empty())
                Korv::Thread::ThreadSleep(Korv::Thread::ThreadTime::FromMilliseconds(2));
        }
        EXPECT_TRUE(errors.Contains(row.logged)) << row.what << ": " << (errors.lines.empty() ? "" : errors.lines[0]);
        // Nothing reached the connection manager.
        for (int id : listener.ids)
            EXPECT_EQ(id, event::BackendPeerStatusEvent::kId) << row.what;
    }
    // The socket still reads a good datagram afterwards.
    ErrorCatcher errors;
    // Sequence 10 lies above the 1 to 4 used in the rows, so this packet cannot pass for a repeat
    // of one of them.
    valid = Datagram(data::PacketType::Ready, data::Reliable, 10);
    sender->Write(valid.data(), static_cast<int>(valid.size()), to, 0);
    for (int i = 0; i < 50 && listener.Count(event::BackendPeerReadyEvent::kId) == 0; ++i)
    {
        socket.ReceiveOne();
        Korv::Thread::ThreadSleep(Korv::Thread::ThreadTime::FromMilliseconds(2));
    }
    EXPECT_EQ(listener.Count(event::BackendPeerReadyEvent::kId), 1);
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(WifiFixture, GameDataReachesTheGameWithItsExactLength)
{
    // The transport does not know game records: a 12-byte 1003 is handed on as 12 bytes, for
    // the game's size check to refuse; nothing beyond them is read.
    backend->StateTransition(BackendInterface::Hosting);
    const IPAddress client(0x0A000002, 4000);
    backend->OnPacketReceived(MakePacket(1003, data::Reliable, 1, std::vector<uint8_t>(12, 9)), client);
    // Last gives null when no such event was heard, so the ASSERT has to come before the packet is
    // read.
    const auto* received = listener.Last<event::DataReceivedEvent>();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->GetPacket()->GetPayloadLength(), 12u);
}

// The first accepted sender from an address is named by the bare address. A later one from another
// port of that address gets the port appended, so the two stay separate peers.
TEST_F(WifiFixture, SendersAreNamedByAddressAndPortAndOnlyAfterTheChecks)
{
    backend->StateTransition(BackendInterface::Hosting);
    const IPAddress a(0x0A000002, 4000);
    const IPAddress otherPort(0x0A000002, 5000);
    {
        ErrorCatcher errors;
        data::Packet bad = MakePacket(data::PacketType::Ready, data::Reliable, 1);
        // Everything else in this packet is valid, so the magic alone causes the refusal. Neither
        // it nor the ping after it may enter the sender's address in the book.
        bad.GetHeader().magic = 0;
        backend->OnPacketReceived(bad, a);
        backend->OnPacketReceived(MakePacket(data::PacketType::Ping, data::NoTimestamp, 1), a);
        zo::String name;
        EXPECT_FALSE(backend->FindName(a, name)); // refused senders fill no book
        EXPECT_TRUE(errors.Contains("wrong magic"));
    }
    backend->OnPacketReceived(MakePacket(data::PacketType::Ready, data::Reliable, 1), a);
    backend->OnPacketReceived(MakePacket(data::PacketType::Ready, data::Reliable, 1), otherPort);
    zo::String first, second;
    ASSERT_TRUE(backend->FindName(a, first));
    ASSERT_TRUE(backend->FindName(otherPort, second));
    EXPECT_EQ(first, u"10.0.0.2");
    EXPECT_EQ(second, u"10.0.0.2:5000");
    IPAddress stillA;
    ASSERT_TRUE(backend->FindAddress(u"10.0.0.2", stillA));
    EXPECT_EQ(stillA.GetPort(), 4000); // the other port did not take the name over

    // Established: a quit from the other port changes nothing for the peer.
    backend->SetPeerKnownToFrontend(u"10.0.0.2", true);
    backend->PurgePeer(u"10.0.0.2:5000");
    backend->StateTransition(BackendInterface::Established);
    // Cleared so that the removal count below covers the quit alone.
    listener.Clear();
    // Port 6000 has not been seen before. Were senders matched by address only, this quit would
    // remove the peer at port 4000.
    backend->OnPacketReceived(MakePacket(data::PacketType::Quit, data::HeaderOnly, 9), IPAddress(0x0A000002, 6000));
    EXPECT_TRUE(backend->HasPeer(u"10.0.0.2"));
    EXPECT_EQ(listener.Count(event::BackendPeerRemoveEvent::kId), 0);
}

// An answer counts only after Connect has named the host. The test sends answers before that call
// and then repeats the accept after it.
TEST_F(WifiFixture, OnlyTheAskedHostMayAcceptOrDeny)
{
    backend->StateTransition(BackendInterface::Browsing);
    const IPAddress host(0x0A000001, 4000);
    const IPAddress stranger(0x0A000009, 4000);
    // The host is listed (its details arrived); the device asks it.
    backend->OnPacketReceived(MakePacket(data::PacketType::Ready, data::Reliable, 1), host);
    backend->SetPeerKnownToFrontend(u"10.0.0.1", true);
    {
        ErrorCatcher errors;
        // Two different refusals: the accept comes from a sender that is not the listed host, the
        // deny from the listed host itself, which has not been asked yet.
        backend->OnPacketReceived(MakePacket(data::PacketType::ConnectAccept, data::Reliable | data::HeaderOnly, 1), stranger);
        backend->OnPacketReceived(MakePacket(data::PacketType::ConnectDeny, data::Reliable | data::HeaderOnly, 2), host);
        EXPECT_TRUE(errors.Contains("did not ask"));
    }
    // The early deny must not remove the host either, or the Connect below would have no peer to
    // ask.
    EXPECT_EQ(backend->GetState(), BackendInterface::Browsing);
    EXPECT_TRUE(backend->HasPeer(u"10.0.0.1"));
    EXPECT_EQ(listener.Count(event::BackendPeerConnectAcceptEvent::kId), 0);
    EXPECT_EQ(listener.Count(event::BackendPeerConnectDenyEvent::kId), 0);

    // From here on the host is the one asked, so the same kind of packet from the same address is
    // now reported and moves the backend to Established.
    backend->Connect(u"10.0.0.1");
    backend->OnPacketReceived(MakePacket(data::PacketType::ConnectAccept, data::Reliable | data::HeaderOnly, 3), host);
    EXPECT_EQ(listener.Count(event::BackendPeerConnectAcceptEvent::kId), 1);
    EXPECT_EQ(backend->GetState(), BackendInterface::Established);
}

TEST_F(WifiFixture, OversizedCountsInDetailsAreRefused)
{
    backend->StateTransition(BackendInterface::Browsing);
    // Only the count at offset 104 is set; the rest of the record stays zero.
    std::vector<uint8_t> details(264, 0);
    data::PutU32(details.data() + 104, 5); // five numbers: more than the structure holds
    ErrorCatcher errors;
    backend->OnPacketReceived(MakePacket(data::PacketType::Details, data::Handshake, 1, details), IPAddress(0x0A000001, 4000));
    EXPECT_EQ(listener.Count(event::BackendPeerAddEvent::kId), 0);
    EXPECT_TRUE(errors.Contains("exceed"));
}

TEST(WifiAvailability, NeedsANetworkAddressOrTheSetting)
{
    Settings settings;
    // The machine running the test may have no network, so the result is compared with the address
    // lookup and not with a fixed value.
    EXPECT_EQ(wifi::Interface::Test(settings), wifi::FirstNetworkAddress() != 0);
    settings.ownAddress = 0x7F000002;
    EXPECT_TRUE(wifi::Interface::Test(settings));
}

TEST(DiscoveryAnswers, ParseTable)
{
    using Korv::Bonjour::AnswerFields;
    // Port and host are compared only for rows that are taken; for refused rows they are fillers.
    struct Row
    {
        std::string text;
        bool taken;
        uint16_t port;
        std::string host;
    };
    // The host is everything after the third separator, so "box|with|bars" stays whole and an
    // empty host is still taken. The port may have a leading zero, space or plus sign, but must
    // lie in 1 to 65535: 70000 and 0 are refused.
    const Row rows[] = {
        {"_VELMORWifi56._udp|VELMOR|4000|box", true, 4000, "box"},
        {"_VELMORWifi56._udp|VELMOR|07|box|with|bars", true, 7, "box|with|bars"},
        {"_VELMORWifi56._udp|VELMOR| +9|", true, 9, ""},
        {"_VELMORWifi56._udp|VELMOR|4000", false, 0, ""}, // two separators
        {"_VELMORWifi56._udp", false, 0, ""},
        {"_VELMORWifi56._udp|VELMOR|70000|box", false, 0, ""},
        {"_VELMORWifi56._udp|VELMOR|0|box", false, 0, ""},
        {"_VELMORWifi56._udp|VELMOR|x|box", false, 0, ""},
    };
    for (const Row& row : rows)
    {
        AnswerFields fields;
        EXPECT_EQ(Korv::Bonjour::ParseAnswerText(row.text, fields), row.taken) << row.text;
        if (row.taken)
        {
            EXPECT_EQ(fields.port, row.port) << row.text;
            EXPECT_EQ(fields.host, row.host) << row.text;
        }
    }

    // A 200-byte machine name is cut so that the answer fits the datagram.
    std::string answer;
    // 65535 is the longest port text, which leaves the least room for the host.
    ASSERT_TRUE(Korv::Bonjour::BuildAnswerText("_VELMORWifi56._udp", "VELMOR", 65535, std::string(200, 'h'), answer));
    EXPECT_EQ(answer.size(), Korv::Bonjour::kDiscoveryMaxText);
    AnswerFields fields;
    // The cut falls on the host at the end, so the separators and the port survive and the answer
    // still parses.
    ASSERT_TRUE(Korv::Bonjour::ParseAnswerText(answer, fields));
    EXPECT_EQ(fields.port, 65535);
}

namespace {

struct CountingBrowserDelegate : Korv::Bonjour::NetServiceBrowserDelegate
{
    int found = 0;
    void netServiceBrowserDidFindService(Korv::Bonjour::NetServiceBrowser*, Korv::Bonjour::NetService*, bool) override { ++found; }
    void netServiceBrowserWillSearch(Korv::Bonjour::NetServiceBrowser*) override {}
    void netServiceBrowserDidRemoveService(Korv::Bonjour::NetServiceBrowser*, Korv::Bonjour::NetService*, bool) override {}
};

} // namespace

TEST(DiscoveryAnswers, BrowserKeepsOneRecordPerHostAndDropsMalformedAnswers)
{
    CountingBrowserDelegate delegate; // outlives the browser, which reports to it when it ends
    Korv::Bonjour::NetServiceBrowser browser;
    browser.setDelegate(&delegate);
    browser.searchForServicesOfType("_VELMORWifi56._udp");
    browser.stop(); // the thread is not needed: answers are handed in directly
    // Hands over a fixed block of 128 bytes, as a datagram would deliver it. Shorter texts are
    // followed by zero bytes; the last answer below is longer than 128 and fills the block
    // completely.
    auto answer = [&](const std::string& text, uint16_t fromPort) {
        uint8_t bytes[128] = {};
        std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 128));
        browser.HandleAnswer(bytes, sizeof(bytes), IPAddress(0x0A000001, fromPort));
    };
    answer("_VELMORWifi56._udp|VELMOR|4000|box", 50001);
    answer("_VELMORWifi56._udp|VELMOR|4000|box", 50002); // the same host from another port
    answer("_VELMORWifi56._udp|VELMOR|70000|evil", 50003);
    answer("_VELMORWifi56._udp|VELMOR|4001", 50004);
    answer("_VELMORWifi56._udp|VELMOR|4002|", 50005); // empty host: never resolves
    answer(std::string("_VELMORWifi56._udp|VELMOR|4003|") + std::string(200, 'x'), 50006); // no zero byte at all
    // Six answers end as two records. The two "box" answers share one although their source ports
    // differ, and port 70000 and the answer with only two separators fail to parse.
    EXPECT_EQ(browser.GetServiceCount(), 2u);
    browser.Sweep();
    EXPECT_EQ(delegate.found, 2);
}
