/*
 * Runs TCP conversations over loopback with both ends in one thread. That works because the kernel
 * completes a connection in the listener's queue before Accept is called, so the order is listen,
 * connect, wait, accept. Calls that make a connection report twice, through the return value and
 * through a bool, and a failure must set the bool to false. Listener supplies a port that answers
 * and UnusedPort one that refuses.
 */
#include "SocketTestSupport.h"

#include <cerrno>
#include <cstring>
#include <string>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

namespace {

// A listening stream socket on a loopback port.
struct Listener
{
    Ref<StreamSocket> socket{NewStream()};
    IPAddress address;

    // Uses EXPECT throughout, because the ASSERT macros contain a return that a constructor does
    // not allow.
    Listener()
    {
        EXPECT_TRUE(socket->Create());
        EXPECT_TRUE(socket->SetReuseAddressOption(true));
        EXPECT_TRUE(socket->Bind(Loopback()));
        EXPECT_TRUE(socket->StartListen(4));
        // Bind asked for port 0, so the real port is known only now. Clients connect to this
        // address.
        address = Loopback(BoundPort(*socket.get()));
    }
};

// A loopback port that nobody listens on: bound, then closed.
uint16_t UnusedPort()
{
    Ref<StreamSocket> probe(NewStream());
    EXPECT_TRUE(probe->Create() && probe->Bind(Loopback()));
    // Has to be read before Close, as a closed socket has no port left to report.
    const uint16_t port = BoundPort(*probe.get());
    probe->Close();
    return port;
}

} // namespace

TEST(StreamSocket, ConnectAcceptAndExchangeOnLoopback)
{
    for (uint32_t timeout : {kTimeoutInfinite, 5000u})
    {
        Listener listener;
        // No client exists yet, and a timeout of 0 asks for the present state without waiting.
        EXPECT_FALSE(listener.socket->IsConnectionAvailable(0));

        Ref<StreamSocket> client(NewStream());
        ASSERT_TRUE(client->Create());
        bool connected = false;
        ASSERT_TRUE(client->Connect(listener.address, connected, timeout)) << client->GetLastError();
        EXPECT_TRUE(connected);
        EXPECT_EQ(client->GetConnectStatus(), kConnectStatusConnected);
        bool nonBlocking = true;
        ASSERT_TRUE(client->GetNonBlockingOption(nonBlocking));
        EXPECT_FALSE(nonBlocking) << "a blocking socket is switched back after a timed connect";

        ASSERT_TRUE(listener.socket->IsConnectionAvailable(5000));
        Ref<StreamSocket> server(NewStream());
        bool accepted = false;
        // The receiving socket has not been created: Accept gives it the new connection's
        // descriptor and marks it connected.
        ASSERT_TRUE(listener.socket->Accept(server.get(), accepted));
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(server->IsCreated());
        EXPECT_EQ(server->GetConnectStatus(), kConnectStatusConnected);

        Address peer;
        ASSERT_TRUE(server->GetPeerAddress(peer));
        Address clientLocal;
        ASSERT_TRUE(client->GetAddress(clientLocal));
        // The kernel picked the client's port, so equal ports show that the accepted connection
        // really is this client's.
        EXPECT_EQ(peer.GetPort(), clientLocal.GetPort());
        EXPECT_EQ(peer.GetIPv4(), IPAddress::kLoopback);

        const std::string request = "request";
        ASSERT_EQ(client->Write(request.data(), int(request.size()), 0), int(request.size()));
        char buffer[64] = {};
        ASSERT_TRUE(server->IsWaitingDataAvailable(5000));
        ASSERT_EQ(server->Read(buffer, sizeof(buffer), 0), int(request.size()));
        EXPECT_EQ(std::string(buffer, request.size()), request);

        ASSERT_EQ(server->Write("reply", 5, 0), 5);
        ASSERT_EQ(client->Read(buffer, sizeof(buffer), 0), 5);
        EXPECT_EQ(std::string(buffer, 5), "reply");

        // The peer closes: a read gives 0.
        ASSERT_TRUE(server->Close());
        EXPECT_EQ(server->GetConnectStatus(), kConnectStatusNotConnected);
        // A close by the peer also counts as something to read, so the wait succeeds and the Read
        // then returns 0 instead of -1.
        ASSERT_TRUE(client->IsWaitingDataAvailable(5000));
        EXPECT_EQ(client->Read(buffer, sizeof(buffer), 0), 0);
    }
}

TEST(StreamSocket, AcceptIntoDescriptorAndAddress)
{
    Listener listener;
    Ref<StreamSocket> client(NewStream());
    ASSERT_TRUE(client->Create());
    bool connected = false;
    ASSERT_TRUE(client->Connect(listener.address, connected, 5000));

    int descriptor = -1;
    Address from;
    bool accepted = false;
    // This form returns a bare descriptor that belongs to no socket object, so the caller must
    // hand it on or close it.
    ASSERT_TRUE(listener.socket->Accept(descriptor, from, accepted));
    EXPECT_TRUE(accepted);
    EXPECT_NE(descriptor, -1);
    EXPECT_EQ(from.GetIPv4(), IPAddress::kLoopback);

    // Another socket takes the connection over.
    Ref<StreamSocket> taker(NewStream());
    // From here taker owns the descriptor. The test does not close it, as the last release of
    // taker will.
    ASSERT_TRUE(taker->DoAccepted(descriptor, from, kConnectStatusConnected, AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(taker->GetSocketId(), descriptor);
    EXPECT_EQ(taker->Write("z", 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(client->Read(&byte, 1, 0), 1);
    EXPECT_EQ(byte, 'z');
}

TEST(StreamSocket, AcceptFailuresAreResults)
{
    Listener listener;
    bool accepted = true;
    // The cast picks the overload that takes a socket, since a bare nullptr names no particular
    // interface.
    EXPECT_FALSE(listener.socket->Accept(static_cast<IStreamSocket*>(nullptr), accepted));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(listener.socket->GetLastError(), EINVAL);

    // With no client waiting, a blocking Accept would never return. Non-blocking turns that into
    // an immediate EWOULDBLOCK and leaves the target socket without a descriptor.
    ASSERT_TRUE(listener.socket->SetNonBlockingOption(true));
    Ref<StreamSocket> into(NewStream());
    accepted = true;
    EXPECT_FALSE(listener.socket->Accept(into.get(), accepted));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(listener.socket->GetLastError(), EWOULDBLOCK);
    EXPECT_FALSE(into->IsCreated());
}

TEST(StreamSocket, RefusedConnectIsAFailureWithAndWithoutTimeout)
{
    const IPAddress nobody = Loopback(UnusedPort());
    for (uint32_t timeout : {kTimeoutInfinite, 5000u, 0u})
    {
        Ref<StreamSocket> client(NewStream());
        ASSERT_TRUE(client->Create());
        bool connected = true;
        EXPECT_FALSE(client->Connect(nobody, connected, timeout)) << timeout;
        EXPECT_FALSE(connected);
        // With a timeout of 0 the call may give up before the refusal is seen, so neither the
        // error nor the status is fixed in that case.
        if (timeout != 0)
        {
            EXPECT_EQ(client->GetLastError(), ECONNREFUSED) << timeout;
            EXPECT_EQ(client->GetConnectStatus(), kConnectStatusNotConnected);
        }
    }
}

TEST(StreamSocket, StatusFollowsListenShutdownAndClose)
{
    Listener listener;
    // A listening socket polls clean, so the status check reports it connected.
    EXPECT_EQ(listener.socket->GetConnectStatus(), kConnectStatusConnected);

    Ref<StreamSocket> client(NewStream());
    ASSERT_TRUE(client->Create());
    // The exact status of a created but unconnected socket is left open; it only must not be
    // reported as connected.
    EXPECT_NE(client->GetConnectStatus(), kConnectStatusConnected);
    bool connected = false;
    ASSERT_TRUE(client->Connect(listener.address, connected, 5000));
    EXPECT_TRUE(client->Shutdown(kShutdownModeBoth));
    // Shutdown keeps the descriptor and is remembered as a state of its own, until Close turns it
    // into not connected.
    EXPECT_EQ(client->GetConnectStatus(), kConnectStatusShutDown);
    EXPECT_TRUE(client->Close());
    EXPECT_EQ(client->GetConnectStatus(), kConnectStatusNotConnected);

    EXPECT_TRUE(listener.socket->StopListen());
    EXPECT_FALSE(listener.socket->IsCreated());
    // Stopping a second time finds nothing open and still succeeds, so cleanup code may call it
    // again.
    EXPECT_TRUE(listener.socket->StopListen());
}

TEST(StreamSocket, FailedListenClosesTheSocket)
{
    // A datagram descriptor cannot listen.
    Ref<StreamSocket> socket(NewStream());
    ASSERT_TRUE(socket->SetStyle(AF_INET, SOCK_DGRAM, 0));
    ASSERT_TRUE(socket->Create());
    EXPECT_FALSE(socket->StartListen(1));
    // The error of the failed listen has to survive the close that follows it, otherwise the
    // caller could not learn the cause.
    EXPECT_EQ(socket->GetLastError(), EOPNOTSUPP);
    EXPECT_FALSE(socket->IsCreated());
    EXPECT_EQ(socket->GetConnectStatus(), kConnectStatusNotConnected);
}

TEST(StreamSocket, WritingToAGonePeerFailsWithoutASignal)
{
    Listener listener;
    Ref<StreamSocket> client(NewStream());
    ASSERT_TRUE(client->Create());
    bool connected = false;
    ASSERT_TRUE(client->Connect(listener.address, connected, 5000));
    Ref<StreamSocket> server(NewStream());
    bool accepted = false;
    ASSERT_TRUE(listener.socket->Accept(server.get(), accepted));
    // Linger on with 0 seconds drops the connection with a reset instead of an orderly close, so
    // the client's later writes fail.
    ASSERT_TRUE(server->SetLingerOption(true, 0));  // close with a reset
    ASSERT_TRUE(server->Close());

    // The first write may still be taken; a later one meets the reset. The process must
    // live through it.
    const std::string block(4096, 'x');
    int result = 0;
    // Stops at the first failed write, or after 100 writes of 4096 bytes, 409600 in all, so the
    // test ends even if no error appears. The default action of SIGPIPE would end the process
    // here, so reaching the checks shows that no such signal was delivered.
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = client->Write(block.data(), int(block.size()), 0);
    EXPECT_EQ(result, -1);
    const int error = client->GetLastError();
    // Which code appears depends on whether the write is the first to meet the reset or comes
    // after it was already reported, so both are accepted.
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << error;
}
