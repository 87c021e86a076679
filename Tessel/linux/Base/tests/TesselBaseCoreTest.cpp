// The services core: its configuration, its state machine, the component manager's
// registrations and stages.

#include "TesselBaseCore.h"

#include "RecordingComponent.h"
#include "TesselLogCapture.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tesseltest::RecordingComponent;
using tesseltest::TesselLogCapture;
using tesseltest::TesselSandbox;
using Calls = std::shared_ptr<std::vector<std::string>>;

std::string info(const char* configuration)
{
    std::string text = R"({"CFBundleIdentifier": "com.korv.velmor")";
    if (configuration)
        text += std::string(R"(, "TesselConfiguration": ")") + configuration + "\"";
    return text + "}";
}

// The configuration comes from the settings; anything but "int", "stage", "live" and "manual"
// is "live", with a warning.
TEST(TesselBaseCore, ConfigurationComesFromTheSettings)
{
    const struct
    {
        const char* setting;
        int expected;
        bool warned;
    } cases[] = {
        {nullptr, TesselBaseCore::kConfigurationLive, true},
        {"custom", TesselBaseCore::kConfigurationLive, true},
        {"Live", TesselBaseCore::kConfigurationLive, true},
        {"", TesselBaseCore::kConfigurationLive, true},
        {"manual", TesselBaseCore::kConfigurationManual, false},
        {"int", TesselBaseCore::kConfigurationInt, false},
        {"stage", TesselBaseCore::kConfigurationStage, false},
    };
    for (const auto& c : cases)
    {
        TesselSandbox sandbox(info(c.setting));
        TesselLogCapture log(TesselLogLevel::kAll);
        testing::internal::CaptureStderr();
        std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(core->configuration(), c.expected) << (c.setting ? c.setting : "(none)");
        EXPECT_EQ(console.find("Cannot find valid TesselConfiguration from main info plist") != std::string::npos, c.warned)
            << (c.setting ? c.setting : "(none)");
    }
    EXPECT_EQ(TesselBase::configurationToName(9), "unknown");
    EXPECT_EQ(TesselBase::configurationFromName("live"), TesselBaseCore::kConfigurationLive);
    EXPECT_EQ(TesselBase::configurationFromName("LIVE"), TesselBaseCore::kConfigurationUnknown);
}

// Every transition of the state table from every state: the state after it and the fatal
// line it writes.
TEST(TesselBaseCore, StateTable)
{
    using Step = std::function<void(TesselBaseCore&)>;
    const Step launch = [](TesselBaseCore& core) { core.onApplicationLaunchWithOptions(plat::Value()); };
    const Step setup = [](TesselBaseCore& core) { core.setup(); };
    const Step teardown = [](TesselBaseCore& core) { core.teardown(); };
    const Step terminate = [](TesselBaseCore& core) { core.onApplicationTerminate(); };
    const Step background = [](TesselBaseCore& core) { core.onApplicationBackground(); };
    const Step restart = [](TesselBaseCore& core) { core.restartWithConfiguration(TesselBaseCore::kConfigurationStage); };
    // The ways into each state.
    const std::vector<Step> into[] = {
        {},                   // 0
        {launch},             // 1
        {setup},              // 2
        {setup, teardown},    // 3
        {setup, terminate},   // 4
    };
    const struct
    {
        int from;
        Step event;
        const char* name;
        int to; // -1: destroyed
        const char* message;
    } cases[] = {
        {0, launch, "launch", 1, nullptr},
        {2, launch, "launch", 2, nullptr},
        {0, setup, "setup", 2, nullptr},
        {1, setup, "setup", 2, nullptr},
        {2, setup, "setup", 2, "Multiple setupTessel() calls without teardownTessel()."},
        {3, setup, "setup", 2, nullptr},
        {4, setup, "setup", 4, "Multiple setupTessel() calls without teardownTessel()."},
        {0, teardown, "teardown", 0, "Cannot teardownTessel() before setupTessel()."},
        {1, teardown, "teardown", 1, "Cannot teardownTessel() before setupTessel()."},
        {2, teardown, "teardown", 3, nullptr},
        {3, teardown, "teardown", 3, "Multiple teardownTessel() calls without setupTessel()."},
        {4, teardown, "teardown", -1, nullptr},
        {0, terminate, "terminate", 0, "No app start before app quit, something must be wrong."},
        {1, terminate, "terminate", -1, nullptr},
        {2, terminate, "terminate", 4, nullptr},
        {3, terminate, "terminate", 3, nullptr},
        {4, terminate, "terminate", 4, "Double app quit, something must be wrong."},
        {0, background, "background", 0, nullptr},
        {1, restart, "restart", 1, nullptr},
        {0, restart, "restart", 0, "Should not happen, getInstance should ensure active instance"},
        {3, restart, "restart", 3, "Should not happen, getInstance should ensure active instance"},
        {4, restart, "restart", 4, "Cannot restart Tessel when app is quiting"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.name);
        TesselSandbox sandbox;
        std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
        for (const Step& step : into[c.from])
            step(*core);
        ASSERT_EQ(core->state(), c.from);
        TesselLogCapture log(TesselLogLevel::kFatal);
        c.event(*core);
        if (c.to < 0)
        {
            EXPECT_EQ(TesselBaseCore::getInstance(), nullptr);
        }
        else
        {
            EXPECT_EQ(core->state(), c.to);
            EXPECT_EQ(TesselBaseCore::getInstance(), core);
        }
        // A restart sets the log up again for the new configuration: only the fatal lines count.
        EXPECT_EQ(log.count("600 "), c.message ? 1u : 0u) << testing::PrintToString(log.lines());
        if (c.message)
        {
            EXPECT_TRUE(log.has(c.message));
        }
    }
}

TEST(TesselBaseCore, ComponentsAreReachableOnlyWhileTheCoreIsActive)
{
    TesselSandbox sandbox;
    TesselLogCapture log(TesselLogLevel::kFatal);
    // A lookup never makes a core (a late one from another thread must not bring one back).
    EXPECT_EQ(TesselBase::getComponent("com.korv.tessel.persistence"), nullptr);
    EXPECT_EQ(TesselBaseCore::existingInstance(), nullptr);
    TesselBaseCore::getInstance(); // connects the log
    EXPECT_EQ(TesselBase::getComponent("com.korv.tessel.persistence"), nullptr);
    EXPECT_TRUE(log.has("Accessing component before setup, call setupTessel() explicitly to activate it."));
    sandbox.launch();
    EXPECT_NE(TesselBase::getComponent("com.korv.tessel.persistence"), nullptr);

    // Background and foreground before the launch do nothing; a terminate ends the core, and
    // after revive a new one is built.
    sandbox.terminate();
    EXPECT_EQ(TesselBaseCore::getInstance(), nullptr);
    EXPECT_EQ(TesselBase::getComponent("com.korv.tessel.persistence"), nullptr);
    TesselBaseCore::revive();
    std::shared_ptr<TesselBaseCore> second = TesselBaseCore::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->state(), TesselBaseCore::kStateCreated);
    EXPECT_EQ(second->componentManager().componentIds().size(), 10u);
}

// A component registered late has the stages it missed replayed; one registered under a taken
// id ends the old one and keeps its place.
TEST(TesselComponentManager, LateRegistrationsReplayTheStages)
{
    const struct
    {
        std::vector<const char*> stages;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}},
        {{"setup"}, {"old teardown", "new setup"}},
        {{"setup", "restore"}, {"old cleanup", "old teardown", "new setup", "new restore"}},
        {{"setup", "restore", "suspend"},
         {"old resume", "old cleanup", "old teardown", "new setup", "new restore", "new suspend"}},
    };
    for (const auto& c : cases)
    {
        TesselSandbox sandbox;
        TesselBaseCore::getInstance(); // connects the log
        TesselComponentManager manager;
        auto calls = std::make_shared<std::vector<std::string>>();
        manager.registerComponent(std::make_shared<RecordingComponent>("a", "a", calls), "a");
        manager.registerComponent(std::make_shared<RecordingComponent>("com.korv.tessel.network", "old", calls),
                                  "com.korv.tessel.network");
        manager.registerComponent(std::make_shared<RecordingComponent>("z", "z", calls), "z");
        for (const char* stage : c.stages)
        {
            if (std::string(stage) == "setup")
                manager.setup();
            else if (std::string(stage) == "restore")
                manager.restore();
            else
                manager.suspend();
        }
        calls->clear();
        TesselLogCapture log(TesselLogLevel::kInfo);
        manager.registerComponent(std::make_shared<RecordingComponent>("com.korv.tessel.network", "new", calls),
                                  "com.korv.tessel.network");
        EXPECT_EQ(*calls, c.expected) << c.stages.size();
        EXPECT_EQ(manager.componentIds(), (std::vector<std::string>{"a", "com.korv.tessel.network", "z"}));
        if (!c.stages.empty())
        {
            EXPECT_TRUE(log.has("Register module(overwrite): com.korv.tessel.network"));
        }
    }
}

TEST(TesselComponentManager, RunsStagesForwardAndBackAndListsByPrefix)
{
    TesselSandbox sandbox;
    TesselBaseCore::getInstance(); // connects the log
    TesselComponentManager manager;
    auto calls = std::make_shared<std::vector<std::string>>();
    for (const char* id : {"com.korv.tessel.tracking", "com.korv.tessel.trackingimpl.brivox", "com.korv.tessel.facebook",
                           "com.korv.tessel.trackingimpl.s2s"})
        manager.registerComponent(std::make_shared<RecordingComponent>(id, std::string(id).substr(16), calls), id);
    manager.setup();
    manager.cleanup();
    const std::vector<std::string> expected = {
        "tracking setup",   "trackingimpl.brivox setup",   "facebook setup",   "trackingimpl.s2s setup",
        "trackingimpl.s2s cleanup", "facebook cleanup", "trackingimpl.brivox cleanup", "tracking cleanup",
    };
    EXPECT_EQ(*calls, expected);
    EXPECT_EQ(manager.stage(), TesselComponentManager::kStageSetUp);

    auto ids = [](const std::vector<std::shared_ptr<TesselComponent>>& list) {
        std::vector<std::string> names;
        for (const auto& component : list)
            names.push_back(component->getComponentId());
        return names;
    };
    EXPECT_EQ(ids(manager.getComponentList("com.korv.tessel.trackingimpl")),
              (std::vector<std::string>{"com.korv.tessel.trackingimpl.brivox", "com.korv.tessel.trackingimpl.s2s"}));
    EXPECT_EQ(manager.getComponentList("").size(), 4u);

    TesselLogCapture log(TesselLogLevel::kFatal);
    manager.registerComponent(nullptr, "x");
    manager.registerComponent(std::make_shared<RecordingComponent>("y", "y", calls), "");
    manager.registerComponentClass("NoSuchClass", "com.korv.tessel.none");
    EXPECT_TRUE(log.has("Try to register invalid component with id: x"));
    EXPECT_TRUE(log.has("Cannot register component without valid componentId"));
    EXPECT_TRUE(log.has("Cannot find class with name NoSuchClass"));
    EXPECT_EQ(manager.componentIds().size(), 4u);
}

// The QA restart writes its banner first; a restart into "manual" changes nothing.
TEST(TesselBase, RestartWithConfigurationWarnsAndRefusesManual)
{
    TesselSandbox sandbox;
    sandbox.launch();
    TesselLogCapture log(TesselLogLevel::kError);
    TesselBase::restartWithConfiguration(TesselBaseCore::kConfigurationManual);
    EXPECT_EQ(log.lines().size(), 7u);
    EXPECT_TRUE(log.has("restartWithConfiguration should not be used in an integration."));
    EXPECT_EQ(TesselBase::getConfiguration(), TesselBaseCore::kConfigurationLive);
    TesselBase::restartWithConfiguration(TesselBaseCore::kConfigurationStage);
    EXPECT_EQ(TesselBase::getConfiguration(), TesselBaseCore::kConfigurationStage);
}

} // namespace
