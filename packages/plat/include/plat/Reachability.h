#pragma once
// Network reachability from the machine's interfaces alone: connected when any interface
// other than loopback is up and running with an IPv4 or IPv6 address. No traffic is sent.
// Any thread.

#include <string>
#include <vector>

namespace plat {

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false; // an IPv4 or IPv6 address
};

class Reachability {
public:
    // The machine's interfaces, one entry per name; empty when they cannot be listed.
    static std::vector<NetworkInterface> interfaces();
    // The rule over a list of interfaces.
    static bool isConnected(const std::vector<NetworkInterface>& interfaces);
    static bool isConnected() { return isConnected(interfaces()); }
};

} // namespace plat
