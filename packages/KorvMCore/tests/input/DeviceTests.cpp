// The device module: facts from the platform properties, and the device's physical
// orientation reported while the application has focus and the display follows it.

#include "input/InputTestShell.h"

#include <KorvMCore/device/Device.h>
#include <KorvMCore/device/DeviceOrientationHandler.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <string>

namespace Korv {
namespace Plarn {
namespace {

using InputTest::EventLog;
namespace Ids = MessageIds;

// Shares the shell's log with the bus message recorder, so a test can compare the standard message
// and the listener call as one ordered sequence. The sender is kept apart in mDevice, since a
// pointer has no stable text to compare.
class RecordingOrientationListener : public IDeviceOrientationListener
{
public:
    explicit RecordingOrientationListener(EventLog& log)
        : mLog(log)
    {
    }
    void OnDeviceOrientationChanged(IDevice* device, Orientation orientation) override
    {
        mDevice = device;
        mLog.push_back("turned " + std::to_string(orientation));
    }
    IDevice* mDevice = nullptr;

private:
    EventLog& mLog;
};

class DeviceTest : public InputTest::InputShellTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it resets the test display to its defaults, which would undo
        // mLoaded, and it starts the system that GetModule asks for the module.
        InputShellTest::SetUp();
        InputTest::GetTestDisplay().mLoaded = true;
        RegisterDeviceModule();
        mDevice = GetModule<IDevice>(kModuleTypeIdDevice);
        ASSERT_NE(mDevice, nullptr);
        mDevice->AddDeviceOrientationListener(&mListener);
    }

    void TearDown() override
    {
        // The module goes back before the base shuts the system down, because Release works
        // through that system's module manager and the base then expects no live blocks. The
        // pointer is still null if SetUp stopped before fetching the module.
        if (mDevice)
            Release(mDevice);
        InputShellTest::TearDown();
    }

    // A raw turn as the platform posts it, then the frame's drain.
    void PostRawTurn(int raw)
    {
        // The record comes from the counting allocator and is handed over with the post. The test
        // does not free it; the live block count in the shell's TearDown would show one that was
        // never given back.
        MessageOrientation* record = CreateMessage<MessageOrientation>(&mAllocator);
        record->mOrientation = raw;
        // Posting straight to the bus goes round mDeviceOrientation, so numbers such as 7 or -1
        // can be tried as well.
        mBus->MessagePost(Ids::kRawDeviceOrientationChanged, record, 0);
        RunFrame();
    }

    IDevice* mDevice = nullptr;
    // Binding to mLog here is valid because the base class, which owns the log, is constructed
    // first.
    RecordingOrientationListener mListener{mLog};
};

TEST_F(DeviceTest, FactsComeFromThePlatformProperties)
{
    // The module was already fetched in SetUp, so these values reach the getters only if the
    // module reads properties added after that.
    Properties& p = mSystem.GetProperties();
    p.AddProperty(kPropertyDeviceManufacturer, "Maker");
    p.AddProperty(kPropertyDeviceModel, "Desk1,1");
    p.AddProperty(kPropertyDeviceName, "desk");
    p.AddProperty(kPropertyOsStdName, "Linux");
    p.AddProperty(kPropertyOsVersion, "6.1.0");
    p.AddProperty(kPropertySystemLanguage, "de");
    p.AddProperty(kPropertySystemLocale, "de_DE");
    // With a value present, the empty identifier expected below cannot be explained by an unset
    // property.
    p.AddProperty(kPropertyDeviceUniqueId, "1234");

    EXPECT_STREQ(mDevice->GetManufacturer(), "Maker");
    EXPECT_STREQ(mDevice->GetModel(), "Desk1,1");
    EXPECT_STREQ(mDevice->GetName(), "desk") << "the module reports the device's name";
    EXPECT_STREQ(mDevice->GetPlatformName(), "Linux");
    EXPECT_STREQ(mDevice->GetPlatformVersion(), "6.1.0");
    EXPECT_STREQ(mDevice->GetLanguage(), "de");
    EXPECT_STREQ(mDevice->GetLocale(), "de_DE");
    EXPECT_STREQ(dynamic_cast<Device*>(mDevice)->GetUniqueId(), "") << "this platform hands out no identifier";
    EXPECT_STREQ(mDevice->GetDescription(), "device hardware");
    EXPECT_TRUE(mDevice->IsDeviceOrientationSupported());
}

TEST_F(DeviceTest, RawTurnsAreReportedAsStandardOrientations)
{
    struct Row
    {
        int raw;
        Orientation reported;
    };
    const Row rows[] = {
        {plat::kDevicePortrait, kOrientationPortrait},
        {plat::kDevicePortraitUpsideDown, kOrientationPortraitUpsideDown},
        {plat::kDeviceLandscapeLeft, kOrientationLandscapeLeft},
        {plat::kDeviceLandscapeRight, kOrientationLandscapeRight},
        {plat::kDeviceFaceUp, kOrientationFaceUp},
        {plat::kDeviceFaceDown, kOrientationFaceDown},
        {plat::kDeviceUnknown, kOrientationNone},
        {7, kOrientationNone},
        {-1, kOrientationNone},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "raw " << row.raw);
        // From a known other orientation, so that every row is a change.
        PostRawTurn(row.reported == kOrientationPortrait ? plat::kDeviceFaceDown : plat::kDevicePortrait);
        // Drops the lines of the preparatory turn, so that the comparison below sees the row's own
        // turn alone.
        TakeLog();
        PostRawTurn(row.raw);
        const std::string value = std::to_string(row.reported);
        // One change gives two entries, the bus message first and the listener call second. The
        // portrait row, for example, starts from face down and must log "0x10D 1", then "turned
        // 1".
        EXPECT_EQ(TakeLog(), (EventLog{"0x10D " + value, "turned " + value}));
        EXPECT_EQ(mDevice->GetDeviceOrientation(), row.reported);
        EXPECT_EQ(mListener.mDevice, mDevice);
        PostRawTurn(row.raw);
        EXPECT_EQ(TakeLog(), EventLog{}) << "the same orientation again is no news";
    }
}

TEST_F(DeviceTest, StartsWithTheDevicesOrientationAndReportsItsTurns)
{
    EXPECT_EQ(mDevice->GetDeviceOrientation(), kOrientationLandscapeLeft) << "the desktop lies in landscape";
    mDeviceOrientation.inject(plat::kDevicePortrait);
    EXPECT_EQ(TakeLog(), EventLog{}) << "the turn waits on the bus for the frame";
    RunFrame();
    EXPECT_EQ(TakeLog(), (EventLog{"0x10D 1", "turned 1"}));
}

TEST_F(DeviceTest, TurnsAreRecordedButNotReportedWhenTheDisplayDoesNotFollow)
{
    struct Row
    {
        const char* name;
        bool loaded;
        int32_t lock;
        bool reported;
    };
    const Row rows[] = {
        {"display follows", true, 0, true},
        {"display locked", true, 1, false},
        {"no display", false, 0, false},
    };
    // Holds the last position sent and flips for each row: landscape right, portrait, landscape
    // right. As every row is a real change, an empty log can only come from the display's state.
    int raw = plat::kDevicePortrait;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        InputTest::GetTestDisplay().mLoaded = row.loaded;
        InputTest::GetTestDisplay().mFacts.mOrientationLockState = row.lock;
        raw = raw == plat::kDevicePortrait ? plat::kDeviceLandscapeRight : plat::kDevicePortrait;
        PostRawTurn(raw);
        EXPECT_EQ(TakeLog().size(), row.reported ? 2u : 0u);
        // Checked for the silent rows too: the device's own orientation must stay current even
        // when nobody is told.
        EXPECT_EQ(mDevice->GetDeviceOrientation(), raw == plat::kDevicePortrait ? kOrientationPortrait : kOrientationLandscapeRight);
    }
}

TEST_F(DeviceTest, TurnWhileAwayIsReportedOnceWhenFocusReturns)
{
    // Makes portrait the last reported orientation, so that landscape left, turned to while away,
    // counts as a change on return.
    mDeviceOrientation.inject(plat::kDevicePortrait);
    RunFrame();
    TakeLog();
    PostAndDrain({Ids::kRawLifeCycleFocusLost});
    EXPECT_FALSE(mDeviceOrientation.isGeneratingNotifications()) << "no notifications without focus";
    mDeviceOrientation.inject(plat::kDeviceLandscapeLeft);
    RunFrame();
    EXPECT_EQ(TakeLog(), EventLog{});
    PostAndDrain({Ids::kRawLifeCycleFocusGained});
    // The focus message was drained above; this further frame delivers what was posted in answer
    // to it. The log spans both drains, so a second report of the same turn would fail the
    // comparison.
    RunFrame();
    EXPECT_EQ(TakeLog(), (EventLog{"0x10D 8", "turned 8"}));
    EXPECT_TRUE(mDeviceOrientation.isGeneratingNotifications());
}

TEST_F(DeviceTest, ListenersAreIgnoredWithoutAnOrientationHandler)
{
    // Built directly instead of through the module manager, so it has no orientation handler. Its
    // getters must still give usable answers: kOrientationNone, and an empty string rather than
    // null.
    Device plain;
    RecordingOrientationListener listener(mLog);
    EXPECT_FALSE(plain.AddDeviceOrientationListener(&listener));
    EXPECT_EQ(plain.GetDeviceOrientation(), kOrientationNone);
    EXPECT_FALSE(plain.IsDeviceOrientationSupported());
    EXPECT_STREQ(plain.GetModel(), "");
}

} // namespace
} // namespace Plarn
} // namespace Korv
