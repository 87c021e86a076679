#include "SocketTestSupport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

namespace {

// Two datagram sockets bound to loopback ports.
struct LoopbackPair
{
    Ref<DatagramSocket> a{NewDatagram()};
    Ref<DatagramSocket> b{NewDatagram()};
    IPAddress aAddress;
    IPAddress bAddress;

    LoopbackPair()
    {
        EXPECT_TRUE(a->Create() && a->Bind(Loopback()));
        EXPECT_TRUE(b->Create() && b->Bind(Loopback()));
        aAddress = Loopback(BoundPort(*a.get()));
        bAddress = Loopback(BoundPort(*b.get()));
    }
};

} // namespace

TEST(DatagramSocket, SendsAndReceivesOnLoopbackWithTheSender)
{
    LoopbackPair pair;
    const char message[] = "hello over loopback";
    ASSERT_EQ(pair.a->Write(message, sizeof(message), pair.bAddress, 0), int(sizeof(message)));

    ASSERT_TRUE(pair.b->IsWaitingDataAvailable(5000));
    char buffer[64] = {};
    Address from;
    ASSERT_EQ(pair.b->Read(buffer, sizeof(buffer), from, 0), int(sizeof(message)));
    EXPECT_STREQ(buffer, message);
    EXPECT_EQ(from.mFamily, AF_INET);
    EXPECT_EQ(from.GetIPv4(), IPAddress::kLoopback);
    EXPECT_EQ(from.GetPort(), pair.aAddress.GetPort());

    // The plain Write goes to the stored peer, and the flags are not passed on to sendto
    // (MSG_OOB is refused by UDP).
    ASSERT_TRUE(pair.b->SetPeerAddress(from));
    ASSERT_EQ(pair.b->Write("back", 4, MSG_OOB), 4);
    ASSERT_TRUE(pair.a->IsWaitingDataAvailable(5000));
    ASSERT_EQ(pair.a->Read(buffer, sizeof(buffer), from, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "back");
    EXPECT_EQ(from.GetPort(), pair.bAddress.GetPort());
}

TEST(DatagramSocket, PeekWithASmallBufferLeavesTheDatagramQueued)
{
    LoopbackPair pair;
    const std::string message = "0123456789abcdef";
    ASSERT_EQ(pair.a->Write(message.data(), int(message.size()), pair.bAddress, 0), int(message.size()));
    ASSERT_TRUE(pair.b->IsWaitingDataAvailable(5000));

    char small[9];
    Address from;
    EXPECT_EQ(pair.b->Read(small, sizeof(small), from, MSG_PEEK), 9);
    EXPECT_EQ(std::string(small, 9), message.substr(0, 9));

    char whole[64];
    EXPECT_EQ(pair.b->Read(whole, sizeof(whole), from, 0), int(message.size()));
    EXPECT_EQ(std::string(whole, message.size()), message);
}

TEST(DatagramSocket, WaitingDataSizeAndNonBlockingRead)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.b->SetNonBlockingOption(true));
    char buffer[32];
    Address from;
    EXPECT_EQ(pair.b->GetWaitingDataSize(0), -1);
    EXPECT_EQ(pair.b->Read(buffer, sizeof(buffer), from, 0), -1);
    EXPECT_EQ(pair.b->GetLastError(), EWOULDBLOCK);

    ASSERT_EQ(pair.a->Write("12345", 5, pair.bAddress, 0), 5);
    EXPECT_EQ(pair.b->GetWaitingDataSize(5000), 5);
    EXPECT_EQ(pair.b->Read(buffer, sizeof(buffer), from, 0), 5);
}

TEST(DatagramSocket, PollsTimeOutAndReportReadiness)
{
    LoopbackPair pair;
    // Nothing queued: the wait lasts about the timeout.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pair.b->IsWaitingDataAvailable(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
    EXPECT_FALSE(pair.b->IsWaitingDataAvailable(0));

    struct Case
    {
        int io;
        bool dataQueued;
        bool expected;
    };
    const Case cases[] = {
        {kIOTypeRead, false, false},
        {kIOTypeWrite, false, true},
        {kIOTypeRead | kIOTypeWrite, false, true},
        {0, false, false},
        {kIOTypeRead, true, true},
    };
    for (const Case& c : cases)
    {
        if (c.dataQueued)
        {
            ASSERT_EQ(pair.a->Write("x", 1, pair.bAddress, 0), 1);
            ASSERT_TRUE(pair.b->IsWaitingDataAvailable(5000));
        }
        EXPECT_EQ(pair.b->IsReadableAndOrWritable(static_cast<IOType>(c.io), 0), c.expected) << c.io;
    }
    EXPECT_TRUE(pair.b->IsWritable(0));
    EXPECT_TRUE(pair.b->IsConnected());  // a datagram socket polls clean
}

TEST(DatagramSocket, WritesToBadAddressesFail)
{
    LoopbackPair pair;
    IPAddress badFamily = pair.bAddress;
    badFamily.mFamily = 1234;
    EXPECT_EQ(pair.a->Write("x", 1, badFamily, 0), -1);
    EXPECT_EQ(pair.a->GetLastError(), EAFNOSUPPORT);

    IPAddress noPort = Loopback(0);
    EXPECT_EQ(pair.a->Write("x", 1, noPort, 0), -1);
    EXPECT_EQ(pair.a->GetLastError(), EINVAL);

    // Bigger than any datagram.
    std::string huge(70000, 'x');
    EXPECT_EQ(pair.a->Write(huge.data(), int(huge.size()), pair.bAddress, 0), -1);
    EXPECT_EQ(pair.a->GetLastError(), EMSGSIZE);
}
