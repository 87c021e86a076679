// Local notifications: ids, checks, the switch, cancelling, badges and the tracking events.

#include "TesselLocalNotifications.h"

#include "TesselClock.h"
#include "TesselConstants.h"
#include "TesselSandbox.h"

#include <plat/UserNotifications.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using plat::Value;
using tesseltest::TesselSandbox;

// SetUp stops the clock at this value, so fire dates are judged relative to it: kNow - 1 has
// already passed, while kNow itself still counts as on time.
constexpr double kNow = 1577836800.0; // 2020-01-01 00:00:00 UTC

class TesselLocalNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scheduler is shared by the whole process, so whatever an earlier test scheduled has
        // to go, or the size checks would count it.
        plat::UserNotifications::shared().reset();
        // The clock is fixed before the launch so that nothing started there sees the real time.
        TesselClock::set([] { return kNow; });
        sandbox.launch();
        notifications = TesselLocalNotifications::getComponent();
        // A fatal failure here makes gtest skip the test body, which uses the pointer unchecked.
        ASSERT_NE(notifications, nullptr);
        // Each tracking event is flattened to its status and id, such as "started a", so a test
        // can compare a whole sequence at once.
        events = plat::NotificationCenter::defaultCenter().addObserver(
            TesselConstants::kNotificationTrackingLogEvent, nullptr,
            [this](const plat::Notification& n) { statuses.push_back(n.userInfo["status"].asString() + " " + n.userInfo["msg_id"].asString()); });
    }
    // The clock is global, so the fixed time must not outlive the test.
    void TearDown() override { TesselClock::set(nullptr); }

    TesselSandbox sandbox;
    std::shared_ptr<TesselLocalNotifications> notifications;
    std::vector<std::string> statuses;
    // Declared last and so destroyed first, while the statuses its callback appends to still
    // exist.
    plat::NotificationCenter::Subscription events;
};

// Ids made for notifications without one: the full 64-bit time, and a counter, so two in one
// second differ and a moment past 2038 stays positive.
TEST_F(TesselLocalNotificationsTest, AutomaticIds)
{
    // A set drops duplicates, so three entries prove three different ids although the time is the
    // same in each call.
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i)
        ids.insert(TesselLocalNotificationsImpl::automaticId(kNow));
    EXPECT_EQ(ids.size(), 3u);
    // rfind from position 0 is a "starts with" check. The counter behind the prefix is left open,
    // because it depends on the ids made before.
    for (const std::string& id : ids)
        EXPECT_EQ(id.rfind("auto_1577836800_", 0), 0u) << id;
    // 2147483648 is one more than a signed 32-bit integer holds, so 2147483748 appears only if the
    // time is kept wider.
    const std::string future = TesselLocalNotificationsImpl::automaticId(2147483648.0 + 100.0);
    EXPECT_EQ(future.rfind("auto_2147483748_", 0), 0u) << future;

    // An empty id counts as none and gets an automatic one; an absent result means there was no
    // error.
    EXPECT_TRUE(notifications->scheduleNotification(Value::string("T"), Value::string("M"), Value::string(""), kNow + 60).isAbsent());
    const auto scheduled = plat::UserNotifications::shared().scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const Value& userInfo = scheduled[0].second.userInfo;
    EXPECT_EQ(userInfo["pushId"].asString().rfind("auto_1577836800_", 0), 0u);
    EXPECT_EQ(userInfo["pnType"].asString(), "local");
    EXPECT_EQ(userInfo["title"].asString(), "T");
    // The event must name the same generated id that was stored with the notification, hence the
    // comparison with userInfo and not with a literal.
    EXPECT_EQ(statuses, std::vector<std::string>{"started " + userInfo["pushId"].asString()});
}

TEST_F(TesselLocalNotificationsTest, ChecksGiveErrors)
{
    const struct
    {
        Value title;
        Value message;
        double fireDate;
        const char* reason; // null: scheduled
    } cases[] = {
        {Value::string(""), Value::string("m"), kNow, "Invalid title"},
        {Value(), Value::string("m"), kNow, "Invalid title"},
        {Value::string("t"), Value::string(""), kNow, "Invalid message"},
        {Value::string("t"), Value::string("m"), kNow - 1, "Expired date"},
        {Value::string("t"), Value::string("m"), kNow, nullptr},
    };
    for (const auto& c : cases)
    {
        const Value error = notifications->scheduleNotification(c.title, c.message, Value::string("id"), c.fireDate);
        EXPECT_EQ(error.errorCode(), c.reason ? 300 : 0);
        EXPECT_EQ(error["reason"].asString(), c.reason ? c.reason : "");
    }
    // Only the last row was accepted; the refused ones left nothing in the scheduler.
    EXPECT_EQ(plat::UserNotifications::shared().scheduled().size(), 1u);
}

// Switching off cancels every notification with an id (one event each) and leaves others; the
// switch survives a restart, and while off nothing is scheduled, without an error.
TEST_F(TesselLocalNotificationsTest, TheSwitch)
{
    EXPECT_TRUE(notifications->isEnabled());
    notifications->scheduleNotification(Value::string("t"), Value::string("m"), Value::string("a"), kNow + 1);
    notifications->scheduleNotification(Value::string("t"), Value::string("m"), Value::string("b"), kNow + 1);
    // Put straight into the scheduler with empty user info, so it has no pushId and the switch
    // must pass over it.
    plat::UserNotifications::shared().schedule({"other", "code's own", kNow + 1, Value::dictionary({})});
    // Drops the two "started" events, leaving only the cancellations to compare.
    statuses.clear();
    notifications->setEnabled(false);
    EXPECT_EQ(statuses, (std::vector<std::string>{"canceled a", "canceled b"}));
    ASSERT_EQ(plat::UserNotifications::shared().scheduled().size(), 1u);
    EXPECT_EQ(plat::UserNotifications::shared().scheduled()[0].second.alertTitle, "other");

    // The return value is the same as on success, so only the unchanged count shows that nothing
    // was scheduled.
    EXPECT_TRUE(notifications->scheduleNotification(Value::string("t"), Value::string("m"), Value(), kNow + 1).isAbsent());
    EXPECT_EQ(plat::UserNotifications::shared().scheduled().size(), 1u);

    sandbox.background();
    sandbox.terminate();
    TesselBaseCore::revive();
    sandbox.launch();
    // The component is fetched again, since the fixture's pointer dates from before the restart.
    EXPECT_FALSE(TesselLocalNotifications::getComponent()->isEnabled());
}

TEST_F(TesselLocalNotificationsTest, CancellingOneBadgesAndReceiving)
{
    notifications->scheduleNotification(Value::string("t"), Value::string("m"), Value::string("a"), kNow + 1);
    // An unknown id is ignored without an event, as the list of statuses below shows.
    notifications->cancelNotification("missing");
    notifications->cancelNotification("a");
    EXPECT_TRUE(plat::UserNotifications::shared().scheduled().empty());
    // The receipt is reported from the pushId in the dictionary alone; "a" is no longer scheduled
    // by now.
    notifications->notifyLocalNotificationReceived(Value::dictionary({{"pushId", Value::string("a")}}));
    EXPECT_EQ(statuses, (std::vector<std::string>{"started a", "canceled a", "received a"}));

    // 999999 is the largest count accepted. One more gives error 300 and leaves the earlier count
    // in place.
    EXPECT_TRUE(notifications->setBadgeCount(999999).isAbsent());
    EXPECT_EQ(notifications->getBadgeCount(), 999999u);
    EXPECT_EQ(notifications->setBadgeCount(1000000).errorCode(), 300);
    EXPECT_EQ(notifications->getBadgeCount(), 999999u);
    notifications->registerForLocalNotifications();
    EXPECT_EQ(plat::UserNotifications::shared().registeredTypes(), 7u);
}

} // namespace
