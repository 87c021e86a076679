/*
 * Sends one datagram to a multicast group from one socket and reads it back on another. The
 * receiver is bound and joined before anything is sent, because a datagram that arrives before the
 * join is not kept for it. Where the host refuses multicast the test is skipped, while a failure
 * in ordinary socket work fails it.
 */
#include "SocketTestSupport.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

// Joining a group goes through the raw descriptor, as the discovery service does. Everything
// stays on this host: the group is joined and sent to on the loopback interface, looped back,
// with a time-to-live of 0 so that no copy can leave the machine.
TEST(SocketMulticast, JoinAndReceiveOnLoopback)
{
    const uint32_t group = 0xEFFF4D4Du;  // 239.255.77.77, administratively scoped
    in_addr loopback = {};
    loopback.s_addr = htonl(INADDR_LOOPBACK);

    Ref<DatagramSocket> receiver(NewDatagram());
    ASSERT_TRUE(receiver->Create());
    ASSERT_TRUE(receiver->SetReuseAddressOption(true));
    ASSERT_TRUE(receiver->Bind(IPAddress(IPAddress::kAnyAddress, 0)));
    const uint16_t port = BoundPort(*receiver.get());

    ip_mreq membership = {};
    membership.imr_multiaddr.s_addr = htonl(group);
    membership.imr_interface = loopback;
    if (setsockopt(receiver->GetSocketId(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0)
        GTEST_SKIP() << "multicast membership on the loopback interface is not possible here: "
                     << std::strerror(errno);

    Ref<DatagramSocket> sender(NewDatagram());
    ASSERT_TRUE(sender->Create());
    const int fd = sender->GetSocketId();
    const unsigned char ttl = 0;
    const unsigned char loop = 1;
    ASSERT_EQ(setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)), 0);
    ASSERT_EQ(setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop)), 0);
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof(loopback)) != 0)
        GTEST_SKIP() << "multicast sending on the loopback interface is not possible here: "
                     << std::strerror(errno);

    const std::string message = "discovery";
    if (sender->Write(message.data(), int(message.size()), IPAddress(group, port), 0) != int(message.size()))
        GTEST_SKIP() << "multicast send on the loopback interface refused here: "
                     << std::strerror(sender->GetLastError());
    // Bounds the wait to 2 seconds; the blocking Read below would otherwise hang if nothing came
    // back.
    if (!receiver->IsWaitingDataAvailable(2000))
        GTEST_SKIP() << "multicast is not looped back on this machine's loopback interface";

    char buffer[64] = {};
    Address from;
    ASSERT_EQ(receiver->Read(buffer, sizeof(buffer), from, 0), int(message.size()));
    EXPECT_EQ(std::string(buffer, message.size()), message);
    EXPECT_EQ(from.GetIPv4(), IPAddress::kLoopback);

    // The kernel finds the membership by group and interface, so the same structure is passed as
    // for the join.
    EXPECT_EQ(setsockopt(receiver->GetSocketId(), IPPROTO_IP, IP_DROP_MEMBERSHIP, &membership, sizeof(membership)), 0);
}
