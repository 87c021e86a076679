// The bytes on the wire: golden datagrams checked both ways against an independent peer
// written from the wire tables (wire_peer.py), and the edge cases of packing and reading.

#include "TestSupport.h"

#include "multiplayer/data/Datagram.h"
#include "multiplayer/data/NetworkString.h"
#include "multiplayer/data/Wire.h"
#include "multiplayer/wifi/InternalData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace multiplayer;
using multiplayer::testing::MakePacket;

namespace {

// Turns each byte into two lowercase digits, high half first, so 0x1C gives "1c". The golden
// strings and the lines exchanged with the Python peer use this form.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Reads two digits at a time, so "031c" gives the bytes 3 and 28. An odd digit at the end is
// dropped, and std::stoi throws when a pair does not start with a hex digit.
std::vector<uint8_t> Unhex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Forty units are eight more than the 32 a NetworkStringStruct holds, so this name has to be cut
// on the wire. The letters repeat after Z: unit 30 is 'E', because 30 % 26 is 4.
zo::String Name40()
{
    zo::String name;
    for (int i = 0; i < 40; ++i)
        name.push_back(static_cast<char16_t>(u'A' + i % 26));
    return name;
}

// The five golden cases, built by the C++ side (the same cases as wire_peer.py's CASES).
std::map<std::string, std::vector<uint8_t>> CppCases()
{
    // The keys are part of the exchange with the script: both tests that run it pair the datagrams
    // by these names.
    std::map<std::string, std::vector<uint8_t>> cases;
    data::Header ready;
    ready.type = data::PacketType::Ready;
    ready.flags = data::Reliable;
    ready.sequence = 17;
    cases["ready17"] = data::BuildDatagram(data::Packet(ready));
    data::Header ack = ready;
    ack.flags |= data::Ack;
    cases["ready17ack"] = data::BuildDatagram(data::Packet(ack));

    uint8_t clock[8];
    data::PutU64(clock, 1234567);
    cases["ping"] = data::BuildDatagram(MakePacket(data::PacketType::Ping, data::NoTimestamp, 5,
                                                   std::vector<uint8_t>(clock, clock + 8)));

    auto host = std::make_shared<Peer>(zo::String(), Peer::kFlagHost);
    host->SetName(data::NetworkString(Name40()));
    host->SetVersion(13);
    auto info = std::make_shared<data::SessionInfo>(0, 2);
    info->SetNumberField(0, 3);
    info->SetNumberField(1, 4);
    host->SetSessionInfo(info);
    // The two addresses and ports all differ, so fields written in the wrong place change the
    // bytes.
    const auto details = wifi::InternalData::CreateHostDetailsStruct(Korv::Sockets::IPAddress(0x7F000002, 40000),
                                                                     Korv::Sockets::IPAddress(0x7F000003, 50000), host);
    std::vector<uint8_t> payload(wifi::InternalData::HostDetails::kWireSize);
    details.Write(payload.data());
    cases["details40"] = data::BuildDatagram(MakePacket(data::PacketType::Details, data::Handshake, 7, payload));

    // 999 bytes still fit, while PayloadLimits shows that 1000 do not. The pattern repeats every
    // 251 bytes rather than 256, so data displaced by 256 bytes does not look right by chance.
    std::vector<uint8_t> big(999);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 251);
    data::Packet bigPacket = MakePacket(1001, 0, 99, big);
    // Five different bytes, reaching beyond 32 bits, show both a wrong byte order and a stamp cut
    // to its lower half.
    bigPacket.GetHeader().timestamp = 0x0102030405ull;
    cases["data999"] = data::BuildDatagram(bigPacket);
    return cases;
}

std::string PeerScript()
{
    return std::string(MULTIPLAYER_TEST_DIR) + "/wire_peer.py";
}

// Runs an empty program rather than looking for a file, so the result is true only when the
// interpreter really starts.
bool HavePython()
{
    return std::system("python3 -c pass >/dev/null 2>&1") == 0;
}

} // namespace

TEST(WireFormat, GoldenHeaderOnlyDatagrams)
{
    auto cases = CppCases();
    // Prefix 03, L = 28, kind 5, inner length 24, then the header.
    EXPECT_EQ(Hex(cases["ready17"]), "031c00000005000000180000000300000009000000"
                                     "11000000afecafec0000000000000000");
    // Only the flags differ from the datagram above: Reliable is 3 and Ack adds 8, which gives 0b.
    EXPECT_EQ(Hex(cases["ready17ack"]), "031c00000005000000180000000b00000009000000"
                                        "11000000afecafec0000000000000000");
    // 37 is the prefix byte, the 4-byte length, the 4-byte kind and the 28 bytes that the length
    // counts. A payload comes on top: 37 + 999 = 1036.
    EXPECT_EQ(cases["ready17"].size(), 37u);
    EXPECT_EQ(cases["data999"].size(), 1036u);
}

TEST(WireFormat, IndependentPeerReadsWhatWeWrite)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed: the independent wire peer cannot run";
    const std::string reportPath = ::testing::TempDir() + "wire_peer_decode.txt";
    // A pipe from popen goes one way only. The script reads the cases from it, so its findings go
    // to a file, which becomes the failure message.
    const std::string command = "python3 " + PeerScript() + " decode > " + reportPath + " 2>&1";
    FILE* pipe = popen(command.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    for (const auto& [name, bytes] : CppCases())
        std::fprintf(pipe, "%s %s\n", name.c_str(), Hex(bytes).c_str());
    // pclose closes the script's input and waits for it to end. Reading the report any earlier
    // could find it incomplete.
    const int status = pclose(pipe);
    std::ifstream report(reportPath);
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_EQ(status, 0) << text.str();
}

TEST(WireFormat, WeWriteWhatTheIndependentPeerWrites)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed: the independent wire peer cannot run";
    FILE* pipe = popen(("python3 " + PeerScript() + " encode").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::string> theirs;
    char name[64];
    static char hex[4096];
    // The widths leave room for the closing zero in both buffers. The longest case, 1036 bytes,
    // takes 2072 digits and fits. The loop ends at the first line that does not give two words.
    while (std::fscanf(pipe, "%63s %4095s", name, hex) == 2)
        theirs[name] = hex;
    ASSERT_EQ(pclose(pipe), 0);
    const auto ours = CppCases();
    // Equal counts together with the comparison by name below rule out a case that only one side
    // has; a name missing from theirs reads as an empty string and fails there.
    ASSERT_EQ(theirs.size(), ours.size());
    for (const auto& [caseName, bytes] : ours)
    {
        EXPECT_EQ(theirs[caseName], Hex(bytes)) << caseName;
        // And we read theirs back to the same fields.
        const std::vector<uint8_t> raw = Unhex(theirs[caseName]);
        data::Packet packet{data::Header()};
        // Parsing and building again must return the same bytes, so a field that is lost or
        // altered on reading shows up even though the text comparison passed.
        ASSERT_EQ(data::ParseDatagram(raw.data(), raw.size(), packet), data::DatagramVerdict::Accepted) << caseName;
        EXPECT_EQ(data::BuildDatagram(packet), bytes) << caseName;
    }
}

TEST(WireFormat, PayloadLimits)
{
    const std::vector<uint8_t> tooBig(1000, 7);
    data::Header header;
    header.flags = data::Reliable;
    // One byte over the limit costs the packet its whole payload: it is not shortened to 999
    // bytes, and the datagram is as long as one that has only a header.
    data::Packet packet(header, 1000, tooBig.data());
    EXPECT_EQ(packet.GetPayloadLength(), 0u);
    EXPECT_EQ(packet.GetHeader().flags, data::Reliable); // flags as given, not header-only
    EXPECT_EQ(data::BuildDatagram(packet).size(), 37u);

    // A body of 28 bytes has no payload, 29 one byte.
    for (uint32_t count : {28u, 29u})
    {
        data::VELMORDatagram body;
        body.size = count;
        body.buffer = std::make_unique<uint8_t[]>(count);
        // The body starts with its own inner length, which does not count those four bytes: 28
        // gives 24, just the header, and 29 gives 25, one byte more.
        data::PutU32(body.buffer.get(), count - 4);
        EXPECT_EQ(data::Packet(body).GetPayloadLength(), count - 28);
    }
}

TEST(WireFormat, NetworkStringCutsOnlyTheStructure)
{
    const data::NetworkString long40(Name40());
    // The full text stays available locally. Only the fixed structure is cut: it keeps 31 units
    // and puts the ellipsis in the last one.
    EXPECT_EQ(long40.GetText().size(), 40u);
    EXPECT_EQ(long40.GetStruct().count, 32u);
    EXPECT_EQ(long40.GetStruct().units[30], Name40()[30]);
    EXPECT_EQ(long40.GetStruct().units[31], data::NetworkString::kEllipsis);

    // Exactly 32 units fit, so the ellipsis must not replace the last letter here.
    const zo::String exact = Name40().substr(0, 32);
    const data::NetworkString whole(exact);
    EXPECT_EQ(whole.GetStruct().count, 32u);
    EXPECT_EQ(data::NetworkString::ToString(whole.GetStruct()), exact);

    // Read back from the wire: a count above 32 is refused, not read past the fixed space.
    uint8_t bytes[data::NetworkStringStruct::kWireSize] = {};
    data::PutU32(bytes, 33);
    data::NetworkStringStruct s;
    EXPECT_FALSE(s.Read(bytes));
    EXPECT_EQ(s.count, 0u);
}

TEST(WireFormat, AcknowledgementKeepsTypeSequenceAndStamp)
{
    data::Header header;
    header.type = data::PacketType::ConnectRequest;
    header.flags = data::Reliable;
    header.sequence = 17;
    header.timestamp = 4242;
    // The acknowledgement is a copy of the received header with one more flag. Its type, sequence
    // and stamp therefore still name the packet it answers.
    data::Header ack = header;
    ack.flags |= data::Ack;
    const data::Packet packet(ack);
    EXPECT_EQ(packet.GetHeader().flags, 0x0B);
    EXPECT_EQ(packet.GetHeader().type, 3u);
    EXPECT_EQ(packet.GetHeader().sequence, 17u);
    EXPECT_EQ(packet.GetHeader().timestamp, 4242u);
}
