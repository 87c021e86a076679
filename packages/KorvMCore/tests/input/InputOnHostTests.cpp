// The input modules on the running platform host: a scripted touch, tilt and device turn
// reach the listeners through the host's own stand-ins, the bus and the frame's drain.

#include "support/ResourceFolder.h"

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/device/Device.h>
#include <KorvMCore/input/Accelerometer.h>
#include <KorvMCore/input/IPointerListener.h>
#include <KorvMCore/input/TouchCapture.h>
#include <KorvMCore/input/TouchScreen.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/system/SystemIos.h>
#include <KorvMessage/Server.h>
#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/DeviceOrientation.h>
#include <plat/FrameClock.h>
#include <plat/MotionSource.h>
#include <plat/PointerSource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

namespace Ids = MessageIds;

// Display 0 as far as the input modules need it: a module of the display's type, so that
// they read the platform screen's facts.
class IStandInDisplay : public IModule
{
};

// Has no behaviour of its own; its presence under the display's type is what counts. Alloc has the
// form the registry entry takes, and builds the object with the allocator it is handed.
class StandInDisplay : public ParametrizedModule<IStandInDisplay>
{
public:
    static Module* Alloc(Allocator::ICoreAllocator* allocator, ISystem*)
    {
        return NewObject<StandInDisplay>(allocator, "Test::StandInDisplay");
    }
};

// Plays the application: didFinishLaunching starts the system and connects the modules, OnFrame
// pumps the bus once per frame, and willTerminate takes everything down again. The listener calls
// store what arrived in members, which the test reads after the host's run has returned.
class InputShellDelegate : public plat::AppHostDelegate,
                           public IPointerListener,
                           public IAccelerationListener,
                           public IDeviceOrientationListener
{
public:
    bool didFinishLaunching(plat::AppHost& host) override
    {
        mHost = &host;
        host.frameClock().setFrameCallback([this] { OnFrame(); });
        host.frameClock().startAnimation();
        if (!mSystem.PreInit(nullptr) || !mSystem.Init())
            return false;
        // The entry has to be registered before GetModule asks for the display type below, and the
        // display is fetched ahead of the input modules that read its facts.
        ModuleRegistry::AddEntry("Display0", ModuleRegistryEntry(&StandInDisplay::Alloc, kModuleTypeIdDisplay, "Display0",
                                                                 "display 0", ModuleRegistryEntry::kInstantiationModeOnDemand));
        RegisterDeviceModule();
        RegisterTouchscreenModule();
        RegisterAccelerometerModule();
        IModuleManager* modules = mSystem.GetModuleManager();
        mDisplay = modules->GetModule(kModuleTypeIdDisplay, 0);
        mDevice = static_cast<IDevice*>(modules->GetModule(kModuleTypeIdDevice, 0));
        mTouch = static_cast<ITouchscreen*>(modules->GetModule(kModuleTypeIdTouchScreen, 0));
        mAccelerometer = static_cast<IAccelerometer*>(modules->GetModule(kModuleTypeIdAccelerometer, 0));
        // The modules are needed together, so one that could not be fetched ends the launch before
        // a listener is added through a null pointer.
        if (!mDisplay || !mDevice || !mTouch || !mAccelerometer)
            return false;
        mDevice->AddDeviceOrientationListener(this);
        mTouch->AddPointerListener(this);
        mAccelerometer->AddAccelerationListener(this);
        // A high rate keeps the wait in OnFrame short, since frames from the tilt on wait for two
        // further samples.
        mAccelerometer->SetUpdateFrequency(1000.0f);
        mAccelerometer->SetEnabled(true);
        // The view's share: the host's touches become raw touch messages.
        mCapture = std::make_unique<TouchCapture>(mSystem.GetMessageDispatcher(), mSystem.GetMemoryAllocator());
        mCapture->Attach(host.pointerSource());
        // Copied now because the test looks at the size after the run, when willTerminate has
        // already given the touch module back.
        mTouch->GetSize(mSurfaceWidth, mSurfaceHeight);
        return true;
    }

    void willTerminate() override
    {
        // The capture was built on the system's dispatcher and allocator, so it has to go while
        // both still exist.
        mCapture.reset();
        IModuleManager* modules = mSystem.GetModuleManager();
        // This object is registered with the modules as a plain pointer, so it is taken out before
        // they are released.
        mAccelerometer->RemoveAccelerationListener(this);
        mTouch->RemovePointerListener(this);
        mDevice->RemoveDeviceOrientationListener(this);
        // Released in the reverse order of fetching, with the display last because the input
        // modules read its facts. The casts give the braced list one element type, which the loop
        // needs.
        for (IModule* module : {static_cast<IModule*>(mAccelerometer), static_cast<IModule*>(mTouch),
                                static_cast<IModule*>(mDevice), mDisplay})
            modules->ReleaseModule(module);
        mSystem.Shutdown();
    }

    void OnFrame()
    {
        // From the tilt on, the frame waits for the sensor's thread to take a sample of it, so
        // that the virtual clock's fast frames do not outrun the real-time sensor.
        if (mHost->frameClock().currentHeartbeat() >= kTiltFrame)
        {
            // The wait is counted from here: with 40 samples delivered so far, it ends at 42. Two
            // are needed because one may already have been under way with the old tilt when the
            // count was read.
            const uint64_t taken = mHost->motionSource().samplesDelivered();
            // Bounds the wait, so that a stalled sensor ends in a failed expectation instead of a
            // hanging test. The steady clock is not affected by changes to the system time.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (mHost->motionSource().samplesDelivered() < taken + 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Messaging::Server* bus = mSystem.GetMessageDispatcher();
        // The tick is queued behind what is already waiting, and the drain then dispatches on this
        // thread, so the listeners are called from within OnFrame.
        bus->MessagePost(Ids::kRawFrameTick, nullptr, 0);
        bus->ProcessQueue();
    }

    void OnPointerDown(void*, uint32_t id, float x, float y) override { Log("down", id, x, y); }
    void OnPointerMove(void*, uint32_t id, float x, float y) override { Log("move", id, x, y); }
    void OnPointerUp(void*, uint32_t id, float x, float y) override { Log("up", id, x, y); }
    void OnPointerCancel(void*, uint32_t id, float x, float y) override { Log("cancel", id, x, y); }
    void OnAcceleration(void*, float x, float y, float z) override
    {
        mLastTilt = {x, y, z};
        // Once false it stays false, so a single call on another thread is enough to fail the
        // test, even if later ones arrive correctly.
        mTiltOnMainThread = mTiltOnMainThread && std::this_thread::get_id() == mMainThread;
    }
    void OnDeviceOrientationChanged(IDevice*, Orientation orientation) override
    {
        mTurns.push_back(orientation);
    }

    // Adds the current frame number to the entry, as in "down 1 (10,20) at 2", so the log shows
    // when a touch arrived as well as where. The cast makes the heartbeat match %llu on platforms
    // where uint64_t is a different type.
    void Log(const char* kind, uint32_t id, float x, float y)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "%s %u (%g,%g) at %llu", kind, id, x, y,
                      static_cast<unsigned long long>(mHost->frameClock().currentHeartbeat()));
        mPointerLog.push_back(text);
    }

    // Used by both the script and OnFrame, so that the wait for samples begins in the very frame
    // in which the tilt is scripted.
    static constexpr uint64_t kTiltFrame = 5;

    plat::AppHost* mHost = nullptr;
    SystemIos mSystem;
    IModule* mDisplay = nullptr;
    IDevice* mDevice = nullptr;
    ITouchscreen* mTouch = nullptr;
    IAccelerometer* mAccelerometer = nullptr;
    std::unique_ptr<TouchCapture> mCapture;
    // Taken at construction, so the delegate has to be created on the thread that later runs the
    // host.
    std::thread::id mMainThread = std::this_thread::get_id();

    float mSurfaceWidth = 0, mSurfaceHeight = 0;
    std::vector<std::string> mPointerLog;
    plat::Acceleration mLastTilt{0, 0, 0};
    bool mTiltOnMainThread = true;
    std::vector<int> mTurns;
};

TEST(InputOnHostTest, ScriptedTouchTiltAndTurnReachTheListeners)
{
    ShellTest::ResourceFolder resources;
    // Declared before the host, which is built with a reference to it, and therefore destroyed
    // after it.
    InputShellDelegate delegate;
    plat::AppHost host(delegate);
    plat::HostConfig config;
    config.width = 480;
    config.height = 320;
    config.frameLimit = 9;
    config.handleSignals = false;
    // The first argument is the frame, the second the host's touch id: 7 here, which the listeners
    // see as pointer 1. The move to x = 600 leaves the 480 wide view and must arrive as 479. The
    // last event is in frame 6, within the limit of 9.
    config.timeline.touchDown(2, 7, 10, 20)
        .touchMove(3, 7, 600, 20)
        .touchUp(4, 7, 600, 25)
        .tilt(InputShellDelegate::kTiltFrame, 0.1f, 0.2f, -0.97f)
        .orientation(6, plat::kDevicePortrait);

    EXPECT_EQ(host.run(config), 0);

    EXPECT_EQ(delegate.mSurfaceWidth, 480.0f) << "the touch surface takes the screen's size";
    EXPECT_EQ(delegate.mSurfaceHeight, 320.0f);
    // Positions are clamped to the view; each touch arrives in its own frame.
    EXPECT_EQ(delegate.mPointerLog,
              (std::vector<std::string>{"down 1 (10,20) at 2", "move 1 (479,20) at 3", "up 1 (479,25) at 4"}));
    // The screen stands in landscape right, so the device lies turned to its left: the tilt
    // arrives turned by a quarter.
    EXPECT_FLOAT_EQ(delegate.mLastTilt.x, -0.2f);
    // The quarter turn takes (x, y) to (-y, x), so the scripted (0.1, 0.2) becomes (-0.2, 0.1).
    // The z value is unchanged because the turn is about that axis.
    EXPECT_FLOAT_EQ(delegate.mLastTilt.y, 0.1f);
    EXPECT_FLOAT_EQ(delegate.mLastTilt.z, -0.97f);
    EXPECT_TRUE(delegate.mTiltOnMainThread);
    // Exactly one entry: the orientation the device starts with must not be reported as a turn.
    EXPECT_EQ(delegate.mTurns, std::vector<int>{kOrientationPortrait});
    EXPECT_FALSE(host.motionSource().isRunning()) << "the sensor stops with the shell";
}

} // namespace
} // namespace Plarn
} // namespace Korv
