#include <sockets/Address.h>

#include "MachineAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace Korv {
namespace Sockets {

static_assert(sizeof(Address) == sizeof(sockaddr_in));
static_assert(offsetof(Address, mFamily) == offsetof(sockaddr_in, sin_family));
static_assert(offsetof(Address, mPort) == offsetof(sockaddr_in, sin_port));
static_assert(offsetof(Address, mAddress) == offsetof(sockaddr_in, sin_addr));

uint16_t Address::GetPort() const { return ntohs(mPort); }
void Address::SetPort(uint16_t hostOrderPort) { mPort = htons(hostOrderPort); }
uint32_t Address::GetIPv4() const { return ntohl(mAddress); }
void Address::SetIPv4(uint32_t hostOrderAddress) { mAddress = htonl(hostOrderAddress); }

IPAddress::IPAddress(uint32_t hostOrderAddress, uint16_t hostOrderPort)
{
    mFamily = AF_INET;
    SetIPv4(hostOrderAddress);
    SetPort(hostOrderPort);
}

bool IPAddress::GetCurrentMachineName(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return false;
    if (gethostname(buffer, size) != 0)
        return false;
    buffer[size - 1] = 0;  // gethostname need not terminate a cut name
    return true;
}

bool IPAddress::GetCurrentMachineAddress(Address& out, size_t index, int family)
{
    if (index == static_cast<size_t>(-1))
        index = 0;

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;

    bool found = false;
    size_t n = 0;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != family)
            continue;
        if (n++ != index)
            continue;
        // The port and address bytes follow the family at the same offsets in every
        // sockaddr form; the caller's zero bytes are left alone.
        out.mFamily = static_cast<uint16_t>(family);
        const auto* bytes = reinterpret_cast<const uint8_t*>(entry->ifa_addr);
        std::memcpy(&out.mPort, bytes + offsetof(sockaddr_in, sin_port), sizeof(out.mPort));
        std::memcpy(&out.mAddress, bytes + offsetof(sockaddr_in, sin_addr), sizeof(out.mAddress));
        found = true;
        break;
    }
    freeifaddrs(list);
    return found;
}

namespace {

std::mutex sMachineAddressLock;  // guards the two below
bool sMachineAddressFound = false;
uint32_t sMachineAddress = 0;

bool FindMachineAddress(uint32_t& networkOrderAddress)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // The loopback interface comes first in the list on this system, and an any-address
        // socket is reachable by others only through a real interface that is up.
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        networkOrderAddress = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        found = true;
        break;
    }
    freeifaddrs(list);
    return found;
}

} // namespace

bool GetCachedMachineAddress(uint32_t& networkOrderAddress)
{
    std::lock_guard<std::mutex> lock(sMachineAddressLock);
    if (!sMachineAddressFound)
        sMachineAddressFound = FindMachineAddress(sMachineAddress);
    if (sMachineAddressFound)
        networkOrderAddress = sMachineAddress;
    return sMachineAddressFound;
}

} // namespace Sockets
} // namespace Korv
