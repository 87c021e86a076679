// The on-screen keyboard's and the location service's delegates: what the platform reports
// becomes posted bus messages with their records.

#include "support/CountingAllocator.h"
#include "support/EventLog.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/InputServices.h>
#include <KorvMCore/input/LocationManagerIosDelegate.h>
#include <KorvMCore/input/PhysicalKeyboard.h>
#include <KorvMCore/input/VirtualKeyboardIosDelegate.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>
#include <plat/MainQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace Korv {
namespace Plarn {
namespace {

using ShellTest::EventLog;
namespace Ids = MessageIds;

// Logs the keyboard's and the location's raw messages as they are dispatched.
class RawMessageRecorder : public Messaging::IHandler
{
public:
    // Receives what the bus dispatches, as it is registered for kMessageIdAll, and turns each
    // message into one line of text. Comparing those lines checks the kind, the order and the
    // number of messages at once.
    bool HandleMessage(uint32_t id, void* data) override
    {
        // Handled first because the code below reads the record behind the data pointer, which a
        // message without one does not have.
        if (!data)
        {
            mLog.push_back(ShellTest::MessageEvent(id) + " without record");
            return true;
        }
        const MessageRC* record = MessageRC::FromData<MessageRC>(data);
        char text[128];
        switch (id)
        {
        case Ids::kRawKeyChar:
            std::snprintf(text, sizeof(text), "char %d", MessageRC::FromData<MessageKeyChar>(data)->mChar);
            break;
        case Ids::kRawKeyboardVisibility:
            std::snprintf(text, sizeof(text), "shown %d", MessageRC::FromData<MessageToggle>(data)->mValue);
            break;
        case Ids::kRawKeyboardVisibilityChanging:
            std::snprintf(text, sizeof(text), "will %d",
                          MessageRC::FromData<MessageKeyboardVisibilityChangingState>(data)->mChangingState);
            break;
        case Ids::kRawLocationFix:
        case Ids::kRawLocationFixStale:
        {
            // Both ids carry the same record, so they differ in the leading word only. %g drops
            // trailing zeros, which is why 50.0, 8.0 and 5.0 read "50 8 5".
            const MessageLocation* fix = MessageRC::FromData<MessageLocation>(data);
            std::snprintf(text, sizeof(text), "%s %g %g %g", id == Ids::kRawLocationFix ? "fix" : "stale fix",
                          fix->mLatitude, fix->mLongitude, fix->mHorizontalAccuracy);
            break;
        }
        case Ids::kRawLocationDenied:
            std::snprintf(text, sizeof(text), "denied %d", MessageRC::FromData<MessageToggle>(data)->mValue);
            break;
        // An id not listed above still leaves a line, so an unexpected message fails the
        // comparison instead of passing unnoticed.
        default:
            std::snprintf(text, sizeof(text), "0x%X", id);
            break;
        }
        std::string line = text;
        // Checks the sender without cluttering the expected lines: a keyboard message with the
        // wrong source type gains a suffix and no longer matches. The location messages are
        // exempt, as they do not come from the keyboard.
        if (id != Ids::kRawLocationFix && id != Ids::kRawLocationFixStale && id != Ids::kRawLocationDenied &&
            record->GetSourceType() != kModuleTypeIdVirtualKeyboard)
            line += " not from the keyboard";
        mLog.push_back(line);
        return true;
    }

    EventLog mLog;
};

// Gives the delegates a bare bus, a counting allocator and a main queue, without starting the
// whole system. Nothing is dispatched until Drain, so a test decides when posted messages become
// visible.
class DelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mBus.Init());
        mBus.AddHandler(&mRecorder, Messaging::Server::kMessageIdAll, false, 0);
        InputServices services;
        services.mMainQueue = &mMainQueue;
        SetInputServices(&services);
    }
    void TearDown() override
    {
        SetInputServices(nullptr);
        mBus.Shutdown();
        // The derived fixture's delegate still exists at this point, so neither it nor the bus may
        // hold a block from this allocator by now.
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
    }

    // Swapping empties the recorder, so each call returns just what was dispatched since the one
    // before.
    EventLog Drain()
    {
        mBus.ProcessQueue();
        EventLog log;
        log.swap(mRecorder.mLog);
        return log;
    }

    // Declared ahead of the bus that allocates from it, so that it is destroyed later.
    ShellTest::CountingAllocator mAllocator;
    Messaging::Server mBus{&mAllocator};
    RawMessageRecorder mRecorder;
    plat::MainQueue mMainQueue;
};

class VirtualKeyboardTest : public DelegateTest
{
protected:
    void SetUp() override
    {
        // Comes first so that the bus is initialised before the keyboard is given it as its
        // dispatcher.
        DelegateTest::SetUp();
        mKeyboard.SetAllocator(&mAllocator);
        mKeyboard.SetDispatcher(&mBus);
    }

    VirtualKeyboardIosDelegate mKeyboard;
    // Refers to a part of mKeyboard and so has to be declared after it.
    plat::TextField& mField = mKeyboard.GetTextField();
};

TEST_F(VirtualKeyboardTest, FieldIsHiddenOffScreenAndHoldsThePlaceholder)
{
    // The placeholder gives a delete something to remove, so that the key can be noticed although
    // nothing has been typed.
    EXPECT_EQ(mField.text(), u"_");
    // With x = -100 and a width of 50 the field ends at x = -50, left of the screen's edge.
    EXPECT_EQ(mField.frame().x, -100.0f);
    EXPECT_EQ(mField.frame().y, -100.0f);
    EXPECT_EQ(mField.frame().width, 50.0f);
    EXPECT_FALSE(mField.autocorrection());
    EXPECT_FALSE(mField.isFirstResponder());
    EXPECT_EQ(Drain(), EventLog{});
}

TEST_F(VirtualKeyboardTest, ShowingAndHidingAnnounceTheKeyboard)
{
    mKeyboard.SetSecureInput(true);
    mKeyboard.SetVisible(true);
    EXPECT_TRUE(mField.isFirstResponder());
    EXPECT_TRUE(mField.isSecureTextEntry());
    EXPECT_EQ(mField.container(), VirtualKeyboardIosDelegate::kContainerRootView);
    mKeyboard.SetVisible(false);
    // The two numbers run opposite ways: the announcement before showing carries 0 and the one
    // before hiding 1, while "shown" carries 1 for visible and 0 for hidden.
    EXPECT_EQ(Drain(), (EventLog{"will 0", "shown 1", "will 1", "shown 0"}));

    // The keyboard dismissed by the user reports the same way.
    mKeyboard.SetVisible(true);
    mField.dismissKeyboard();
    EXPECT_EQ(Drain(), (EventLog{"will 0", "shown 1", "will 1", "shown 0"}));

    IOSCoreConfiguration* config = GetCoreConfiguration();
    // The configuration is reached through a global getter and outlives this test, so the old
    // value is kept and put back right after the one call that needs autorotation off. The field's
    // container is settled in that call, so checking it after the restore is fine.
    const bool autorotate = config->IsAutorotateEnabled();
    config->SetAutorotateEnabled(false);
    mKeyboard.SetVisible(true);
    config->SetAutorotateEnabled(autorotate);
    EXPECT_EQ(mField.container(), VirtualKeyboardIosDelegate::kContainerKeyWindow);
    Drain();
}

TEST_F(VirtualKeyboardTest, EditsBecomeCharacters)
{
    struct Row
    {
        const char* name;
        std::function<void(plat::TextField&)> edit;
        EventLog posted;
    };
    // Text is posted in UTF-16 units. For U+1F600, subtracting 0x10000 leaves 0xF600; its upper
    // bits give 0xD800 + 0x3D = 55357 and its lower ten bits 0xDC00 + 0x200 = 56832. Delete and
    // return arrive as the control characters 8 and 13.
    const Row rows[] = {
        {"typing a then b", [](plat::TextField& f) { f.type(u"a"); f.type(u"b"); }, {"char 97", "char 98"}},
        {"delete on the placeholder", [](plat::TextField& f) { f.deleteBackward(); }, {"char 8"}},
        {"return", [](plat::TextField& f) { f.pressReturn(); }, {"char 13"}},
        {"pasting three characters", [](plat::TextField& f) { f.type(u"xyz"); }, {"char 120", "char 121", "char 122"}},
        // Beyond the basic plane: both halves of the pair, in order.
        {"a character of two units", [](plat::TextField& f) { f.type(u"\U0001F600"); }, {"char 55357", "char 56832"}},
        {"delete twice", [](plat::TextField& f) { f.deleteBackward(); f.deleteBackward(); }, {"char 8", "char 8"}},
    };
    mKeyboard.SetVisible(true);
    // Removes the announcements of showing the keyboard, which would otherwise appear in the first
    // row's result.
    Drain();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.edit(mField);
        EXPECT_EQ(Drain(), row.posted);
        // The rows share one field, so this also makes sure that the next row starts from the same
        // text.
        EXPECT_EQ(mField.text(), u"_") << "the placeholder is back";
    }
}

TEST_F(VirtualKeyboardTest, SetVisibleFromAnotherThreadRunsOnTheMainThread)
{
    std::atomic<bool> done{false};
    std::thread caller([&] {
        mKeyboard.SetVisible(true);
        done = true;
    });
    // This thread plays the main thread and keeps draining until the call has returned. Joining
    // first could block for good if SetVisible waits for its work on the main queue.
    while (!done)
        mMainQueue.drain();
    caller.join();
    EXPECT_TRUE(mField.isFirstResponder());
    EXPECT_EQ(Drain(), (EventLog{"will 0", "shown 1"}));
}

TEST(PhysicalKeyboardTest, ThereIsNoneWithoutARunningHost)
{
    EXPECT_EQ(PhysicalKeyboard::Create(nullptr), nullptr);
}

TEST(PhysicalKeyboardTest, HostKeyNamesBecomeShellKeyCodes)
{
    // A single printable character gives its own code, with letters folded to lower case, so "X"
    // gives 120. Zero stands for a name without a code: the empty string, control characters, a
    // lone byte of a longer UTF-8 sequence, unlisted names. Function keys run from f1 to f12,
    // counted from kKeyF1, so f12 is kKeyF1 + 11; a leading zero or trailing letter rules a name
    // out, and "f" alone is the letter.
    const std::pair<const char*, uint32_t> cases[] = {
        {"x", 'x'}, {"X", 'x'}, {"7", '7'}, {" ", 32}, {"Space", 32}, {"Escape", 27},
        {"", 0},    {"\t", 0},  {"\x7f", 0}, {"\xc3", 0},
        // The host's own names are lower case.
        {"space", 32}, {"escape", 27}, {"return", 13}, {"backspace", 8},
        {"up", PhysicalKeyboard::kKeyUp}, {"Up", PhysicalKeyboard::kKeyUp}, {"down", PhysicalKeyboard::kKeyDown},
        {"left", PhysicalKeyboard::kKeyLeft}, {"right", PhysicalKeyboard::kKeyRight},
        {"f1", PhysicalKeyboard::kKeyF1}, {"f12", PhysicalKeyboard::kKeyF1 + 11},
        {"f13", 0}, {"f0", 0}, {"f01", 0}, {"f", 'f'}, {"f1x", 0}, {"left-shift", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(PhysicalKeyboard::KeyCodeOf(name), code) << name;
}

class LocationTest : public DelegateTest
{
protected:
    static constexpr double kNow = 1.0e9;
    // The clock is passed in and stands still at kNow, so a fix has exactly the age its row asks
    // for, however long the test takes.
    LocationManagerIosDelegate mLocation{&mAllocator, &mBus, [] { return kNow; }};
    plat::LocationManager& mManager = mLocation.GetLocationManager();
};

TEST_F(LocationTest, FixesArePostedByAge)
{
    struct Row
    {
        double age;  // seconds
        const char* posted;
    };
    // The limit is 15 seconds on the absolute age and excludes 15 itself: 14.9 is fresh, 15.0
    // stale, -5 counts as 5 and -20 as 20. NaN makes every ordered comparison false, so the test
    // has to be of the form "age below the limit is fresh"; asking for "at or above is stale"
    // would let NaN through as fresh.
    const Row rows[] = {
        {0.0, "fix 50 8 5"},
        {14.9, "fix 50 8 5"},
        {15.0, "stale fix 50 8 5"},
        {20.0, "stale fix 50 8 5"},
        // A clock set back makes fixes look young, so the age counts either way.
        {-5.0, "fix 50 8 5"},
        {-20.0, "stale fix 50 8 5"},
        {std::numeric_limits<double>::quiet_NaN(), "stale fix 50 8 5"},
    };
    // The service has to be updating, since it refuses injected fixes while it is disabled.
    mLocation.SetEnabled(true);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "age " << row.age);
        // The row's age is turned into a timestamp: 15.0 gives kNow - 15, and a negative age a
        // time in the future.
        mManager.injectLocation(plat::Location{50.0, 8.0, 5.0, kNow - row.age});
        EXPECT_EQ(Drain(), EventLog{row.posted});
    }
}

TEST_F(LocationTest, OnlyDeniedAccessIsReported)
{
    mLocation.SetEnabled(true);
    mManager.injectError(plat::LocationManager::kErrorLocationUnknown);
    mManager.injectError(plat::LocationManager::kErrorDenied);
    mManager.injectAuthorizationStatus(2);
    // The three reports are drained together, so the comparison also fails if one of the others
    // adds a message of its own.
    EXPECT_EQ(Drain(), EventLog{"denied 0"});
}

TEST_F(LocationTest, SettingsReachTheService)
{
    EXPECT_FALSE(mManager.isUpdating());
    // Zero is a special value for both settings: it selects the best accuracy here and no distance
    // filter below, while 25 and 100 are passed on unchanged.
    mLocation.SetAccuracy(0.0);
    EXPECT_EQ(mManager.desiredAccuracy(), plat::LocationManager::kAccuracyBest);
    mLocation.SetAccuracy(25.0);
    EXPECT_EQ(mManager.desiredAccuracy(), 25.0);
    mLocation.SetMinDistance(0);
    EXPECT_EQ(mManager.distanceFilter(), plat::LocationManager::kDistanceFilterNone);
    mLocation.SetMinDistance(100);
    EXPECT_EQ(mManager.distanceFilter(), 100.0);
    mLocation.SetPurposeMessage("to find races nearby");

    mLocation.SetEnabled(true);
    EXPECT_TRUE(mManager.isUpdating());
    mLocation.SetEnabled(false);
    // The false result shows that the service itself turned the fix away after disabling, and the
    // empty drain that nothing was posted for it.
    EXPECT_FALSE(mManager.injectLocation(plat::Location{50.0, 8.0, 5.0, kNow}));
    EXPECT_EQ(Drain(), EventLog{});
}

} // namespace
} // namespace Plarn
} // namespace Korv
