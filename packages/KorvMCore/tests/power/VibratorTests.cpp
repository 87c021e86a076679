/*
 * Fetches the vibrator through the module manager and checks when it exists and when it may play:
 * not with a vibrator count of 0, and only while the application has focus. The fixture starts the
 * system, sets the count property and registers the module; the tests then hold a vibrator between
 * Fetch and Release and switch focus through the bus. The last test goes around the registry with
 * a subclass that records its native calls, and uses update messages as the frames that drive its
 * timer.
 */
#include "support/CountingAllocator.h"
#include "support/RecordingPlatformServices.h"
#include "support/ResourceFolder.h"

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/power/IVibrator.h>
#include <KorvMCore/power/Vibrator.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/system/SystemIos.h>
#include <KorvMessage/Server.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

namespace Ids = MessageIds;

class VibratorTest : public ::testing::Test
{
protected:
    void SetUp() override { StartSystem(true); }

    void TearDown() override
    {
        mSystem.Shutdown();
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
    }

    void StartSystem(bool withVibrator)
    {
        Properties launch(&mAllocator);
        ASSERT_TRUE(mSystem.PreInit(&launch));
        ASSERT_TRUE(mSystem.Init());
        // The machine's own count stands unless the test gives one.
        mSystem.GetProperties().AddProperty(kPropertyVibratorCount, withVibrator ? "1" : "0");
        RegisterVibratorModule();
    }

    IVibrator* Fetch()
    {
        // Gives null when the module is not made, so callers check before use. A vibrator obtained
        // here has to go back through Release.
        return static_cast<IVibrator*>(mSystem.GetModuleManager()->GetModule(kModuleTypeIdVibrator, 0));
    }

    void Release(IVibrator* vibrator) { mSystem.GetModuleManager()->ReleaseModule(vibrator); }

    void SendFocus(bool gained)
    {
        // Sent, not posted: the handlers have run when this returns, so the tests can check the
        // effect on the next line.
        mSystem.GetMessageDispatcher()->MessageSend(gained ? Ids::kRawLifeCycleFocusGained : Ids::kRawLifeCycleFocusLost,
                                                    nullptr);
    }

    ShellTest::CountingAllocator mAllocator;
    ShellTest::RecordingPlatformServices mPlatform;
    ShellTest::ResourceFolder mResources;
    SystemIos mSystem{&mAllocator};
};

TEST_F(VibratorTest, RegisteredOnDemandAndMadeOnlyWithVibrationHardware)
{
    const ModuleRegistryEntry* entry = ModuleRegistry::GetEntry("Vibrator");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetInfo().GetDescription(), "vibrator");
    EXPECT_EQ(entry->GetInfo().GetTypeId(), kModuleTypeIdVibrator);
    EXPECT_EQ(entry->GetInstantiationMode(), ModuleRegistryEntry::kInstantiationModeOnDemand);

    // Setup gave a count of 1. Adding the key again replaces the value, and it is read at the
    // fetch, so no restart is needed.
    mSystem.GetProperties().AddProperty(kPropertyVibratorCount, "0");
    EXPECT_EQ(Fetch(), nullptr);

    mSystem.GetProperties().AddProperty(kPropertyVibratorCount, "1");
    IVibrator* vibrator = Fetch();
    ASSERT_NE(vibrator, nullptr);
    // The block is looked up by address, so the interface pointer is first cast to the class, as
    // the two addresses can differ.
    EXPECT_EQ(mAllocator.FindBlock(dynamic_cast<Vibrator*>(vibrator))->mTag, "KorvMCore::VibratorIos");
    for (IVibrator::Feature feature : {IVibrator::kFeatureDuration, IVibrator::kFeatureIntensity})
        EXPECT_FALSE(vibrator->IsSupported(feature));
    EXPECT_FALSE(vibrator->IsVibrating());
    Release(vibrator);
}

TEST_F(VibratorTest, VibratesOnlyWhileTheApplicationHasFocus)
{
    IVibrator* vibrator = Fetch();
    ASSERT_NE(vibrator, nullptr);
    // Made while focused: enabled at once.
    EXPECT_TRUE(dynamic_cast<Vibrator*>(vibrator)->IsEnabled());
    vibrator->Start(500);
    EXPECT_EQ(mPlatform.mVibration.count(), 1u);
    // A second start stops the first and plays again.
    vibrator->Start(500);
    EXPECT_EQ(mPlatform.mVibration.count(), 2u);

    SendFocus(false);
    EXPECT_FALSE(dynamic_cast<Vibrator*>(vibrator)->IsEnabled());
    vibrator->Start(500);
    // A start without focus is dropped before it reaches the platform, so the count stays at 2.
    EXPECT_EQ(mPlatform.mVibration.count(), 2u);

    SendFocus(true);
    vibrator->Start(10);
    EXPECT_EQ(mPlatform.mVibration.count(), 3u);
    Release(vibrator);

    // Gone with its last holder: focus changes no longer reach it.
    SendFocus(false);
    // A vibrator still registered on the bus after its release would be called here as a freed
    // object.
    SendFocus(true);
}

// The vibrator takes its first state from the focus at the time it is made, not from the next
// focus message. The start made while off is not kept for later: with one start before and one
// after focus returns, the count ends at 1, not 2.
TEST_F(VibratorTest, MadeWithoutFocusStaysOffUntilFocusReturns)
{
    SendFocus(false);
    IVibrator* vibrator = Fetch();
    ASSERT_NE(vibrator, nullptr);
    vibrator->Start(100);
    EXPECT_EQ(mPlatform.mVibration.count(), 0u);
    SendFocus(true);
    vibrator->Start(100);
    EXPECT_EQ(mPlatform.mVibration.count(), 1u);
    Release(vibrator);
}

// A vibrator of a platform that cannot time vibrations itself.
class ManuallyTimedVibrator : public Vibrator
{
public:
    void NativeStart(uint32_t milliseconds) override { mCalls.push_back("start " + std::to_string(milliseconds)); }
    void NativeStop() override { mCalls.push_back("stop"); }
    // Makes the base class count the time at update messages instead of leaving the length to the
    // platform.
    bool UseManualTimer() override { return true; }

    std::vector<std::string> mCalls;
};

TEST_F(VibratorTest, ManualTimerStopsTheVibrationAtAFrameAfterItsLength)
{
    // Made by hand on the stack and not by the module manager, so the test calls Init and Shutdown
    // itself.
    ModuleInfo info(kModuleTypeIdVibrator, 0, "ManualVibrator", "", nullptr);
    ManuallyTimedVibrator vibrator;
    ASSERT_TRUE(vibrator.Init(&mSystem, &info, &mAllocator));
    Messaging::Server* bus = mSystem.GetMessageDispatcher();

    vibrator.Start(0);
    // Start stops whatever is playing first. The native length is 2147483647, the largest signed
    // 32-bit value, whatever was asked for, because the manual timer ends the vibration.
    EXPECT_EQ(vibrator.mCalls, (std::vector<std::string>{"stop", "start 2147483647"}));
    // Frames until the limit has passed; a limit of 0 passes as soon as the clock moves on.
    for (int frame = 0; frame < 100000 && vibrator.mCalls.size() < 3; ++frame)
        bus->MessageSend(Ids::kUpdate, nullptr);
    // The loop gives up after 100000 frames, so a timer that never fires fails here instead of
    // hanging the test.
    EXPECT_EQ(vibrator.mCalls, (std::vector<std::string>{"stop", "start 2147483647", "stop"}));
    // Stopped: later frames do nothing.
    bus->MessageSend(Ids::kUpdate, nullptr);
    EXPECT_EQ(vibrator.mCalls.size(), 3u);

    // A long vibration is stopped by the loss of focus.
    vibrator.Start(60000);
    // This frame comes long before 60000 milliseconds are over, so it must not stop the vibration.
    // The stop that follows is due to the focus.
    bus->MessageSend(Ids::kUpdate, nullptr);
    SendFocus(false);
    // The second start adds "stop" and its native start, and losing focus adds the last "stop": 3
    // earlier calls and 3 new ones make 6.
    EXPECT_EQ(vibrator.mCalls, (std::vector<std::string>{"stop", "start 2147483647", "stop", "stop", "start 2147483647", "stop"}));
    bus->MessageSend(Ids::kUpdate, nullptr);
    EXPECT_EQ(vibrator.mCalls.size(), 6u);
    // Must come before the vibrator goes out of scope, while the system and its bus are still
    // running.
    vibrator.Shutdown();
}

} // namespace
} // namespace Plarn
} // namespace Korv
