// The shell on the running platform host: keep-awake, vibration, the browser and view
// placement reach the host's own stand-ins when no other set is installed.

#include "support/ResourceFolder.h"

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/power/IVibrator.h>
#include <KorvMCore/power/Vibrator.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/system/SystemIos.h>
#include <KorvMCore/view/NativeView.h>
#include <KorvMCore/view/ViewIos.h>
#include <KorvMessage/Server.h>
#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/BrowserOpener.h>
#include <plat/FrameClock.h>
#include <plat/IdleTimer.h>
#include <plat/Screen.h>
#include <plat/Vibration.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

namespace Ids = MessageIds;

// Starts the shell at launch, drives one tick and drain per heartbeat, turns the host's
// focus callbacks into raw messages and stops the shell at termination.
class ShellDelegate : public plat::AppHostDelegate
{
public:
    bool didFinishLaunching(plat::AppHost& host) override
    {
        mHost = &host;
        host.frameClock().setFrameCallback([this] { OnFrame(); });
        host.frameClock().startAnimation();
        if (!mSystem.PreInit(nullptr) || !mSystem.Init())
            return false;
        mSystem.GetProperties().AddProperty(kPropertyVibratorCount, "1");
        RegisterVibratorModule();
        return true;
    }

    void willResignActive() override { PostAndDrain(Ids::kRawLifeCycleFocusLost); }
    void didBecomeActive() override { mSystem.GetMessageDispatcher()->MessagePost(Ids::kRawLifeCycleFocusGained, nullptr, 0); }
    void willTerminate() override { mSystem.Shutdown(); }

    void OnFrame()
    {
        PostAndDrain(Ids::kRawFrameTick);
        ++mFrame;
        if (mFrame == 1)
        {
            mIdleTimerAtFirstFrame = mHost->idleTimer().isIdleTimerDisabled();
            IModuleManager* manager = mSystem.GetModuleManager();
            auto* vibrator = static_cast<IVibrator*>(manager->GetModule(kModuleTypeIdVibrator, 0));
            if (vibrator)
            {
                vibrator->Start(300);
                manager->ReleaseModule(vibrator);
            }
            mLaunchResult = mSystem.LaunchUri("https://example.org/terms");

            const bool autorotate = GetCoreConfiguration()->IsAutorotateEnabled();
            GetCoreConfiguration()->SetAutorotateEnabled(false);
            ViewIos view(&mNativeView, nullptr);
            view.SetFrame(0, 0, 64, 32);
            GetCoreConfiguration()->SetAutorotateEnabled(autorotate);
        }
    }

    void PostAndDrain(uint32_t id)
    {
        mSystem.GetMessageDispatcher()->MessagePost(id, nullptr, 0);
        mSystem.GetMessageDispatcher()->ProcessQueue();
    }

    plat::AppHost* mHost = nullptr;
    SystemIos mSystem;
    int mFrame = 0;
    bool mIdleTimerAtFirstFrame = false;
    int mLaunchResult = -1;
    NativeView mNativeView;
};

TEST(RunningHostTest, ShellServicesUseTheHostsStandIns)
{
    ShellTest::ResourceFolder resources;
    ShellDelegate delegate;
    delegate.mNativeView.mName = "main";
    plat::AppHost host(delegate);
    plat::HostConfig config;
    config.width = 64;
    config.height = 32;
    config.frameLimit = 3;
    config.handleSignals = false;
    config.browserMode = plat::BrowserOpener::Mode::Record;
    config.timeline.event(2, plat::TimelineEventKind::FocusLost);

    EXPECT_EQ(host.run(config), 0);

    EXPECT_EQ(delegate.mFrame, 3);
    // On at the first drain after start; off when focus went at heartbeat 2.
    EXPECT_TRUE(delegate.mIdleTimerAtFirstFrame);
    EXPECT_FALSE(host.idleTimer().isIdleTimerDisabled());
    EXPECT_EQ(host.vibration().count(), 1u);
    EXPECT_EQ(delegate.mLaunchResult, kLaunchUriOpened);
    ASSERT_EQ(host.browserOpener().recorded().size(), 1u);
    EXPECT_EQ(host.browserOpener().recorded()[0].back(), "https://example.org/terms");

    // The host's screen is 64 by 32 pixels at scale 1, in landscape right: the view is turned
    // a quarter turn and its frame mapped into the screen's bounds.
    const std::vector<plat::ViewPlacement> placements = host.screen().placements();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].view, "main");
    EXPECT_FLOAT_EQ(placements[0].x, 64.0f - 32.0f);
    EXPECT_FLOAT_EQ(placements[0].y, 0.0f);
    EXPECT_FLOAT_EQ(placements[0].width, 32.0f);
    EXPECT_FLOAT_EQ(placements[0].height, 64.0f);
    EXPECT_FLOAT_EQ(placements[0].rotation, 1.57079632679489661923f);
    EXPECT_EQ(delegate.mSystem.GetMessageDispatcher(), nullptr) << "shut down at termination";
}

} // namespace
} // namespace Plarn
} // namespace Korv
