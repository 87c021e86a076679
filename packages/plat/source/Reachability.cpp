/*
 * Lists the network interfaces, judges from such a list whether the device is connected, and
 * watches for changes on a thread of its own. The watcher listens to the kernel's routing messages
 * but does not parse them: any of them just triggers the callback, which can then ask for a fresh
 * list. start and stop share one State holding the descriptors and the thread, and its presence is
 * what counts as running.
 */
#include <plat/Reachability.h>

#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <thread>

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
        // The entries for one name are merged: flags are or-ed together, and one IPv4 or IPv6
        // address is enough for hasAddress.
        NetworkInterface& item = byName[entry->ifa_name];
        item.name = entry->ifa_name;
        item.up = item.up || (entry->ifa_flags & IFF_UP) != 0;
        item.running = item.running || (entry->ifa_flags & IFF_RUNNING) != 0;
        item.loopback = item.loopback || (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null for an interface without an address.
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
        // Loopback is left out because it is normally up with an address even when the device is
        // offline.
        if (item.up && item.running && !item.loopback && item.hasAddress)
            return true;
    }
    return false;
}

} // namespace plat

// The watcher

namespace plat {

// Owns the descriptors, with -1 for those not opened, so start can give up at any step and leave
// the closing to the destructor. The thread must be joined before this is destroyed.
struct ReachabilityWatcher::State {
    int socket = -1;
    int wake[2] = {-1, -1}; // writing to wake[1] ends the thread
    std::thread thread;

    ~State() {
        for (int fd : {socket, wake[0], wake[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

namespace {

// Reads every queued message; true when one came from the kernel (port id 0). Others could
// be any local process sending to our port.
bool drainRoutingMessages(int socket) {
    bool fromKernel = false;
    char buffer[8192];
    for (;;) {
        sockaddr_nl sender{};
        socklen_t length = sizeof sender;
        // MSG_DONTWAIT makes the call fail once the queue is empty, which is how the loop ends.
        const ssize_t got = ::recvfrom(socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&sender), &length);
        if (got < 0) {
            // ENOBUFS: the kernel dropped messages for us; something changed all the same.
            if (errno == ENOBUFS)
                fromKernel = true;
            else if (errno == EINTR)
                continue;
            return fromKernel;
        }
        if (got > 0 && length == sizeof sender && sender.nl_family == AF_NETLINK && sender.nl_pid == 0)
            fromKernel = true;
    }
}

} // namespace

ReachabilityWatcher::ReachabilityWatcher(std::function<void()> changed) : mChanged(std::move(changed)) {}

ReachabilityWatcher::~ReachabilityWatcher() { stop(); }

bool ReachabilityWatcher::start() {
    if (mState)
        return true;
    auto state = std::make_unique<State>();
    state->socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (state->socket < 0 || ::pipe2(state->wake, O_CLOEXEC) != 0)
        return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(state->socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    // The thread gets copies of the descriptors because mState is set only after it has started.
    const int socket = state->socket;
    const int wake = state->wake[0];
    state->thread = std::thread([this, socket, wake] {
        pollfd watched[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
        for (;;) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Tested first, so a stop request wins over routing messages that are still waiting.
            if (watched[1].revents != 0)
                return;
            if ((watched[0].revents & (POLLERR | POLLNVAL)) != 0)
                return;
            // Draining merges a burst of messages into one callback, which runs on this thread.
            if (drainRoutingMessages(socket) && mChanged)
                mChanged();
        }
    });
    mState = std::move(state);
    return true;
}

void ReachabilityWatcher::stop() {
    if (!mState)
        return;
    const char byte = 0;
    // One byte wakes the poll; the write is repeated if a signal interrupts it.
    while (::write(mState->wake[1], &byte, 1) < 0 && errno == EINTR) {
    }
    // The join comes before the reset, which closes descriptors the thread still polls. The
    // callback must not call stop, as a thread cannot join itself.
    if (mState->thread.joinable())
        mState->thread.join();
    mState.reset();
}

bool ReachabilityWatcher::running() const { return mState != nullptr; }

} // namespace plat
