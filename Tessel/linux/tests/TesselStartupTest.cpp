// The program's start of the services SDK: its registration list, the order of the sixteen
// components' stages, and the life cycle driven by the platform host, whose quit goes through
// the background before the end.

#include "TesselStartup.h"

#include "RecordingComponent.h"
#include "TesselBaseCore.h"
#include "TesselLogCapture.h"
#include "TesselPersistence.h"
#include "TesselSandbox.h"

#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/FrameClock.h>
#include <plat/HostConfig.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tesseltest::RecordingComponent;
using tesseltest::TesselSandbox;

const std::vector<std::string> kStageOrder = {
    "com.korv.tessel.environment.application",
    "com.korv.tessel.log",
    "com.korv.tessel.applicationlifecycle",
    "com.korv.tessel.persistence",
    "com.korv.tessel.network",
    "com.korv.tessel.brivoxidmanager",
    "com.korv.tessel.environment.brivox",
    "com.korv.tessel.brivoxnetwork",
    "com.korv.tessel.base.localNotifications",
    "com.korv.tessel.operationaltelemetrydispatch",
    "com.korv.tessel.tracking",
    "com.korv.tessel.trackingimpl.brivox",
    "com.korv.tessel.tracking.targetedcrosspromotion",
    "com.korv.tessel.tracking.eventwrangler",
    "com.korv.tessel.trackingimpl.s2s",
    "com.korv.tessel.facebook",
};

TEST(TesselStartup, TheListRegistersSixteenComponentsInOrder)
{
    TesselSandbox sandbox;
    Tessel::registerServices();
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
    EXPECT_EQ(core->componentManager().componentIds(), kStageOrder);
    EXPECT_EQ(core->state(), TesselBaseCore::kStateCreated);
    sandbox.launch();
    std::vector<std::string> tracking;
    for (const auto& component : TesselBase::getComponentList("com.korv.tessel.tracking"))
        tracking.push_back(component->getComponentId());
    EXPECT_EQ(tracking, std::vector<std::string>(kStageOrder.begin() + 10, kStageOrder.begin() + 15));

    // A registration naming a class nobody has registers nothing; the others are not hurt.
    tesseltest::TesselLogCapture log(TesselLogLevel::kFatal);
    Tessel::BaseInternal::ComponentRegistrar missing("com.korv.tessel.missing", "NoSuchComponent");
    EXPECT_TRUE(log.has("Cannot find class with name NoSuchComponent"));
    EXPECT_EQ(core->componentManager().componentIds().size(), 16u);
}

// Setup and restore run forward over the sixteen, cleanup and teardown backward.
TEST(TesselStartup, StartAndStopOrderOfTheSixteenComponents)
{
    TesselSandbox sandbox;
    Tessel::registerServices();
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
    // Each is replaced, in its place, by a recorder carrying its number.
    auto calls = std::make_shared<std::vector<std::string>>();
    for (size_t i = 0; i < kStageOrder.size(); ++i)
        core->componentManager().registerComponent(std::make_shared<RecordingComponent>(kStageOrder[i], std::to_string(i + 1), calls),
                                                   kStageOrder[i]);
    ASSERT_EQ(core->componentManager().componentIds(), kStageOrder);
    sandbox.launch();
    sandbox.background();
    sandbox.foreground();
    sandbox.terminate();

    std::vector<std::string> expected;
    auto add = [&](const char* stage, bool reverse) {
        for (size_t i = 0; i < kStageOrder.size(); ++i)
            expected.push_back(std::to_string(reverse ? kStageOrder.size() - i : i + 1) + " " + stage);
    };
    add("setup", false);
    add("restore", false);
    add("suspend", true);
    add("resume", false);
    add("cleanup", true);
    add("teardown", true);
    EXPECT_EQ(*calls, expected);
    EXPECT_EQ(TesselBaseCore::getInstance(), nullptr);
}

// The program's delegate: nothing but a frame clock.
class MinimalDelegate : public plat::AppHostDelegate
{
public:
    bool didFinishLaunching(plat::AppHost& host) override
    {
        host.frameClock().startAnimation();
        return true;
    }
};

// A component that notes what the SDK's life cycle does while the host runs.
class Witness : public TesselComponent
{
public:
    explicit Witness(std::vector<std::string>& calls) : m_calls(calls) {}
    std::string getComponentId() const override { return "com.korv.tessel.witness"; }
    void restore() override { m_calls.push_back("restore"); }
    void suspend() override { m_calls.push_back("suspend"); }
    void resume() override { m_calls.push_back("resume"); }
    void cleanup() override { m_calls.push_back("cleanup"); }
    void teardown() override { m_calls.push_back("teardown"); }

private:
    std::vector<std::string>& m_calls;
};

// The host drives the SDK: a minimised window is the background, restoring it the foreground;
// quitting (here the script's quit, as the window's close or the headless frame limit) is
// the background, then the end. What changed in a store is saved on the way out.
TEST(TesselStartup, TheHostDrivesTheLifeCycle)
{
    const struct
    {
        const char* name;
        plat::Timeline timeline;
        uint64_t frameLimit;
        std::vector<std::string> expected;
    } cases[] = {
        {"minimise, restore, quit",
         plat::Timeline().event(2, plat::TimelineEventKind::Background).event(4, plat::TimelineEventKind::Foreground).quit(6), 0,
         {"restore", "suspend", "resume", "suspend", "cleanup", "teardown"}},
        {"headless end", plat::Timeline(), 5, {"restore", "suspend", "cleanup", "teardown"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TesselSandbox sandbox;
        TesselMainRunLoop::setQueue(nullptr); // the host's own queue
        Tessel::registerServices();
        std::vector<std::string> calls;
        TesselBase::registerComponent(std::make_shared<Witness>(calls), "com.korv.tessel.witness");

        MinimalDelegate delegate;
        plat::AppHost host(delegate);
        plat::HostConfig config;
        config.width = 32;
        config.height = 16;
        config.timeline = c.timeline;
        config.frameLimit = c.frameLimit;
        config.handleSignals = false;
        host.mainQueue().after(0.01, [&] {
            TesselPersistenceService::getAppPersistence(kTesselStorageDocument)->setValue(plat::Value::string("x"), "k");
        });
        EXPECT_EQ(host.run(config), 0);
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(TesselBaseCore::getInstance(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(sandbox.documents + "/Tessel/live/persistence/[APPLICATION].dat"));
    }
}

} // namespace
