/*
 * Follows a socket object through creation, binding, failure and closing, and checks what it
 * remembers at each stage. A descriptor of -1 means there is none: calls such as Bind or Read then
 * fail with EBADF, while Shutdown and Close count as done. GetLastError gives access to the stored
 * value itself, and the tests set it to 0 between calls so that an old error cannot pass for a new
 * one.
 */
#include "SocketTestSupport.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

TEST(SocketLife, CreateTwiceKeepsTheFirstDescriptor)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    const int fd = socket->GetSocketId();
    EXPECT_NE(fd, -1);
    // A second Create is refused because replacing the stored descriptor would lose the first one
    // while it was still open.
    EXPECT_FALSE(socket->Create());
    EXPECT_EQ(socket->GetSocketId(), fd);
}

TEST(SocketLife, SetAddressIsRefusedWhileBound)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    ASSERT_TRUE(socket->Bind(Loopback()));
    EXPECT_FALSE(socket->SetAddress(Loopback(1234)));
    // Close drops the descriptor and the bound state together, which is what makes the next
    // SetAddress acceptable. SetAddress itself needs no descriptor.
    EXPECT_TRUE(socket->Close());
    EXPECT_FALSE(socket->IsCreated());
    EXPECT_TRUE(socket->SetAddress(Loopback()));

    // Bind() uses the stored local address.
    ASSERT_TRUE(socket->Create());
    EXPECT_TRUE(socket->Bind());
    Address local;
    ASSERT_TRUE(socket->GetAddress(local));
    EXPECT_EQ(local.GetIPv4(), IPAddress::kLoopback);
    // The stored port was 0, so a port other than 0 shows that GetAddress reports what the kernel
    // assigned and not what was asked for.
    EXPECT_NE(local.GetPort(), 0);
}

TEST(SocketLife, FailedBindKeepsTheErrorAndClearsBound)
{
    Ref<DatagramSocket> first(NewDatagram());
    Ref<DatagramSocket> second(NewDatagram());
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(first->Bind(Loopback()));
    const uint16_t port = BoundPort(*first.get());

    ASSERT_TRUE(second->Create());
    // The first socket is still open and neither has address reuse switched on, so the port is
    // taken.
    EXPECT_FALSE(second->Bind(Loopback(port)));
    EXPECT_EQ(second->GetLastError(), EADDRINUSE);
    EXPECT_TRUE(second->SetAddress(Loopback()));  // not bound after the failure

    // An address of no interface of this machine; binding sends nothing.
    Ref<DatagramSocket> third(NewDatagram());
    ASSERT_TRUE(third->Create());
    EXPECT_FALSE(third->Bind(IPAddress(0x0AFFFF01u, 0)));
    EXPECT_EQ(third->GetLastError(), EADDRNOTAVAIL);
}

TEST(SocketLife, WithoutDescriptorEveryCallFailsCleanly)
{
    Ref<DatagramSocket> socket(NewDatagram());
    Address address;
    bool flag = false;
    uint32_t value = 0;
    char buffer[16] = {};

    EXPECT_FALSE(socket->Bind(Loopback()));
    EXPECT_EQ(socket->GetLastError(), EBADF);
    socket->GetLastError() = 0;
    EXPECT_FALSE(socket->GetAddress(address));
    EXPECT_EQ(socket->GetLastError(), EBADF);
    socket->GetLastError() = 0;
    EXPECT_FALSE(socket->GetPeerAddress(address));
    EXPECT_EQ(socket->GetLastError(), EBADF);
    socket->GetLastError() = 0;
    EXPECT_FALSE(socket->GetBroadcastOption(flag));
    EXPECT_EQ(socket->GetLastError(), EBADF);
    EXPECT_FALSE(socket->SetNonBlockingOption(true));
    EXPECT_FALSE(socket->GetSendTimeout(value));
    EXPECT_FALSE(socket->SetLingerOption(true, 1));
    EXPECT_EQ(socket->Read(buffer, sizeof(buffer), address, 0), -1);
    EXPECT_EQ(socket->Write(buffer, sizeof(buffer), Loopback(9), 0), -1);
    EXPECT_EQ(socket->GetLastError(), EBADF);
    EXPECT_FALSE(socket->IsConnected());

    // A poll on no descriptor answers at once instead of sitting out the timeout.
    const auto start = std::chrono::steady_clock::now();
    socket->GetLastError() = 0;
    // poll() skips an entry with a negative descriptor and would wait out the full 60000 ms, so a
    // missing descriptor has to be noticed before the wait.
    EXPECT_FALSE(socket->IsWaitingDataAvailable(60000));
    EXPECT_EQ(socket->GetLastError(), EBADF);
    EXPECT_FALSE(socket->IsWritable(60000));
    EXPECT_EQ(socket->GetWaitingDataSize(60000), -1);
    // Each of the three calls was allowed 60 seconds, so even one that waited in full would break
    // this limit, while a slow machine still has plenty of room.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    // Nothing to shut down or close: success.
    EXPECT_TRUE(socket->Shutdown(kShutdownModeBoth));
    EXPECT_TRUE(socket->Close());
}

TEST(SocketLife, ClosedSocketFailsLikeANewOne)
{
    Ref<StreamSocket> socket(NewStream());
    ASSERT_TRUE(socket->Create());
    ASSERT_TRUE(socket->Close());
    char buffer[4] = {};
    EXPECT_EQ(socket->Write(buffer, sizeof(buffer), 0), -1);
    EXPECT_EQ(socket->GetLastError(), EBADF);
    EXPECT_EQ(socket->Read(buffer, sizeof(buffer), 0), -1);
    EXPECT_FALSE(socket->StartListen(1));
    EXPECT_EQ(socket->GetLastError(), EBADF);
    EXPECT_EQ(socket->GetConnectStatus(), kConnectStatusNotConnected);
}

TEST(SocketLife, ZeroSizedTransfersMakeNoCall)
{
    Ref<DatagramSocket> datagram(NewDatagram());
    Ref<StreamSocket> stream(NewStream());
    char buffer[4] = {};
    Address from;
    // No descriptor, so any system call would fail and record EBADF.
    for (int size : {0, -1, -100})
    {
        // A size of 0 or less gives 0 and not -1. On a stream Read, 0 is also the answer for a
        // peer that has closed, so a caller that passes an empty buffer cannot tell the two apart.
        EXPECT_EQ(datagram->Read(buffer, size, from, 0), 0);
        EXPECT_EQ(datagram->Write(buffer, size, Loopback(9), 0), 0);
        EXPECT_EQ(datagram->Write(buffer, size, 0), 0);
        EXPECT_EQ(stream->Read(buffer, size, 0), 0);
        EXPECT_EQ(stream->Write(buffer, size, 0), 0);
    }
    EXPECT_EQ(datagram->GetLastError(), 0);
    EXPECT_EQ(stream->GetLastError(), 0);
}

TEST(SocketLife, AddressesStartAsTheirDefaults)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    // Bind() with the address set at construction: family 2, any address, any port.
    ASSERT_TRUE(socket->Bind());
    // Asks the kernel directly, so the result does not depend on the library's own address
    // handling.
    sockaddr_in bound = {};
    socklen_t length = sizeof(bound);
    ASSERT_EQ(getsockname(socket->GetSocketId(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_NE(bound.sin_port, 0);

    // The peer address starts empty, so a plain Write has nowhere to go.
    char byte = 1;
    EXPECT_EQ(socket->Write(&byte, 1, 0), -1);
    EXPECT_NE(socket->GetLastError(), 0);
}

TEST(SocketLife, DoErrorRecordsAndPrintsOnlyWithAContext)
{
    Socket socket(AF_INET, SOCK_DGRAM, 0);
    struct Case
    {
        int code;
        const char* context;
        bool printed;
    };
    // The last two codes are everyday answers on a non-blocking socket, so they are recorded but
    // not printed even with a context. They come after the printed row, which also shows that the
    // earlier error text is cleared and does not linger.
    const Case cases[] = {
        {ECONNREFUSED, nullptr, false},
        {ECONNREFUSED, "connect", true},
        {EWOULDBLOCK, "read", false},
        {EINPROGRESS, "connect", false},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        socket.DoError(c.code, c.context);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(socket.GetLastError(), c.code);
        if (c.printed)
        {
            const std::string text = "(" + std::to_string(c.code) + ") Socket error.";
            EXPECT_EQ(socket.GetErrorText(), text);
            // Searches instead of comparing, because other text may stand before the colon. Where
            // ECONNREFUSED is 111, the part looked for is ": connect (111) Socket error."
            EXPECT_NE(out.find(std::string(": ") + c.context + " " + text), std::string::npos) << out;
        }
        else
        {
            EXPECT_STREQ(socket.GetErrorText(), "");
            EXPECT_EQ(out, "");
        }
    }
}

TEST(SocketLife, UserDataStyleAndSocketId)
{
    Ref<DatagramSocket> socket(NewDatagram());
    int marker = 0;
    EXPECT_EQ(socket->GetUserData(), nullptr);
    socket->SetUserData(&marker);
    EXPECT_EQ(socket->GetUserData(), &marker);
    EXPECT_EQ(socket->GetSocketType(), 0);

    // A style set before Create decides the kind of descriptor.
    ASSERT_TRUE(socket->SetStyle(AF_INET, SOCK_STREAM, 0));
    ASSERT_TRUE(socket->Create());
    int type = 0;
    socklen_t length = sizeof(type);
    ASSERT_EQ(getsockopt(socket->GetSocketId(), SOL_SOCKET, SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, SOCK_STREAM);

    // Handing the descriptor over: the object forgets it and leaves it open.
    const int fd = socket->GetSocketId();
    // The descriptor is copied out first, since the object keeps no trace of it afterwards. From
    // here the test owns it, and the successful close below proves that it was still open.
    socket->SetSocketId(-1);
    EXPECT_FALSE(socket->IsCreated());
    EXPECT_EQ(close(fd), 0);
}
