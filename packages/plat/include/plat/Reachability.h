#pragma once
// Network reachability from the machine's interfaces alone: connected when any interface
// other than loopback is up and running with an IPv4 or IPv6 address. No traffic is sent.
// Any thread.
//
// ReachabilityWatcher tells when that may have changed: it listens to the kernel's routing
// messages (links, addresses, routes) on a netlink socket, on a thread of its own.

#include <functional>
#include <memory>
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

// Calls back on its own thread once after each burst of the kernel's link, address and route
// messages; messages from any sender but the kernel are dropped. Any thread may start and
// stop it; stop() returns after the last call back has ended, so it must not be called from
// the call back.
class ReachabilityWatcher {
public:
    explicit ReachabilityWatcher(std::function<void()> changed);
    ~ReachabilityWatcher();
    ReachabilityWatcher(const ReachabilityWatcher&) = delete;
    ReachabilityWatcher& operator=(const ReachabilityWatcher&) = delete;

    // False when the routing socket cannot be opened (a sandbox without netlink).
    bool start();
    void stop();
    bool running() const;

private:
    struct State;
    std::function<void()> mChanged;
    std::unique_ptr<State> mState; // present while running
};

} // namespace plat
