// The bridges the game's code uses: tracking, notifications, the language, the life cycle,
// push delegates and login conductors.

#include "TesselCppApplicationEnvironment.h"
#include "TesselCppApplicationLifeCycle.h"
#include "TesselCppAuthentication.h"
#include "TesselCppConstants.h"
#include "TesselCppNotificationCenter.h"
#include "TesselCppPushNotifications.h"
#include "TesselCppTracking.h"

#include "TesselApplicationEnvironment.h"
#include "TesselSandbox.h"
#include "TesselStartup.h"
#include "TesselTracking.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::Value;
using tesseltest::TesselSandbox;
namespace Base = Korv::Tessel::Base;
namespace Json = Korv::Tessel::Json;

// Takes the place of the SDK's component and keeps what reaches it: events with their parameters,
// and each switch in order. enable() answers a constant true, so a true isEnabled() proves that
// the call got here, since a missing component answers false.
class RecordingTracking : public TesselTracking
{
public:
    std::string getComponentId() const override { return kComponentId; }
    void logEvent(const std::string& type, const Value& parameters) override { events.push_back({type, parameters}); }
    void setEnable(bool enable) override { switches.push_back(enable); }
    bool enable() override { return true; }
    void setPostEnable(bool) override {}
    bool postEnable() override { return true; }
    void addCustomSessionValue(const Value&, const std::string&) override {}
    void removeCustomSessionValue(const std::string&) override {}
    void setTrackingAttribute(const std::string&, const std::string&) override {}
    std::string getSessionId() override { return ""; }
    std::vector<std::pair<std::string, Value>> events;
    std::vector<bool> switches;
};

TEST(TesselCppTracking, EveryCallLooksTheComponentUp)
{
    TesselSandbox sandbox;
    // The handle is made before the core is launched or a component registered, and is then used
    // unchanged for the whole test; one that cached its first lookup would go on answering false.
    Korv::Tessel::Tracking::Tracking tracking = Korv::Tessel::Tracking::Tracking::getComponent();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tracking.isEnabled());
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("Unable to get the TesselTracking component - has it been loaded?"), std::string::npos);

    sandbox.launch();
    auto recorder = std::make_shared<RecordingTracking>();
    // A lookup needs both an active core and a registered component, so the launch and this
    // registration come before the calls that must get through.
    TesselBase::registerComponent(recorder, TesselTracking::kComponentId);
    EXPECT_TRUE(tracking.isEnabled());
    tracking.logEvent("BRIVOXTRACKING::CUSTOM", {{"eventType", "50012"}, {"keyType01", "1"}, {"keyValue01", "on"}});
    tracking.logEvent("BRIVOXTRACKING::CUSTOM", {});
    // Both equal calls are expected in the recorder: the bridge forwards a repeat instead of
    // comparing it with the present state.
    tracking.setEnabled(true);
    tracking.setEnabled(true);
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].second, Value::dictionary({{"eventType", Value::string("50012")},
                                                             {"keyType01", Value::string("1")},
                                                             {"keyValue01", Value::string("on")}}));
    // No parameters still give an empty map, not an absent value.
    EXPECT_EQ(recorder->events[1].second, Value::dictionary({}));
    EXPECT_EQ(recorder->switches, (std::vector<bool>{true, true}));
}

// A game object that subscribes for as long as it lives.
class LanguageWatcher
{
public:
    // The callback holds this object's address, so a watcher must stay where it was built: the
    // test keeps one behind a unique_ptr and one as a plain local.
    explicit LanguageWatcher(std::vector<std::string>& heard)
        : m_heard(heard), m_listener(Base::NotificationCallback(this, &LanguageWatcher::onNotification))
    {
        // Both names go through one listener and thus one platform observer, which gathers two
        // subscriptions; dropping the listener ends both.
        Base::NotificationCenter::registerListener(Base::TESSEL_NOTIFICATION_LANGUAGE_CHANGE, m_listener);
        Base::NotificationCenter::registerListener("tessel.test.other", m_listener);
    }

    void onNotification(std::string const& name, Json::Value const& userInfo, Base::NotificationListener const& listener)
    {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        // Equality compares the shared bridge only, so the listener handed in matches m_listener
        // although its own callback is empty.
        m_heard.push_back(name + " " + Json::writeString(builder, userInfo) + (listener == m_listener ? " (mine)" : ""));
    }
    const Base::NotificationListener& listener() const { return m_listener; }

private:
    std::vector<std::string>& m_heard;
    Base::NotificationListener m_listener;
};

TEST(TesselCppNotificationCenter, ListenersHearUntilTheirOwnerDies)
{
    std::vector<std::string> heard;
    auto watcher = std::make_unique<LanguageWatcher>(heard);
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    center.post(Base::TESSEL_NOTIFICATION_LANGUAGE_CHANGE);
    center.post("tessel.test.other", nullptr, Value::dictionary({{"flag", Value::fromChar(1)}, {"on", Value::fromBool(true)}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"tessel.notification.languageChange {} (mine)",
                                               R"(tessel.test.other {"flag":1,"on":true} (mine))"}));
    // The owner is gone: under AddressSanitizer a call into it would be a use after free.
    watcher.reset();
    // With the watcher went the last copy of its listener, and with that the bridge, the observer
    // and its subscriptions. This post must leave the count at two.
    center.post(Base::TESSEL_NOTIFICATION_LANGUAGE_CHANGE);
    EXPECT_EQ(heard.size(), 2u);

    LanguageWatcher second(heard);
    // Here the owner stays alive and only the platform observer goes, so the unchanged count shows
    // that unregistering works by itself.
    Base::NotificationCenter::unregisterListener(second.listener());
    center.post(Base::TESSEL_NOTIFICATION_LANGUAGE_CHANGE);
    EXPECT_EQ(heard.size(), 2u);

    // The center is shared by the whole process, so the count is compared with its value before
    // the call, not with a fixed number.
    const size_t before = center.observerCount();
    Base::NotificationCenter::registerListener("x", Base::NotificationListener(Base::NotificationCallback()));
    EXPECT_EQ(center.observerCount(), before);
}

TEST(TesselCppApplicationEnvironment, SetsTheLanguage)
{
    TesselSandbox sandbox;
    sandbox.launch();
    // The code goes in with an underscore and is read back with a hyphen: fr_FR becomes fr-FR.
    Base::ApplicationEnvironment::getComponent().setApplicationLanguageCode("fr_FR");
    EXPECT_EQ(TesselApplicationEnvironment::getComponent()->getApplicationLanguageCode().asString(), "fr-FR");
    TesselSandbox::endCore();
}

// Writes each call as one line into a list that several observers can share, so the order across
// observers shows. The lines do not name their observer: two equal lines stand for two calls.
// handles is the fixed answer to a URL.
class GameObserver : public Base::ApplicationLifeCycleObserver
{
public:
    explicit GameObserver(std::vector<std::string>& calls, bool handles = false) : m_calls(calls), m_handles(handles) {}
    void onApplicationLaunchWithOptions(std::map<std::string, std::string> const& info) override
    {
        m_calls.push_back("launch " + flat(info));
    }
    void onApplicationBackground() override { m_calls.push_back("background"); }
    void onPushNotificationReceived(std::map<std::string, std::string> const& info) override
    {
        m_calls.push_back("push " + flat(info));
    }
    bool handleApplicationOpenedByUrl(std::string const& url) override
    {
        m_calls.push_back("asked " + url);
        return m_handles;
    }

private:
    // Each pair is followed by a semicolon, in key order since std::map is sorted; an empty map
    // gives "", which leaves lines such as "launch " with a trailing space.
    static std::string flat(const std::map<std::string, std::string>& map)
    {
        std::string text;
        for (const auto& [key, value] : map)
            text += key + "=" + value + ";";
        return text;
    }
    std::vector<std::string>& m_calls;
    bool m_handles;
};

TEST(TesselCppApplicationLifeCycle, LaunchAndPushMaps)
{
    using Bridge = Base::ApplicationLifeCycleBridge;
    const Value pushInfo = Value::dictionary({{"pushId", Value::string("p1")}, {"pnType", Value::string("local")}});
    // Launch options and the map they must give. A URL wins over a push in the same options, so
    // the second row has mode "url" and no pushId. A push without pushId still gives mode "pn". A
    // local notification carries its data one level deeper, under userInfo.
    const struct
    {
        const char* name;
        Value options;
        std::map<std::string, std::string> map;
    } launches[] = {
        {"nothing", Value(), {}},
        {"url and push", Value::dictionary({{Bridge::kLaunchUrlKey, Value::string("velmor://x")}, {Bridge::kLaunchRemoteNotificationKey, pushInfo}}),
         {{"mode", "url"}}},
        {"remote without pushId", Value::dictionary({{Bridge::kLaunchRemoteNotificationKey, Value::dictionary({})}}), {{"mode", "pn"}}},
        {"remote", Value::dictionary({{Bridge::kLaunchRemoteNotificationKey, pushInfo}}),
         {{"mode", "pn"}, {"pushId", "p1"}, {"pnType", "local"}}},
        {"local", Value::dictionary({{Bridge::kLaunchLocalNotificationKey, Value::dictionary({{"userInfo", pushInfo}})}}),
         {{"mode", "pn"}, {"pushId", "p1"}, {"pnType", "local"}}},
    };
    for (const auto& c : launches)
        EXPECT_EQ(Bridge::launchMap(c.options), c.map) << c.name;

    // told is the expected answer of pushMap. It needs "app.resume.pn" to be "TRUE": "FALSE" or a
    // missing entry gives false and leaves the map empty. A messageId displaces the pushId, and a
    // pushId without pnType gives an empty pnType.
    const struct
    {
        Value userInfo;
        bool told;
        std::map<std::string, std::string> map;
    } pushes[] = {
        {Value::dictionary({{"app.resume.pn", Value::string("FALSE")}, {"pushId", Value::string("p")}}), false, {}},
        {Value::dictionary({{"pushId", Value::string("p")}}), false, {}},
        {Value::dictionary({{"app.resume.pn", Value::string("TRUE")}, {"messageId", Value::string("m")}, {"pushId", Value::string("p")}}),
         true, {{"messageId", "m"}}},
        {Value::dictionary({{"app.resume.pn", Value::string("TRUE")}, {"pushId", Value::string("p")}}), true, {{"pushId", "p"}, {"pnType", ""}}},
        {Value::dictionary({{"app.resume.pn", Value::string("TRUE")}}), true, {}},
    };
    for (const auto& p : pushes)
    {
        std::map<std::string, std::string> map;
        EXPECT_EQ(Bridge::pushMap(p.userInfo, map), p.told);
        EXPECT_EQ(map, p.map);
    }
}

// The bridge hears the SDK's life cycle and tells each observer once, in order, for as long
// as the observer lives.
TEST(TesselCppApplicationLifeCycle, ObserversFollowTheSdk)
{
    TesselSandbox sandbox;
    Tessel::registerServices();
    std::shared_ptr<Base::ApplicationLifeCycleBridge> bridge = Base::ApplicationLifeCycleBridge::getInstance();
    std::vector<std::string> calls;
    GameObserver first(calls, true);
    auto second = std::make_unique<GameObserver>(calls);
    EXPECT_FALSE(bridge->handleApplicationOpenedByUrl("velmor://x", "", Value()));
    bridge->addObserver(second.get());
    bridge->addObserver(&first);
    // A second add of the same observer must not count twice, and removing null must do nothing:
    // the launch below gives two lines, not three.
    bridge->addObserver(second.get());
    bridge->removeObserver(nullptr);
    sandbox.launch();
    EXPECT_EQ(calls, (std::vector<std::string>{"launch ", "launch "}));
    EXPECT_TRUE(bridge->handleApplicationOpenedByUrl("velmor://x", "", Value()));
    EXPECT_EQ(calls.back(), "asked velmor://x"); // the second asked first, then the first answered
    calls.clear();
    // This observer is destroyed without a call to removeObserver here, and the bridge must not
    // call it again; the single background line comes from first.
    second.reset();
    sandbox.background();
    EXPECT_EQ(calls, std::vector<std::string>{"background"});
    bridge->onPushNotificationReceivedWithUserInfo(Value::dictionary({{"app.resume.pn", Value::string("TRUE")}}));
    EXPECT_EQ(calls.back(), "push ");
    bridge->removeObserver(&first);
}

TEST(TesselCppPushNotifications, LinesAndCallbacks)
{
    struct Receiver
    {
        void onAnswer(int status, char const* body) { answers.push_back(std::to_string(status) + " " + body); }
        std::vector<std::string> answers;
    } receiver;
    Base::PNFastDelegate fast;
    Base::PNStdDelegate standard;
    std::vector<std::string> stdAnswers;
    fast.setRegisterCallback({&receiver, &Receiver::onAnswer});
    fast.setErrorCallback({&receiver, &Receiver::onAnswer});
    standard.setTrackingCallback([&](int status, char const* body) { stdAnswers.push_back(std::to_string(status) + body); });

    testing::internal::CaptureStderr();
    fast.receivedRegistrationData({'t', 'o', 'k'}, 200);
    fast.receivedInAppNotificationResponse({'x'}, 201); // no callback: the line only
    // Code 3 appears only in the log line: for a connection error the callback gets status 0, with
    // the response text, or "" when the error has none.
    fast.connectionError(Value::error("PushError", 3, {{"responseBody", Value::string("denied")}}));
    fast.connectionError(Value::error("PushError", 4));
    // 0xFF is never valid UTF-8, so the body becomes "" and the answer is the bare status, "500".
    standard.receivedEventTrackingResponse({0xFF}, 500);
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(receiver.answers, (std::vector<std::string>{"200 tok", "0 denied", "0 "}));
    EXPECT_EQ(stdAnswers, std::vector<std::string>{"500"});
    EXPECT_NE(console.find("Push Notification Received In App Notification Response: (1 bytes, not logged)"), std::string::npos);
    // The body "tok" must reach the callback but not the console, as a real one could be a device
    // token.
    EXPECT_EQ(console.find("tok"), std::string::npos);
}

// A resolver lives as long as the conductor keeps a copy of its bridge.
TEST(TesselCppAuthentication, ResolversLiveWithTheConductorsCopy)
{
    using namespace Korv::Tessel;
    struct Conductor : Identity::TesselGenericAuthenticationConductor
    {
        void handleLogin(SharedPointer<Identity::TesselGenericLoginResolverBridge> resolver) override { kept = resolver; }
        void handleLogout(SharedPointer<Identity::TesselGenericLogoutResolverBridge>) override { ++logouts; }
        SharedPointer<Identity::TesselGenericLoginResolverBridge> kept;
        int logouts = 0;
    } conductor;
    TesselGenericAuthenticationConductorBridge bridge(&conductor);
    auto resolver = std::make_shared<TesselResolver>();
    // The weak pointer watches without owning, and the move below gives up the test's own
    // reference; from then on only the conductor's copy can keep the resolver alive.
    std::weak_ptr<TesselResolver> watch = resolver;
    bridge.handleLogin(std::move(resolver));
    EXPECT_FALSE(watch.expired());
    // A count of one means that nothing but the conductor still holds the login bridge after the
    // call.
    EXPECT_EQ(conductor.kept.useCount(), 1);
    EXPECT_EQ(conductor.kept->resolver(), watch.lock());
    conductor.kept = {};
    EXPECT_TRUE(watch.expired());
    bridge.handleLogout(std::make_shared<TesselResolver>());
    EXPECT_EQ(conductor.logouts, 1);
}

} // namespace
