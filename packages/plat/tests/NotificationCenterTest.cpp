#include <plat/NotificationCenter.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using plat::Notification;
using plat::NotificationCenter;
using plat::Value;

namespace {

// An object that observes for as long as it lives, as a component or a bridge does.
class Owner {
public:
    Owner(NotificationCenter& center, std::vector<std::string>& heard, std::string tag)
        : mHeard(heard), mTag(std::move(tag)) {
        mSubscription = center.addObserver("ping", nullptr, [this](const Notification& n) {
            mHeard.push_back(mTag + ":" + n.name + ":" + n.userInfo["n"].description());
        });
    }

private:
    std::vector<std::string>& mHeard;
    std::string mTag;
    NotificationCenter::Subscription mSubscription;
};

} // namespace

TEST(NotificationCenter, DeliversByNameAndSenderInOrder) {
    NotificationCenter center;
    std::vector<std::string> heard;
    int senderA = 0;
    int senderB = 0;
    auto any = center.addObserver("", nullptr, [&](const Notification& n) { heard.push_back("any " + n.name); });
    auto named = center.addObserver("x", nullptr, [&](const Notification& n) { heard.push_back("x " + n.name); });
    auto fromA = center.addObserver("x", &senderA, [&](const Notification&) { heard.push_back("x from A"); });
    center.post("x", &senderA);
    center.post("x", &senderB);
    center.post("y");
    const std::vector<std::string> expected = {"any x", "x x", "x from A", "any x", "x x", "any y"};
    EXPECT_EQ(heard, expected);
}

// The observer owned by an object that died gets nothing; under AddressSanitizer a call into
// the dead owner would be a use after free.
TEST(NotificationCenter, AnObserverWhoseOwnerDiedGetsNothing) {
    NotificationCenter center;
    std::vector<std::string> heard;
    auto first = std::make_unique<Owner>(center, heard, "first");
    Owner second(center, heard, "second");
    center.post("ping", nullptr, Value::dictionary({{"n", Value::fromInt(1)}}));
    first.reset();
    center.post("ping", nullptr, Value::dictionary({{"n", Value::fromInt(2)}}));
    const std::vector<std::string> expected = {"first:ping:1", "second:ping:1", "second:ping:2"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(center.observerCount(), 1u);
}

// Observers may post, subscribe and cancel while they run: a cancelled observer gets nothing
// more, even later in the same delivery, and a new one hears only later posts.
TEST(NotificationCenter, DeliveryIsReentrant) {
    NotificationCenter center;
    std::vector<std::string> heard;
    NotificationCenter::Subscription late;
    NotificationCenter::Subscription victim;
    NotificationCenter::Subscription self;
    self = center.addObserver("a", nullptr, [&](const Notification&) {
        heard.push_back("self");
        self.cancel();   // cancels itself while running
        victim.cancel(); // and the one after it
        late = center.addObserver("a", nullptr, [&](const Notification&) { heard.push_back("late"); });
        center.post("b");
    });
    victim = center.addObserver("a", nullptr, [&](const Notification&) { heard.push_back("victim"); });
    auto nested = center.addObserver("b", nullptr, [&](const Notification&) { heard.push_back("nested b"); });
    center.post("a");
    center.post("a");
    const std::vector<std::string> expected = {"self", "nested b", "late"};
    EXPECT_EQ(heard, expected);
}

TEST(NotificationCenter, SubscriptionsMoveAndOutliveTheirCentre) {
    std::vector<std::string> heard;
    NotificationCenter::Subscription kept;
    {
        NotificationCenter center;
        NotificationCenter::Subscription moved =
            center.addObserver("m", nullptr, [&](const Notification&) { heard.push_back("m"); });
        kept = std::move(moved);
        EXPECT_FALSE(moved.active());
        center.post("m");
        EXPECT_TRUE(kept.active());
    }
    EXPECT_FALSE(kept.active());
    kept.cancel(); // the centre is gone: harmless
    EXPECT_EQ(heard, std::vector<std::string>{"m"});
}
