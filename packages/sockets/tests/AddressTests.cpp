#include "SocketTestSupport.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace Korv::Sockets;
using namespace Korv::Sockets::Testing;

namespace {

struct Interface
{
    uint32_t address;  // network byte order
    unsigned flags;
};

// The IPv4 entries of the interface list, in list order, read without the library.
std::vector<Interface> IPv4Interfaces()
{
    std::vector<Interface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs* e = list; e; e = e->ifa_next)
        if (e->ifa_addr && e->ifa_addr->sa_family == AF_INET)
            result.push_back({reinterpret_cast<sockaddr_in*>(e->ifa_addr)->sin_addr.s_addr, e->ifa_flags});
    freeifaddrs(list);
    return result;
}

} // namespace

TEST(SocketAddress, LayoutIsTheKernelsIPv4Address)
{
    const IPAddress address(0x7F000001u, 0x1234);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    const uint8_t expected[16] = {AF_INET, 0, 0x12, 0x34, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(expected)), 0);
    EXPECT_EQ(address.GetPort(), 0x1234);
    EXPECT_EQ(address.GetIPv4(), 0x7F000001u);

    const Address empty;
    const uint8_t zeros[16] = {};
    EXPECT_EQ(std::memcmp(&empty, zeros, sizeof(zeros)), 0);
}

TEST(SocketAddress, MachineName)
{
    char name[256] = {};
    ASSERT_TRUE(IPAddress::GetCurrentMachineName(name, sizeof(name)));
    EXPECT_GT(std::strlen(name), 0u);
    char expected[256] = {};
    ASSERT_EQ(gethostname(expected, sizeof(expected)), 0);
    EXPECT_STREQ(name, expected);

    EXPECT_FALSE(IPAddress::GetCurrentMachineName(nullptr, 16));
    EXPECT_FALSE(IPAddress::GetCurrentMachineName(name, 0));
}

TEST(SocketAddress, InterfaceEnumerationCountsEntriesOfTheFamily)
{
    const std::vector<Interface> interfaces = IPv4Interfaces();
    ASSERT_FALSE(interfaces.empty()) << "no IPv4 interface at all";

    bool sawLoopback = false;
    for (size_t i = 0; i < interfaces.size(); ++i)
    {
        IPAddress out;
        std::memset(out.mZero, 0x5A, sizeof(out.mZero));
        ASSERT_TRUE(IPAddress::GetCurrentMachineAddress(out, i, AF_INET)) << i;
        EXPECT_EQ(out.mFamily, AF_INET);
        EXPECT_EQ(out.mAddress, interfaces[i].address) << i;
        for (uint8_t byte : out.mZero)
            EXPECT_EQ(byte, 0x5A) << "the caller's trailing bytes are left alone";
        sawLoopback = sawLoopback || out.GetIPv4() == IPAddress::kLoopback;
    }
    EXPECT_TRUE(sawLoopback);

    IPAddress first;
    IPAddress minusOne;
    ASSERT_TRUE(IPAddress::GetCurrentMachineAddress(first, 0, AF_INET));
    ASSERT_TRUE(IPAddress::GetCurrentMachineAddress(minusOne, static_cast<size_t>(-1), AF_INET));
    EXPECT_EQ(minusOne.mAddress, first.mAddress);

    IPAddress past;
    EXPECT_FALSE(IPAddress::GetCurrentMachineAddress(past, interfaces.size(), AF_INET));
    EXPECT_FALSE(IPAddress::GetCurrentMachineAddress(past, 0, 12345));
}

TEST(SocketAddress, AnyAddressSocketReportsTheFirstRealInterface)
{
    uint32_t expected = 0;  // stays 0 when this machine has only loopback
    for (const Interface& i : IPv4Interfaces())
    {
        if ((i.flags & IFF_UP) && !(i.flags & IFF_LOOPBACK))
        {
            expected = i.address;
            break;
        }
    }

    Ref<DatagramSocket> socket(NewDatagram());
    ASSERT_TRUE(socket->Create());
    ASSERT_TRUE(socket->Bind(IPAddress(IPAddress::kAnyAddress, 0)));
    for (int call = 0; call < 2; ++call)  // the second answer comes from the cache
    {
        Address local;
        ASSERT_TRUE(socket->GetAddress(local));
        EXPECT_EQ(local.mFamily, AF_INET);
        EXPECT_EQ(local.mAddress, expected);
        EXPECT_NE(local.GetIPv4() >> 24, 127u) << "never the loopback interface";
        EXPECT_EQ(local.GetPort(), BoundPort(*socket.get()));
    }

    // A socket bound to a given address reports that address.
    Ref<DatagramSocket> bound(NewDatagram());
    ASSERT_TRUE(bound->Create() && bound->Bind(Loopback()));
    Address local;
    int fd = bound->GetSocketId();
    ASSERT_TRUE(bound->GetAddress(local, fd));
    EXPECT_EQ(local.GetIPv4(), IPAddress::kLoopback);
}
