// The network status against the fake backend's probe endpoint, with the machine's route a
// switch the test sets and the re-probe timers on the main run loop's fake clock.

#include "BackendFixture.h"
#include "TesselConstants.h"
#include "TesselNetwork.h"
#include "TesselNetworkImpl.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

using fakebackend::Answer;
using tesseltest::BackendFixture;
using tesseltest::TesselSandbox;

class TesselNetworkStatusTest : public ::testing::Test
{
protected:
    TesselNetworkStatusTest()
        : observer(plat::NotificationCenter::defaultCenter().addObserver(TesselConstants::kNotificationNetworkStatusChange, nullptr,
                                                                         [this](const plat::Notification& n) {
                                                                             // The sender: the component, which the core
                                                                             // may not answer for yet during its setup.
                                                                             auto* network = static_cast<TesselNetworkImpl*>(const_cast<void*>(n.object));
                                                                             std::lock_guard<std::mutex> guard(lock);
                                                                             changes.push_back(network->getNetworkStatus());
                                                                         }))
    {
    }

    std::vector<int32_t> seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return changes;
    }
    int32_t status() { return TesselNetwork::getComponent()->getNetworkStatus(); }
    bool waitForStatus(int32_t wanted)
    {
        return fixture.waitFor([this, wanted] { return status() == wanted; });
    }
    size_t probes() { return fixture.backend->count("/probe"); }
    // Lets the network thread settle: the probe's result reaches the component after the answer.
    void settle() { fixture.waitFor([] { return false; }, 0.2); }
    // The backend counts a probe when it arrives; the component takes its result in later, on
    // the network thread. Until then a reachability change starts no detection of its own.
    bool waitForProbeResult()
    {
        return fixture.waitFor([] {
            auto network = std::dynamic_pointer_cast<TesselNetworkImpl>(TesselNetwork::getComponent());
            return network && !network->isProbing();
        });
    }

    static Answer missing()
    {
        Answer answer;
        answer.status = 404;
        return answer;
    }

    TesselSandbox sandbox;
    BackendFixture fixture{sandbox};
    std::mutex lock;
    std::vector<int32_t> changes;
    plat::NotificationCenter::Subscription observer;
};

// A dead network is probed again after 5, 10, 30, 60, 60 s (each wait starting when the probe
// before failed), until a probe answers; listeners hear changes only.
TEST_F(TesselNetworkStatusTest, DeadNetworksAreReprobedOnASchedule)
{
    fixture.backend->script("/probe", std::vector<Answer>(6, missing()));
    sandbox.launch();
    ASSERT_TRUE(waitForStatus(TesselNetwork::kStatusDead));
    settle();
    EXPECT_EQ(probes(), 1u) << "no fallback site is set, so it fails without a request";

    const double intervals[] = {5, 10, 30, 60, 60};
    size_t expected = 1;
    for (const double interval : intervals)
    {
        SCOPED_TRACE(interval);
        sandbox.advance(interval - 0.5);
        settle();
        EXPECT_EQ(probes(), expected) << "too early";
        sandbox.advance(0.5);
        ++expected;
        ASSERT_TRUE(fixture.waitFor([&] { return probes() == expected; }));
        settle();
    }
    EXPECT_EQ(status(), TesselNetwork::kStatusDead);
    // The script is used up: the next probe answers.
    sandbox.advance(60);
    ASSERT_TRUE(waitForStatus(TesselNetwork::kStatusOk));
    EXPECT_EQ(seen(), (std::vector<int32_t>{TesselNetwork::kStatusOk, TesselNetwork::kStatusDead, TesselNetwork::kStatusOk}));
}

// Without a route the status is "none" until a probe or a route proves otherwise; a failed
// probe without a route probes no more.
TEST_F(TesselNetworkStatusTest, NoRouteAndRouteChanges)
{
    fixture.reachability->flags = 0;
    fixture.backend->script("/probe", {missing()});
    sandbox.launch();
    ASSERT_TRUE(fixture.waitFor([this] { return probes() == 1; })) << "the first probe never came (" << probes() << " probes)";
    ASSERT_TRUE(waitForProbeResult()) << "the first probe's failure never reached the network component";
    EXPECT_EQ(status(), TesselNetwork::kStatusNone);
    // Nothing is due: no timer re-probes without a route.
    sandbox.advance(120);
    settle();
    EXPECT_EQ(probes(), 1u);

    // A route comes: OK at once, then proven by a probe; the same verdict is not announced again.
    fixture.reachability->set(true);
    sandbox.queue.drain();
    EXPECT_EQ(status(), TesselNetwork::kStatusOk);
    ASSERT_TRUE(fixture.waitFor([this] { return probes() == 2; })) << "the route's probe never came (" << probes() << " probes)";
    ASSERT_TRUE(waitForProbeResult()) << "the route's probe answer never reached the network component";
    EXPECT_EQ(seen(), (std::vector<int32_t>{TesselNetwork::kStatusNone, TesselNetwork::kStatusOk}));

    // The route goes while the network was OK: a probe decides, and it still answers.
    fixture.reachability->set(false);
    ASSERT_TRUE(fixture.waitFor([this] { return probes() == 3; })) << "the probe after the route went never came (" << probes()
                                                                   << " probes)";
    ASSERT_TRUE(waitForProbeResult()) << "the last probe's answer never reached the network component";
    EXPECT_EQ(status(), TesselNetwork::kStatusOk);
    EXPECT_EQ(seen().size(), 2u);
}

// Suspending cancels the probe; resuming detects again at once.
TEST_F(TesselNetworkStatusTest, ResumeDetectsAgain)
{
    sandbox.launch();
    ASSERT_TRUE(waitForStatus(TesselNetwork::kStatusOk));
    ASSERT_TRUE(fixture.waitFor([this] { return probes() == 1; }));
    settle();
    sandbox.background();
    sandbox.foreground();
    ASSERT_TRUE(fixture.waitFor([this] { return probes() == 2; }));
    settle();
    EXPECT_EQ(status(), TesselNetwork::kStatusOk);
    EXPECT_EQ(seen(), std::vector<int32_t>{TesselNetwork::kStatusOk});
}

} // namespace
