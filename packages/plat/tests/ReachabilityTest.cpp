#include <plat/Reachability.h>

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Reachability, ConnectedOnlyThroughAnUpRunningNonLoopbackInterfaceWithAnAddress) {
    struct Case {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        bool connected;
    };
    const NetworkInterface loopback{"lo", true, true, true, true};
    const NetworkInterface ethernet{"eth0", true, true, false, true};
    const Case cases[] = {
        {"nothing listed", {}, false},
        {"loopback only", {loopback}, false},
        {"ethernet", {loopback, ethernet}, true},
        {"ethernet down", {loopback, {"eth0", false, false, false, true}}, false},
        {"cable out (up, not running)", {{"eth0", true, false, false, true}}, false},
        {"no address yet", {{"wlan0", true, true, false, false}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reachability::isConnected(c.interfaces), c.connected) << c.name;
}

TEST(Reachability, TheMachinesListHasTheLoopbackInterface) {
    // Every Linux machine (and container) has a loopback interface; it never counts.
    bool sawLoopback = false;
    for (const NetworkInterface& item : Reachability::interfaces())
        sawLoopback = sawLoopback || item.loopback;
    EXPECT_TRUE(sawLoopback);
}

} // namespace
} // namespace plat

namespace plat {
namespace {

// The watcher opens the routing socket and stops cleanly, also when stopped twice; a machine
// without netlink (some sandboxes) only fails to start.
TEST(ReachabilityWatcher, StartsAndStops) {
    ReachabilityWatcher watcher([] {});
    if (!watcher.start())
        GTEST_SKIP() << "no netlink routing socket here";
    EXPECT_TRUE(watcher.running());
    EXPECT_TRUE(watcher.start());
    watcher.stop();
    EXPECT_FALSE(watcher.running());
    watcher.stop();
}

} // namespace
} // namespace plat
