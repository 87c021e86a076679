/*
 * Sets options through the library, reads them back through the library and, for many of them,
 * compares the kernel's own value. The raw reading matters because a setter and getter that shared
 * one mistake would still agree with each other. Variables meant for a result usually start with a
 * wrong value, so a getter that reports success without writing is caught.
 */
#include "SocketTestSupport.h"

#include <fcntl.h>
#include <netinet/tcp.h>

#include <cerrno>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

namespace {

int RawIntOption(const Socket& socket, int level, int option)
{
    int value = -1;
    socklen_t length = sizeof(value);
    // EXPECT is used because ASSERT can only leave a function that returns void. After a failure
    // the caller gets the initial -1, with the failure already reported.
    EXPECT_EQ(getsockopt(socket.GetSocketId(), level, option, &value, &length), 0);
    return value;
}

timeval RawTimeout(const Socket& socket, int option)
{
    timeval value = {};
    socklen_t length = sizeof(value);
    EXPECT_EQ(getsockopt(socket.GetSocketId(), SOL_SOCKET, option, &value, &length), 0);
    return value;
}

} // namespace

TEST(SocketOptions, BooleanOptionsRoundTripThroughTheirSocketOption)
{
    using Getter = bool (Socket::*)(bool&);
    using Setter = bool (Socket::*)(bool);
    struct Case
    {
        const char* name;
        Getter get;
        Setter set;
        int level;
        int option;
        bool inverted;  // the raw option holds the opposite of the value
    };
    // Read the meaning from the rows and not from the names: SendDelay set to true switches
    // TCP_NODELAY on, so small writes are not held back, and Route set to true switches
    // SO_DONTROUTE off.
    const Case cases[] = {
        {"Broadcast", &Socket::GetBroadcastOption, &Socket::SetBroadcastOption, SOL_SOCKET, SO_BROADCAST, false},
        {"KeepAlive", &Socket::GetKeepAliveOption, &Socket::SetKeepAliveOption, SOL_SOCKET, SO_KEEPALIVE, false},
        {"ReuseAddress", &Socket::GetReuseAddressOption, &Socket::SetReuseAddressOption, SOL_SOCKET, SO_REUSEADDR, false},
        {"SendDelay", &Socket::GetSendDelayOption, &Socket::SetSendDelayOption, IPPROTO_TCP, TCP_NODELAY, false},
        {"OOB", &Socket::GetOOBOption, &Socket::SetOOBOption, SOL_SOCKET, SO_OOBINLINE, false},
        {"Route", &Socket::GetRouteOption, &Socket::SetRouteOption, SOL_SOCKET, SO_DONTROUTE, true},
    };
    // A stream socket, because TCP_NODELAY exists only at the TCP level and the table is run on
    // one socket.
    Ref<StreamSocket> socket(NewStream());
    ASSERT_TRUE(socket->Create());
    for (const Case& c : cases)
    {
        // Going on, off and on again shows that both changes of state work, whatever the default
        // was.
        for (bool value : {true, false, true})
        {
            ASSERT_TRUE((socket.get()->*c.set)(value)) << c.name << " " << socket->GetLastError();
            bool read = !value;
            ASSERT_TRUE((socket.get()->*c.get)(read)) << c.name;
            EXPECT_EQ(read, value) << c.name;
            // Compared with 0 and not with 1, since an option that is on may be reported as
            // another nonzero number.
            const bool raw = RawIntOption(*socket.get(), c.level, c.option) != 0;
            EXPECT_EQ(raw, c.inverted ? !value : value) << c.name;
        }
    }
}

TEST(SocketOptions, DebugCanBeReadAndSwitchedOff)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    // Only switching off is tried, because Linux lets only privileged processes switch SO_DEBUG
    // on.
    ASSERT_TRUE(socket->SetDebugOption(false));
    bool value = true;
    ASSERT_TRUE(socket->GetDebugOption(value));
    EXPECT_FALSE(value);
}

TEST(SocketOptions, SendDelayIsAStreamOption)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    bool value = false;
    EXPECT_FALSE(socket->SetSendDelayOption(true));
    EXPECT_NE(socket->GetLastError(), 0);
    EXPECT_FALSE(socket->GetSendDelayOption(value));
}

TEST(SocketOptions, LingerKeepsTheLow16BitsOfTheSeconds)
{
    struct Case
    {
        bool on;
        uint32_t seconds;
        uint32_t stored;
    };
    // 70000 - 65536 = 4464, and 0x10000 is exactly 65536, which leaves 0. Linger on with 0 seconds
    // is not the same as linger off: it makes a close reset the connection.
    const Case cases[] = {{true, 70000, 4464}, {true, 5, 5}, {false, 0, 0}, {true, 0x10000, 0}};
    Ref<StreamSocket> socket(NewStream());
    ASSERT_TRUE(socket->Create());
    for (const Case& c : cases)
    {
        ASSERT_TRUE(socket->SetLingerOption(c.on, c.seconds));
        bool on = !c.on;
        uint32_t seconds = 12345;
        ASSERT_TRUE(socket->GetLingerOption(on, seconds));
        EXPECT_EQ(on, c.on) << c.seconds;
        if (c.on)  // switched off, the kernel keeps the previous time
        {
            EXPECT_EQ(seconds, c.stored) << c.seconds;
        }
    }
}

TEST(SocketOptions, NonBlockingChangesOnlyItsFlag)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    const int fd = socket->GetSocketId();
    // Switches on an unrelated flag first. A setter that wrote O_NONBLOCK alone, without reading
    // the present flags, would drop it and fail the comparison with others.
    ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_ASYNC), 0);
    const int others = fcntl(fd, F_GETFL) & ~O_NONBLOCK;
    for (bool value : {true, false, true})
    {
        ASSERT_TRUE(socket->SetNonBlockingOption(value));
        bool read = !value;
        ASSERT_TRUE(socket->GetNonBlockingOption(read));
        EXPECT_EQ(read, value);
        const int flags = fcntl(fd, F_GETFL);
        EXPECT_EQ((flags & O_NONBLOCK) != 0, value);
        EXPECT_EQ(flags & ~O_NONBLOCK, others);
    }
}

TEST(SocketOptions, BufferSizesAreAtLeastWhatWasAsked)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    // The kernel keeps twice the size asked for, for its own bookkeeping.
    ASSERT_TRUE(socket->SetReceiveBufferOption(16384));
    ASSERT_TRUE(socket->SetSendBufferOption(32768));
    uint32_t receive = 0;
    uint32_t send = 0;
    ASSERT_TRUE(socket->GetReceiveBufferOption(receive));
    ASSERT_TRUE(socket->GetSendBufferOption(send));
    // Asks for at least the size and not for an exact one: 16384 comes back as 32768 when the
    // kernel doubles it.
    EXPECT_GE(receive, 16384u);
    EXPECT_GE(send, 32768u);
}

TEST(SocketOptions, TimeoutsAreMillisecondsSplitIntoSecondsAndMicroseconds)
{
    using Getter = bool (Socket::*)(uint32_t&);
    using Setter = bool (Socket::*)(uint32_t);
    struct Option
    {
        Getter get;
        Setter set;
        int option;
    };
    const Option options[] = {
        {&Socket::GetSendTimeout, &Socket::SetSendTimeout, SO_SNDTIMEO},
        {&Socket::GetReceiveTimeout, &Socket::SetReceiveTimeout, SO_RCVTIMEO},
    };
    struct Case
    {
        uint32_t ms;
        long seconds;
        long microseconds;
    };
    // 1500 ms is 1 whole second, and the remaining 500 ms times 1000 is 500000 microseconds, which
    // stays below the million that tv_usec must not reach. 0 means no time limit. Linux counts
    // these timeouts in timer ticks, so a value that is not a whole number of ticks may read back
    // rounded; with 4 ms ticks, 100 is exactly 25.
    const Case cases[] = {{100, 0, 100000}, {1500, 1, 500000}, {0, 0, 0}, {61000, 61, 0}};
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    for (const Option& o : options)
    {
        for (const Case& c : cases)
        {
            ASSERT_TRUE((socket.get()->*o.set)(c.ms));
            const timeval raw = RawTimeout(*socket.get(), o.option);
            EXPECT_EQ(raw.tv_sec, c.seconds) << c.ms;
            EXPECT_EQ(raw.tv_usec, c.microseconds) << c.ms;
            uint32_t read = 0xDEAD;
            ASSERT_TRUE((socket.get()->*o.get)(read));
            EXPECT_EQ(read, c.ms);
        }
    }
}

TEST(SocketOptions, ReceiveTimeoutEndsABlockingRead)
{
    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create() && socket->Bind(Loopback()));
    // Nobody sends to this socket, so without the 50 ms limit the Read below would never return.
    ASSERT_TRUE(socket->SetReceiveTimeout(50));
    char buffer[8];
    Address from;
    EXPECT_EQ(socket->Read(buffer, sizeof(buffer), from, 0), -1);
    // The same code as for a non-blocking read with no data, so the error alone does not tell a
    // caller which of the two happened.
    EXPECT_EQ(socket->GetLastError(), EWOULDBLOCK);
}
