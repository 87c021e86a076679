// The life-cycle component: the order between the core and the observers, the observer list,
// opened addresses and pushes.

#include "TesselApplicationLifeCycle.h"

#include "RecordingComponent.h"
#include "TesselBaseCore.h"
#include "TesselLogCapture.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::Value;
using tesseltest::TesselSandbox;

// Writes each call as "name event" into a list shared with other observers and components, so one
// vector shows the order of calls across all of them. A test compares that vector with the
// expected sequence, which catches missing, surplus and misplaced calls alike.
class RecordingObserver : public TesselApplicationLifecycleObserver
{
public:
    RecordingObserver(std::string name, std::shared_ptr<std::vector<std::string>> calls, bool handles = false)
        : m_name(std::move(name)), m_calls(std::move(calls)), m_handles(handles)
    {
    }
    void onApplicationLaunchWithOptions(const Value&) override { record("launch"); }
    void onApplicationTerminate() override { record("terminate"); }
    void onApplicationForeground() override { record("foreground"); }
    void onApplicationBackground() override { record("background"); }
    void onApplicationActive() override { record("active"); }
    void onApplicationOpenedByUrl(const std::string&, const std::string&, const Value&) override { record("opened"); }
    // Recorded as "asked", apart from "opened", because the two are different steps: being told of
    // an address, and being asked to take it. The constructor's flag decides the answer.
    bool handleApplicationOpenedByUrl(const std::string&, const std::string&, const Value&) override
    {
        record("asked");
        return m_handles;
    }
    // Puts the user information as it arrived into the entry, so a test can see what the life
    // cycle added to it.
    void onPushNotificationReceivedWithUserInfo(const Value& userInfo) override
    {
        record("push " + userInfo["app.resume.pn"].asString() + " " + userInfo["pushId"].asString());
    }

private:
    void record(const std::string& what) { m_calls->push_back(m_name + " " + what); }
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_calls;
    bool m_handles;
};

// A component that subscribes in its restore stage, as tracking and the social network do.
class SubscribingComponent : public TesselComponent, public RecordingObserver, public std::enable_shared_from_this<SubscribingComponent>
{
public:
    // The list is handed to the base and also kept here, because the base's own pointer is private
    // and the component stages below write to it too.
    explicit SubscribingComponent(std::shared_ptr<std::vector<std::string>> calls) : RecordingObserver("late", calls), m_calls(calls) {}
    std::string getComponentId() const override { return "com.korv.tessel.test"; }
    // shared_from_this works only once a shared_ptr owns the object, so subscribing from the
    // constructor would throw. The test creates it with make_shared before the launch runs this
    // stage.
    void restore() override { TesselApplicationLifeCycle::getComponent()->registerApplicationLifecycleObserver(shared_from_this()); }
    // Named differently from the observer's "late background", so the list tells the component's
    // stage from the observer's call.
    void suspend() override { m_calls->push_back("late suspend"); }
    void cleanup() override { m_calls->push_back("late cleanup"); }

private:
    std::shared_ptr<std::vector<std::string>> m_calls;
};

// Launch: the core's stages first, then the observers, among them one that subscribed in its
// restore stage; background and terminate: the observers first, then the core's stages.
TEST(TesselApplicationLifeCycle, CoreAndObserversInTheirOrder)
{
    TesselSandbox sandbox;
    auto calls = std::make_shared<std::vector<std::string>>();
    // Registered before the launch, since its restore stage runs as part of it.
    TesselBase::registerComponent(std::make_shared<SubscribingComponent>(calls), "com.korv.tessel.test");
    auto early = std::make_shared<RecordingObserver>("early", calls);
    TesselApplicationLifeCycle::getComponent()->registerApplicationLifecycleObserver(early);
    sandbox.launch();
    sandbox.background();
    sandbox.terminate();
    // "late launch" is there only because restore ran before the observers were told of the
    // launch. On the way down "late suspend" follows both background calls, and "late cleanup"
    // follows both terminate calls.
    const std::vector<std::string> expected = {
        "early launch", "late launch",   "early background", "late background", "late suspend",
        "early terminate", "late terminate", "late cleanup",
    };
    EXPECT_EQ(*calls, expected);
}

TEST(TesselApplicationLifeCycle, ObserverList)
{
    TesselSandbox sandbox;
    sandbox.launch();
    auto calls = std::make_shared<std::vector<std::string>>();
    auto lifecycle = std::dynamic_pointer_cast<TesselApplicationLifeCycleImpl>(TesselApplicationLifeCycle::getComponent());
    auto twice = std::make_shared<RecordingObserver>("twice", calls);
    lifecycle->registerApplicationLifecycleObserver(twice);
    // Registering twice is not merged: the observer has two entries and hears every event twice.
    lifecycle->registerApplicationLifecycleObserver(twice);
    sandbox.foreground();
    EXPECT_EQ(*calls, (std::vector<std::string>{"twice foreground", "twice foreground"}));
    // One call removes both entries, found by address; the foreground below would otherwise still
    // be recorded once.
    lifecycle->unregisterApplicationLifecycleObserver(twice.get());
    calls->clear();
    sandbox.foreground();
    EXPECT_TRUE(calls->empty());

    // Without the system's notifications nothing arrives; switching back restores them, and
    // asking for the current value changes nothing.
    lifecycle->registerApplicationLifecycleObserver(twice);
    lifecycle->useOSNotification(false);
    sandbox.background();
    sandbox.foreground();
    EXPECT_TRUE(calls->empty());
    lifecycle->useOSNotification(true);
    // If the repeated call subscribed to the system again, the background below would be recorded
    // twice.
    lifecycle->useOSNotification(true);
    sandbox.background();
    EXPECT_EQ(*calls, (std::vector<std::string>{"twice background"}));

    // Empties the observer list, although this test still holds the observer.
    lifecycle->teardown();
    EXPECT_EQ(lifecycle->observerCount(), 0u);
}

// Every observer hears of an opened address; then they are asked in order until one handles
// it. A push's user information gets "app.resume.pn".
TEST(TesselApplicationLifeCycle, OpenedAddressesAndPushes)
{
    // The observers are created in the registering call and held by nobody else here, so the life
    // cycle's list has to keep them alive. "first" and "second" both answer that they handle the
    // address, "third" does not.
    TesselSandbox sandbox;
    sandbox.launch();
    auto calls = std::make_shared<std::vector<std::string>>();
    auto lifecycle = TesselApplicationLifeCycle::getComponent();
    for (const char* name : {"first", "second", "third"})
        lifecycle->registerApplicationLifecycleObserver(std::make_shared<RecordingObserver>(name, calls, std::string(name) != "third"));
    tesseltest::TesselLogCapture log(TesselLogLevel::kDebug);
    EXPECT_TRUE(lifecycle->notifyApplicationOpenedByUrl("velmor://open?token=secret", "com.example", Value::string("a")));
    // "second" would also say yes but is never asked, since "first" already did.
    EXPECT_EQ(*calls, (std::vector<std::string>{"first opened", "second opened", "third opened", "first asked"}));
    // The address is logged only up to its query, so the token's value must not turn up in the
    // log.
    EXPECT_EQ(log.count("secret"), 0u);
    EXPECT_TRUE(log.has("url(velmor://open...)"));

    calls->clear();
    const Value push = Value::dictionary({{"pushId", Value::string("p7")}, {"token", Value::string("private")}});
    // The text is the reverse of the argument: true gives "FALSE", and false gives "TRUE".
    lifecycle->notifyPushNotificationReceived(true, push);
    lifecycle->notifyPushNotificationReceived(false, push);
    EXPECT_EQ((*calls)[0], "first push FALSE p7");
    // Three observers each add one entry per push, so the second push starts at index 3.
    EXPECT_EQ((*calls)[3], "first push TRUE p7");
    // The token travels with the push to the observers, but its value stays out of the log.
    EXPECT_EQ(log.count("private"), 0u);
}

} // namespace
