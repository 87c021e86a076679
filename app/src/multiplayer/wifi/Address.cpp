/*
 * Turns socket addresses into text, compares and orders them, and finds the device's own network
 * address. The functions keep no state, and the order in AddressLess makes two ports of one
 * machine different keys.
 */
#include "multiplayer/wifi/Address.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>

namespace multiplayer {
namespace wifi {

zo::String ToString(const Korv::Sockets::IPAddress& address)
{
    const uint32_t ip = address.GetIPv4();
    const std::string text = std::to_string((ip >> 24) & 0xFF) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
                             std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF);
    return zo::String(text.begin(), text.end());
}

bool Equal(const Korv::Sockets::IPAddress& a, const Korv::Sockets::IPAddress& b)
{
    return a.mAddress == b.mAddress;
}

bool AddressLess::operator()(const Korv::Sockets::IPAddress& a, const Korv::Sockets::IPAddress& b) const
{
    if (a.GetIPv4() != b.GetIPv4())
        return a.GetIPv4() < b.GetIPv4();
    return a.GetPort() < b.GetPort();
}

uint32_t FirstNetworkAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    uint32_t found = 0;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next)
    {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        // The system stores the address in network byte order. The value is copied out before the
        // list is freed.
        found = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    }
    freeifaddrs(list);
    return found;
}

} // namespace wifi
} // namespace multiplayer
