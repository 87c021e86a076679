/*
 * Takes a System or SystemIos through PreInit, Init, use and Shutdown, and checks what each stage
 * leaves behind in an event log, a counting allocator, the properties and the recorded platform
 * services. The application module writes to the log through a static pointer that the fixture
 * sets before a test and clears after it. Dispatcher messages wait in a queue until ProcessQueue
 * drains it, so tests drain by hand between an action and the check of its effect. After each test
 * the allocator must hold no live block, so a system that has started is shut down before its test
 * ends.
 */
#include "support/CountingAllocator.h"
#include "support/EventLog.h"
#include "support/RecordingPlatformServices.h"
#include "support/ResourceFolder.h"
#include "support/TestApplication.h"
#include "support/TestBootstrap.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/properties/Properties.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/System.h>
#include <KorvMCore/system/SystemIos.h>
#include <KorvMessage/Server.h>

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

using ShellTest::EventLog;
using ShellTest::TestApplication;

// Keeps the values of the keep-awake messages dispatched on the bus.
class KeepAwakeRecorder : public Messaging::IHandler
{
public:
    // The bus is borrowed, not owned. The destructor uses it again, so it must still exist then,
    // unless Detach was called first.
    explicit KeepAwakeRecorder(Messaging::Server* bus)
        : mBus(bus)
    {
        mBus->AddHandler(this, MessageIds::kKeepAwakeChanged, false, 0);
    }
    ~KeepAwakeRecorder() override
    {
        if (mBus)
            mBus->RemoveHandler(this, MessageIds::kKeepAwakeChanged, Messaging::Server::kPriorityAny);
    }
    void Detach() { mBus = nullptr; }
    bool HandleMessage(uint32_t id, void* data) override
    {
        // A message without data is kept as false; the null test comes first, so FromData is not
        // reached with a null pointer.
        mValues.push_back(data && MessageRC::FromData<MessageToggle>(data)->mValue);
        return true;
    }

    Messaging::Server* mBus;
    std::vector<bool> mValues;
};

// Objects local to a test body are destroyed before TearDown runs, so the block count there also
// covers what their destructors release.
class SystemTest : public ::testing::Test
{
protected:
    void SetUp() override { TestApplication::sLog = &mLog; }
    void TearDown() override
    {
        // Both are statics that outlive the fixture. The log pointer would dangle once mLog is
        // gone, and a kept flag would leak into the next test.
        TestApplication::sLog = nullptr;
        TestApplication::sKeepBackKey = false;
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u) << "blocks left after shutdown";
    }

    bool Start(System& system)
    {
        // Init is not tried when PreInit fails, so false can come from either step.
        return system.PreInit(nullptr) && system.Init();
    }

    ShellTest::CountingAllocator mAllocator;
    ShellTest::RecordingPlatformServices mPlatform;
    ShellTest::ResourceFolder mResources;
    EventLog mLog;
};

TEST_F(SystemTest, StartsInOrderAndStopsInReverse)
{
    // The hook must be in place before Start, because the module is registered and created while
    // the system starts.
    ShellTest::ScopedRegistrationHook hook([] { TestApplication::Register(ModuleRegistryEntry::kInstantiationModeOnInit); });
    SystemIos system(&mAllocator);
    ASSERT_TRUE(Start(system));

    // The application module was made by the module manager, after the life cycle reached
    // focus and without hearing of start-up.
    ASSERT_NE(TestApplication::sInstance, nullptr);
    EXPECT_EQ(mLog, (EventLog{"init, life cycle state 5"}));
    EXPECT_EQ(system.GetLifeCycle()->GetState(), ILifeCycle::kStateFocused);
    EXPECT_TRUE(system.IsAlive());
    EXPECT_TRUE(system.GetModuleManager()->IsModuleLoaded(kModuleTypeIdApplication, 0));
    EXPECT_EQ(TestApplication::sInstance->GetLifeCycle(), system.GetLifeCycle());

    // Every part came from the system's allocator, tagged and aligned to 8.
    for (const char* tag : {"KorvMCore::System::mMessageDispatcher", "KorvMCore::LifeCycle", "KorvMCore::PowerManagerIos",
                            "KorvMCore::System::mModuleManager", "KorvMCore::ModuleRegistry::mRegistryMap",
                            "KorvMCore/Application/mUpdateHandler", "KorvMCore/Application/mMemoryHandler",
                            "KorvMCore/Application/mSystemKeyHandler"})
        EXPECT_GE(mAllocator.GetLiveBlockCount(tag), 1u) << tag;
    EXPECT_EQ(mAllocator.FindBlock(system.GetMessageDispatcher())->mAlignment, 8u);
    EXPECT_EQ(mAllocator.FindBlock(system.GetModuleManager())->mAlignment, 8u);
    // The platform paces frames itself: no frame limiter.
    EXPECT_EQ(mAllocator.GetLiveBlockCount("KorvMCore::System::FpsLimiter"), 0u);

    // Keep-awake was announced on at start, and applied at the drain.
    KeepAwakeRecorder keepAwake(system.GetMessageDispatcher());
    system.GetMessageDispatcher()->ProcessQueue();
    EXPECT_EQ(keepAwake.mValues, (std::vector<bool>{true}));
    EXPECT_TRUE(mPlatform.mIdleTimer.isIdleTimerDisabled());

    system.Shutdown();
    // Shutdown has already taken the dispatcher away, so the recorder must forget it here or its
    // destructor would call into a bus that no longer exists.
    keepAwake.Detach();
    EXPECT_EQ(mLog, (EventLog{"init, life cycle state 5", "shutdown", "destroyed"}));
    EXPECT_FALSE(ModuleRegistry::IsInitialized());
    EXPECT_EQ(system.GetMessageDispatcher(), nullptr);
    EXPECT_EQ(system.GetLifeCycle(), nullptr);
}

TEST_F(SystemTest, PropertiesFromLaunchDefaultsAndThisMachine)
{
    Properties launch(&mAllocator);
    // The launch options are an opaque address carried as an integer: 4096 goes in and comes back
    // as a pointer, which is compared but not followed.
    launch.AddProperty(kPropertyPlatformLaunchOptions, 4096LL);
    launch.AddProperty("app.custom", "kept");
    PlatformConfig config;
    config.mApplicationId = "org.example.velmor";
    config.mApplicationVersion = "1.2";
    SystemIos system(&mAllocator);
    system.SetPlatformConfig(config);
    ASSERT_TRUE(system.PreInit(&launch));
    ASSERT_TRUE(system.Init());

    EXPECT_STREQ(system.GetPropertyAsString("app.custom"), "kept");
    EXPECT_EQ(system.GetLaunchOptions(), reinterpret_cast<void*>(4096));
    EXPECT_STREQ(system.GetPropertyAsString(kPropertyApplicationId), "org.example.velmor");
    // Nothing above supplies a version code, yet the key is expected to exist and to read -1.
    // Callers therefore recognise an unset code by its value, not by a missing key.
    EXPECT_TRUE(system.HasProperty(kPropertyApplicationVersionCode));
    EXPECT_EQ(system.GetPropertyAsInt(kPropertyApplicationVersionCode), -1);
    utsname machine = {};
    // The expected architecture is read from the machine running the test, so the check is not
    // tied to one processor name.
    ASSERT_EQ(uname(&machine), 0);
    EXPECT_STREQ(system.GetProcessorArchitecture(), machine.machine);
    EXPECT_TRUE(system.IsHardwareFloatingPointSupported());
    EXPECT_FALSE(system.GetPropertyAsBool("sys.no.such.key"));
    EXPECT_EQ(system.GetOperatingSystemId(), kOperatingSystemIdPlatform);
    EXPECT_EQ(system.GetJavaVM(), nullptr);
    EXPECT_EQ(system.GetJniVersion(), 0);
    EXPECT_EQ(system.GetRootViewControllerIOS(), nullptr);
    EXPECT_EQ(system.GetMemoryAllocator(), &mAllocator);
    // The address of config serves merely as a non-null pointer; the setter must ignore it, so the
    // getter still gives null.
    system.SetD3DDevice(&config);
    EXPECT_EQ(system.GetD3DDevice(), nullptr);
    system.Shutdown();
}

TEST_F(SystemTest, IniFileOverridesAndTheLowerCaseNameIsOnlyTheFallback)
{
    struct Case
    {
        const char* mUpper;  // contents of KorvMCore.ini, null for none
        const char* mLower;  // contents of korvmcore.ini
        const char* mExpectedVersion;
    };
    const Case cases[] = {
        {nullptr, nullptr, ""},
        {"[default]\nsys.applicationVersion=upper\n", "[default]\nsys.applicationVersion=lower\n", "upper"},
        {nullptr, "[default]\nsys.applicationVersion=lower\n", "lower"},
    };
    for (const Case& c : cases)
    {
        // Each row gets its own folder, so files from the previous row cannot decide the result.
        // They are written before Start because the version is checked straight after it.
        ShellTest::ResourceFolder resources;
        if (c.mUpper)
            resources.Write("KorvMCore.ini", c.mUpper);
        if (c.mLower)
            resources.Write("korvmcore.ini", c.mLower);
        SystemIos system(&mAllocator);
        ASSERT_TRUE(Start(system));
        EXPECT_STREQ(system.GetPropertyAsString(kPropertyApplicationVersion), c.mExpectedVersion);
        system.Shutdown();
    }
}

TEST_F(SystemTest, ExitIsPostedAndTheLifeCycleRunsDownAtTheNextDrain)
{
    SystemIos system(&mAllocator);
    ASSERT_TRUE(Start(system));
    // This log is separate from the fixture's mLog, so message ids are not mixed with the events
    // of the application module.
    EventLog log;
    ShellTest::StandardMessageRecorder recorder(log);
    recorder.Attach(system.GetMessageDispatcher());
    // The messages left over from start-up are drained and their entries cleared, so that the log
    // compared below holds just what Exit causes.
    system.GetMessageDispatcher()->ProcessQueue();
    log.clear();

    system.Exit(3);
    // The exit code is readable at once, while the system stays alive until the queued request is
    // handled. A caller can thus finish its current work after calling Exit.
    EXPECT_EQ(system.GetExitCode(), 3);
    EXPECT_TRUE(system.IsAlive());
    system.GetMessageDispatcher()->ProcessQueue();
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(system.GetLifeCycle()->GetState(), ILifeCycle::kStateExited);
    // Focus lost also switched keep-awake off (posted, and dispatched by the same drain).
    EXPECT_EQ(log, (EventLog{"0x40106", "0x60106", "0x106", "0x10F"}));
    EXPECT_FALSE(mPlatform.mIdleTimer.isIdleTimerDisabled());
    // The recorder leaves while the dispatcher still exists, since Shutdown removes it.
    recorder.Detach();
    system.Shutdown();
}

TEST_F(SystemTest, ClockKeepAwakeAndFrameRate)
{
    SystemIos system(&mAllocator);
    ASSERT_TRUE(Start(system));
    const uint64_t first = system.GetTimeNanoseconds();
    // Two reads in a row may return the same tick, so the loop waits for a change. The comparison
    // after it then fails only if the clock went backwards.
    uint64_t later = first;
    while (later == first)
        later = system.GetTimeNanoseconds();
    EXPECT_GT(later, first);

    EXPECT_TRUE(system.IsKeepAwakeEnabled());
    system.SetKeepAwakeEnabled(false);
    // The getter reflects the new setting without a drain.
    EXPECT_FALSE(system.IsKeepAwakeEnabled());

    class Driver : public IFrameRateControl
    {
    public:
        uint32_t GetFpsLimit() override { return mLimit; }
        void SetFpsLimit(uint32_t limit) override { mLimit = limit; }
        // The starting value differs from the 30 set on the system below, so reading 20 proves
        // that the driver was asked and not the system's own stored limit.
        uint32_t mLimit = 20;
    } driver;
    EXPECT_EQ(system.GetFpsLimit(), 60u);
    system.SetFpsLimit(30);
    EXPECT_EQ(system.GetFpsLimit(), 30u);
    system.SetFrameRateControl(&driver);
    EXPECT_EQ(system.GetFpsLimit(), 20u);
    // With a driver installed the setter must reach it too: 40 has to arrive in mLimit.
    system.SetFpsLimit(40);
    EXPECT_EQ(driver.mLimit, 40u);
    system.FpsLimiterEndOfFrame();
    system.Shutdown();
}

TEST_F(SystemTest, BaseSystemLimitsItsOwnFramesAndOpensNoAddress)
{
    System system(&mAllocator);
    ASSERT_TRUE(Start(system));
    EXPECT_EQ(system.GetOperatingSystemId(), kOperatingSystemIdDefault);
    EXPECT_EQ(mAllocator.GetLiveBlockCount("KorvMCore::System::FpsLimiter"), 1u);
    // Whole-millisecond periods: 60 reads back as 1000 / 16.
    EXPECT_EQ(system.GetFpsLimit(), 62u);
    // A limit of zero has no frame period to compute. It must read back as 0, and the end-of-frame
    // call after it must still return.
    system.SetFpsLimit(0);
    EXPECT_EQ(system.GetFpsLimit(), 0u);
    system.FpsLimiterEndOfFrame();
    EXPECT_EQ(system.LaunchUri("https://example.org/"), kLaunchUriNotSupported);
    EXPECT_TRUE(mPlatform.OpenedUrls().empty());
    system.Shutdown();
}

TEST_F(SystemTest, FailedStartReportsFalseAndShutdownStillFreesEverything)
{
    {
        // Init without PreInit must fail cleanly. No Shutdown follows, so the destructor alone has
        // to cope with this state.
        System notPreInitialised(&mAllocator);
        EXPECT_FALSE(notPreInitialised.Init());
    }
    // These parts are allocated during Init, so refusing one leaves PreInit successful and makes
    // Init fail at a different depth in each pass.
    for (const char* tag : {"KorvMCore::System::mModuleManager", "KorvMCore::PowerManagerIos", "KorvMCore::LifeCycle",
                            "KorvMCore::ModuleRegistry::mRegistryMap"})
    {
        SCOPED_TRACE(tag);
        ShellTest::ScopedRegistrationHook hook([] { TestApplication::Register(ModuleRegistryEntry::kInstantiationModeOnInit); });
        mAllocator.SetRefusedTag(tag);
        SystemIos system(&mAllocator);
        EXPECT_TRUE(system.PreInit(nullptr));
        EXPECT_FALSE(system.Init());
        mAllocator.SetRefusedTag("");
        system.Shutdown();
        // The system object is still in scope here, so a count of zero shows that Shutdown itself
        // freed the partly built parts, without help from the destructor.
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
    }
    // The dispatcher is needed earlier than the parts above: refusing it already makes PreInit
    // fail. Shutdown is not called for this system, so TearDown checks that its destructor leaves
    // no block.
    mAllocator.SetRefusedTag("KorvMCore::System::mMessageDispatcher");
    SystemIos system(&mAllocator);
    EXPECT_FALSE(system.PreInit(nullptr));
    mAllocator.SetRefusedTag("");
    mLog.clear();
}

} // namespace
} // namespace Plarn
} // namespace Korv
