// What the application delegate and the frame driver post besides the life cycle:
// notifications and opened addresses, rotations, the frame-rate limit, and frames while the
// life cycle is paused.

#include "host/HostFixture.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/host/EAGLView.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/IHandler.h>
#include <KorvMessage/Server.h>
#include <plat/FrameClock.h>
#include <plat/MainQueue.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace HostTest {
namespace {

namespace Ids = MessageIds;

TEST(AppDelegateTextTest, DeviceTokensAreUpperCaseHexadecimal)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // Each byte gives two digits, the high half first, with leading zeros kept: 10 becomes 0A and
    // 255 becomes FF, so the text is twice as long as the data.
    const Case cases[] = {{{10, 255}, "0AFF"}, {{}, ""}, {{0x00, 0x1F, 0xAB, 0x80}, "001FAB80"}};
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::bytes2hex(c.bytes.data(), c.bytes.size()), c.text);
    // A null pointer gives an empty text even when the length says 3, so nothing is read.
    EXPECT_EQ(AppDelegate::bytes2hex(nullptr, 3), "");
}

TEST(AppDelegateTextTest, PercentEscapesAreReplacedAndMalformedOnesKept)
{
    // One escape gives one byte, with hexadecimal digits in either case: %4a is 0x4A, the letter
    // J. %C3%BC gives two bytes that form a single UTF-8 character. An escape cut short by the end
    // of the text, or with a digit that is not hexadecimal, stays as written.
    const std::pair<const char*, const char*> cases[] = {
        {"velmor://race?name=Night%20Run", "velmor://race?name=Night Run"},
        {"%41%4a", "AJ"},
        {"%C3%BC", "\xC3\xBC"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%G1%", "%G1%"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AppDelegate::ReplacePercentEscapes(text), expected) << text;
}

TEST(FrameIntervalTest, IsTheSmallestWholeNumberNotBelowSixtyOverTheLimit)
{
    // Sixty over the limit, rounded up: 60 / 40 = 1.5 gives 2 and 60 / 25 = 2.4 gives 3. The
    // result never drops below 1, so 120 gives 1, and a limit of 0 also gives 1 instead of a
    // division by zero.
    const std::pair<unsigned, unsigned> cases[] = {{60, 1}, {30, 2}, {40, 2}, {25, 3}, {120, 1}, {0, 1}};
    for (const auto& [limit, interval] : cases)
        EXPECT_EQ(EAGLView::FrameIntervalForFpsLimit(limit), interval) << limit;
}

// Logs the messages of the given ids as "0x<id> <text> <number>" (notifications) or
// "0x<id>" (other records).
class BusRecorder : public Messaging::IHandler
{
public:
    // The bus is handed this object's own address, so the recorder has to outlive the deliveries;
    // the tests declare it before they call Run.
    void Attach(Messaging::Server& bus, std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            bus.AddHandler(this, id, false, 0);
    }
    // The id alone decides which record type the data is read as, so a new id with another payload
    // needs a branch of its own. The local notification shares the category but is kept out of the
    // first branch and logged by its id only.
    bool HandleMessage(uint32_t id, void* data) override
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%X", id);
        std::string line = text;
        if (Ids::GetCategory(id) == Ids::kCategoryNotification && id != Ids::kRawLocalNotification)
        {
            auto* record = MessageRC::FromData<MessageNotification>(data);
            // Logs just whether the number is zero, so the expected lines do not depend on its
            // value.
            line += std::string(" ") + record->GetText() + (record->mNumber != 0 ? " number" : " 0");
        }
        else if (id == Ids::kRawDisplayOrientationChanged)
        {
            line += " " + std::to_string(MessageRC::FromData<MessageOrientation>(data)->mOrientation);
        }
        else if (id == Ids::kRawDisplaySizeChanged)
        {
            auto* size = MessageRC::FromData<MessageCoord2i>(data);
            line += " " + std::to_string(size->mX) + "x" + std::to_string(size->mY);
        }
        events.push_back(line);
        return true;
    }
    std::vector<std::string> events;
};

class DelegateMessagesTest : public HostFixture
{
};

TEST_F(DelegateMessagesTest, NotificationsAndAddressesArePostedForTheNextFrame)
{
    BusRecorder recorder;
    // 99 cannot be mistaken for a result: the later check for 0 passes only if the posted block
    // really ran.
    size_t seenRightAfterTheCalls = 99;
    std::string queuedPush;
    std::string queuedUrl;
    mConfig.frameLimit = 3;
    Module().onUpdate = [&](HostTestModule& module, int update) {
        // Everything is set up once, in the first update; the remaining frames deliver what was
        // posted.
        if (update != 0)
            return;
        recorder.Attach(*module.GetSystem()->GetMessageDispatcher(),
                        {Ids::kRawLocalNotification, Ids::kRawRemoteNotification, Ids::kRawRemoteNotificationsRegistered,
                         Ids::kRawRemoteNotificationsRegistrationFailed, Ids::kRawUrlOpened});
        // From outside a frame, as the system calls the delegate.
        plat::AppHost::running()->mainQueue().post([&] {
            // This block runs after the update has returned, so it uses variables of the test body
            // and not the module or update parameters, which are gone by then.
            AppDelegate* delegate = AppDelegate::GetInstance();
            delegate->didReceiveRemoteNotification("{aps = {alert = \"Race ready\"}}");
            delegate->didReceiveLocalNotification("daily bounty");
            const uint8_t token[] = {10, 255};
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(token, sizeof(token));
            delegate->didFailToRegisterForRemoteNotificationsWithError("no network", 3010);
            EXPECT_TRUE(delegate->handleOpenURL("velmor://race?name=Night%20Run"));
            // Still 0 at this point, because the delegate only posts: the handlers run when a
            // later frame drains the bus.
            seenRightAfterTheCalls = recorder.events.size();
            queuedPush = delegate->GetPushNotificationData().GetHead().value_or("");
            // The queue keeps the address as it was opened, with %20, while the bus message
            // carries the decoded text with a space.
            queuedUrl = delegate->GetOpenUrlData().GetHead().value_or("");
            // GetHead only looks; Pop removes. One address was opened, so the queue is empty
            // afterwards.
            delegate->GetOpenUrlData().Pop();
            EXPECT_FALSE(delegate->GetOpenUrlData().GetHead().has_value());
            EXPECT_EQ(delegate->GetDeviceToken(), (std::vector<uint8_t>{10, 255}));
        });
    };

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(seenRightAfterTheCalls, 0u);
    EXPECT_EQ(queuedPush, "{aps = {alert = \"Race ready\"}}");
    EXPECT_EQ(queuedUrl, "velmor://race?name=Night%20Run");
    // The messages arrive in the order of the delegate calls. The token and failure records hold a
    // nonzero number, the push and address records hold 0.
    const std::vector<std::string> expected = {
        "0x2000C {aps = {alert = \"Race ready\"}} 0", "0xC", "0x4000C 0AFF number",
        "0x6000C no network number", "0x8000C velmor://race?name=Night Run 0",
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(DelegateMessagesTest, RotationPostsOrientationAndTurnedSizeUnlessLocked)
{
    BusRecorder recorder;
    mConfig.frameLimit = 2;
    Module().onUpdate = [&](HostTestModule& module, int update) {
        if (update != 0)
            return;
        recorder.Attach(*module.GetSystem()->GetMessageDispatcher(),
                        {Ids::kRawDisplayOrientationChanged, Ids::kRawDisplaySizeChanged});
        RootViewController* controller = GetIOSRootViewController();
        // Inside the lambda a failed ASSERT returns from the lambda only; the run goes on and the
        // test fails at the end.
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->prefersStatusBarHidden());
        // The application takes both landscape orientations only.
        EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(kPlatformOrientationLandscapeLeft));
        EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(kPlatformOrientationPortrait));
        // While locked, the rotation call below posts nothing, which is why three calls lead to
        // only two pairs of messages.
        controller->setOrientationLocked(true);
        EXPECT_FALSE(controller->shouldAutorotate());
        controller->willRotateToInterfaceOrientation(kPlatformOrientationLandscapeLeft, 0.3f);
        controller->setOrientationLocked(false);
        controller->willRotateToInterfaceOrientation(kPlatformOrientationLandscapeLeft, 0.3f);
        // Portrait was refused when asked about above, yet a rotation that is announced anyway is
        // still posted: the lock is what holds messages back here, not the set of accepted
        // orientations.
        controller->willRotateToInterfaceOrientation(kPlatformOrientationPortrait, 0.3f);
    };

    EXPECT_EQ(Run(), 0);

    // Each rotation posts the orientation first and then the size as turned: 64x32 for landscape,
    // 32x64 for portrait.
    const std::vector<std::string> expected = {"0x20005 4", "0x5 64x32", "0x20005 1", "0x5 32x64"};
    EXPECT_EQ(recorder.events, expected);
}

// Counts frame ticks and update messages; after a number of ticks, posts the raw resume.
class FrameCounter : public Messaging::IHandler
{
public:
    // Any id other than kUpdate counts as a tick, so attach this handler to those two messages
    // only.
    bool HandleMessage(uint32_t id, void*) override
    {
        if (id == Ids::kUpdate)
        {
            ++updates;
            return true;
        }
        // Counts first and then compares for equality, so the resume is posted exactly once. The
        // bus pointer must be set before that tick comes.
        if (++ticks == resumeAtTick)
            bus->MessagePost(Ids::kRawLifeCycleResume, nullptr, 0);
        return true;
    }
    Messaging::Server* bus = nullptr;
    int ticks = 0;
    int updates = 0;
    // The counter joins during the first frame and misses its tick, so its fifth tick belongs to
    // the sixth frame.
    int resumeAtTick = 5;
};

TEST_F(DelegateMessagesTest, WhilePausedFramesDrainTheBusButNothingUpdates)
{
    FrameCounter counter;
    mConfig.frameLimit = 10;
    Module().onUpdate = [&](HostTestModule& module, int update) {
        Messaging::Server* bus = module.GetSystem()->GetMessageDispatcher();
        if (update == 0)
        {
            // Set before the handler is added, so that no tick can find the pointer null.
            counter.bus = bus;
            bus->AddHandler(&counter, Ids::kRawFrameTick, false, 0);
            bus->AddHandler(&counter, Ids::kUpdate, false, 0);
        }
        // Posted during the third frame's update, so that frame still completes and the pause
        // takes effect with the next one.
        if (update == 2)
            bus->MessagePost(Ids::kRawLifeCyclePause, nullptr, 0);
    };

    EXPECT_EQ(Run(), 0);

    // Counted from the second frame on. Paused from the fourth frame; the resume posted at
    // the sixth tick is handled after that tick, so updates come back at the seventh frame.
    EXPECT_EQ(counter.ticks, 9);
    // Frames 1 to 3 and 7 to 10 update, 3 + 4 = 7. The counter was added during the first of them
    // and so sees 6. Ticks go on while paused: 10 frames less the first make 9.
    EXPECT_EQ(Module().updates, 7);
    EXPECT_EQ(counter.updates, 6);
    // The one posted pause yields both FocusLost and Pause, in that order.
    const std::vector<std::string> expected = {"FocusLost", "Pause", "Resume"};
    EXPECT_EQ(Module().events, expected);
}

TEST_F(DelegateMessagesTest, FrameRateLimitSetsTheFrameIntervalAndAReentrantFrameDoesNothing)
{
    mConfig.frameLimit = 4;
    unsigned interval = 0;
    uint32_t limit = 0;
    Module().onUpdate = [&](HostTestModule& module, int update) {
        if (update != 0)
            return;
        module.GetSystem()->SetFpsLimit(30);
        limit = module.GetSystem()->GetFpsLimit();
        // Read from the platform's frame clock, not from the system object, to show that the limit
        // got that far: 60 / 30 = 2.
        interval = plat::AppHost::running()->frameClock().frameInterval();
        // Inside the frame: no second tick, no nested drain.
        AppDelegate::GetInstance()->GetGLView()->drawView();
    };

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(limit, 30u);
    EXPECT_EQ(interval, 2u);
    // Four frames and four updates: had the nested drawView call run a frame, there would be a
    // further update.
    EXPECT_EQ(Module().updates, 4);
}

} // namespace
} // namespace HostTest
} // namespace Plarn
} // namespace Korv
