// The whole path of a module hosted by the shell: registration, start, life-cycle changes
// posted on the bus as raw messages and drained, frame updates, memory warnings, the back
// key, exit and stop.

#include "support/CountingAllocator.h"
#include "support/EventLog.h"
#include "support/RecordingPlatformServices.h"
#include "support/ResourceFolder.h"
#include "support/TestApplication.h"
#include "support/TestBootstrap.h"

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/SystemIos.h>
#include <KorvMessage/Server.h>

#include <gtest/gtest.h>

#include <vector>

namespace Korv {
namespace Plarn {
namespace {

using ShellTest::EventLog;
using ShellTest::TestApplication;
namespace Ids = MessageIds;

class HostedModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication::sLog = &mLog;
        ASSERT_TRUE(mSystem.PreInit(nullptr));
        ASSERT_TRUE(mSystem.Init());
        mBus = mSystem.GetMessageDispatcher();
        mRecorder.Attach(mBus);
        mBus->ProcessQueue();
        mLog.clear();
    }

    void TearDown() override
    {
        mRecorder.Detach();
        mSystem.Shutdown();
        EXPECT_EQ(mLog.back(), "destroyed");
        EXPECT_EQ(TestApplication::sInstance, nullptr);
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
        TestApplication::sLog = nullptr;
        TestApplication::sKeepBackKey = false;
    }

    // Posts the raw messages as the platform does, then drains as the frame driver does.
    EventLog PostAndDrain(std::initializer_list<uint32_t> ids)
    {
        mLog.clear();
        for (uint32_t id : ids)
            mBus->MessagePost(id, nullptr, 0);
        mBus->ProcessQueue();
        return mLog;
    }

    ShellTest::CountingAllocator mAllocator;
    ShellTest::RecordingPlatformServices mPlatform;
    ShellTest::ResourceFolder mResources;
    ShellTest::ScopedRegistrationHook mHook{[] { TestApplication::Register(ModuleRegistryEntry::kInstantiationModeOnInit); }};
    EventLog mLog;
    SystemIos mSystem{&mAllocator};
    Messaging::Server* mBus = nullptr;
    // Logs the standard messages into the same log, so that the order of message and
    // listener call shows.
    ShellTest::StandardMessageRecorder mRecorder{mLog};
};

TEST_F(HostedModuleTest, LifeCycleChangesReachTheModuleAfterTheirStandardMessages)
{
    EXPECT_EQ(PostAndDrain({Ids::kRawFrameTick}), (EventLog{"0x110", "Update"}));
    EXPECT_EQ(PostAndDrain({Ids::kRawLifeCycleFocusLost}), (EventLog{"0x40106", "FocusLost", "0x10F"}));
    EXPECT_FALSE(mPlatform.mIdleTimer.isIdleTimerDisabled());
    EXPECT_EQ(PostAndDrain({Ids::kRawLifeCyclePause}), (EventLog{"0x60106", "Pause"}));
    // Paused: the frames still come and the bus is drained, but nothing updates.
    EXPECT_EQ(PostAndDrain({Ids::kRawFrameTick, Ids::kRawAudioInterruptionBegin}), (EventLog{"0xC0106", "AudioBegin"}));
    EXPECT_EQ(PostAndDrain({Ids::kRawLifeCycleResume, Ids::kRawLifeCycleFocusGained, Ids::kRawFrameTick}),
              (EventLog{"0x80106", "Resume", "0x20106", "FocusGained", "0x110", "Update", "0x10F"}));
    EXPECT_TRUE(mPlatform.mIdleTimer.isIdleTimerDisabled());
    EXPECT_EQ(mPlatform.mIdleTimer.changes(), 3u);
    EXPECT_EQ(mSystem.GetLifeCycle()->GetState(), ILifeCycle::kStateFocused);
}

TEST_F(HostedModuleTest, MemoryWarningIsAnnouncedThenPassedToTheModule)
{
    EXPECT_EQ(PostAndDrain({Ids::kRawMemoryWarning}), (EventLog{"0x10A", "MemoryWarning"}));
}

TEST_F(HostedModuleTest, BackKeyAsksTheModuleAndExitsUnlessItKeepsTheKey)
{
    TestApplication::sKeepBackKey = true;
    EXPECT_EQ(PostAndDrain({Ids::kBackKey}), (EventLog{"0xA0108", "BackPressed"}));
    EXPECT_TRUE(mSystem.IsAlive());

    // Without focus the back key is not asked about.
    EXPECT_EQ(PostAndDrain({Ids::kRawLifeCycleFocusLost, Ids::kBackKey}), (EventLog{"0x40106", "FocusLost", "0xA0108", "0x10F"}));
    EXPECT_EQ(PostAndDrain({Ids::kRawLifeCycleFocusGained}), (EventLog{"0x20106", "FocusGained", "0x10F"}));

    TestApplication::sKeepBackKey = false;
    EXPECT_EQ(PostAndDrain({Ids::kBackKey}),
              (EventLog{"0xA0108", "BackPressed", "0x40106", "FocusLost", "0x60106", "Pause", "0x106", "Exit", "0x10F"}));
    EXPECT_FALSE(mSystem.IsAlive());
    EXPECT_EQ(mSystem.GetExitCode(), 0);
    // Nothing moves an exited life cycle any more.
    EXPECT_EQ(PostAndDrain({Ids::kRawLifeCycleFocusGained, Ids::kRawLifeCycleStart}), EventLog{});
}

TEST_F(HostedModuleTest, BackKeyAndMemoryWarningInEveryState)
{
    // Each row starts from a fresh focused shell, moves it with raw messages, then sends the
    // back key (with a module that lets it exit) and a memory warning.
    struct Row
    {
        const char* mName;
        std::vector<uint32_t> mSetup;
        EventLog mExpected;
        bool mAliveAfter;
    };
    const Row rows[] = {
        {"focused", {}, {"0xA0108", "BackPressed", "0x10A", "MemoryWarning", "0x40106", "FocusLost", "0x60106", "Pause",
                         "0x106", "Exit", "0x10F"}, false},
        {"resumed", {Ids::kRawLifeCycleFocusLost}, {"0xA0108", "0x10A", "MemoryWarning"}, true},
        {"paused", {Ids::kRawLifeCycleFocusLost, Ids::kRawLifeCyclePause}, {"0xA0108", "0x10A", "MemoryWarning"}, true},
        {"exited", {Ids::kRawLifeCycleExit}, {"0xA0108", "0x10A", "MemoryWarning"}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        mRecorder.Detach();
        mSystem.Shutdown();
        ASSERT_TRUE(mSystem.PreInit(nullptr));
        ASSERT_TRUE(mSystem.Init());
        mBus = mSystem.GetMessageDispatcher();
        mRecorder.Attach(mBus);
        for (uint32_t id : row.mSetup)
            mBus->MessagePost(id, nullptr, 0);
        mBus->ProcessQueue();

        EXPECT_EQ(PostAndDrain({Ids::kBackKey, Ids::kRawMemoryWarning}), row.mExpected);
        EXPECT_EQ(mSystem.IsAlive(), row.mAliveAfter);
    }
}

} // namespace
} // namespace Plarn
} // namespace Korv
