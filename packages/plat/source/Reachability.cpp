#include <plat/Reachability.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

namespace plat {

std::vector<NetworkInterface> Reachability::interfaces()
{
    std::vector<NetworkInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    // getifaddrs lists an interface once per address (and once for its link layer).
    std::map<std::string, NetworkInterface> byName;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr)
            continue;
        NetworkInterface& item = byName[entry->ifa_name];
        item.name = entry->ifa_name;
        item.up = item.up || (entry->ifa_flags & IFF_UP) != 0;
        item.running = item.running || (entry->ifa_flags & IFF_RUNNING) != 0;
        item.loopback = item.loopback || (entry->ifa_flags & IFF_LOOPBACK) != 0;
        if (entry->ifa_addr != nullptr &&
            (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6))
            item.hasAddress = true;
    }
    freeifaddrs(list);
    for (auto& [name, item] : byName)
        result.push_back(item);
    return result;
}

bool Reachability::isConnected(const std::vector<NetworkInterface>& interfaces)
{
    for (const NetworkInterface& item : interfaces) {
        if (item.up && item.running && !item.loopback && item.hasAddress)
            return true;
    }
    return false;
}

} // namespace plat
