// The host's scripted timeline driving the screens by name: it waits until a screen is up,
// taps a named button there, and the screens react as to a person's taps.

#include "ScreenHostDelegate.h"
#include "ScreenTestSupport.h"

#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/ScreenTimelineNames.h"

#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/FrameClock.h>
#include <plat/PointerSource.h>

#include "XvfbServer.h"

#include "zo/Event.h"

namespace screentest {
namespace {

class ScreenTimelineTest : public ScreenTest
{
protected:
    int RunScript(const std::string& script, std::function<void()> launch, const std::string& x11Display = {})
    {
        ScreensDelegate delegate(stack, [this] { Frame(); }, std::move(launch));
        plat::AppHost host(delegate);
        plat::HostConfig config;
        if (!x11Display.empty())
        {
            config.backend = plat::Backend::Window;
            config.x11Display = x11Display;
        }
        config.browserMode = plat::BrowserOpener::Mode::Record;
        config.handleSignals = false;
        config.frameLimit = 2000; // a script that never quits still ends
        std::string error;
        EXPECT_TRUE(config.timeline.parse(script, error)) << error;
        return host.run(config);
    }
};

// The main menu enters; the script waits for it, taps its "BTN_OK", whose callback (after the
// press animation) opens a notification; the script waits for that dialog and taps its
// "BTN_OK", and the dialog calls back once and goes.
TEST_F(ScreenTimelineTest, AScriptWaitsForAScreenAndTapsANamedButton)
{
    int menuTaps = 0, confirms = 0;
    std::shared_ptr<LayoutLayer> menu;
    auto options = std::make_shared<DialogOptions>(u"Saved.", false);
    options->mConfirmCallback = [&] { ++confirms; };
    options->mShowOkButton = true;
    const int dialogId = options->GetLayoutScreen();
    ASSERT_EQ(dialogId, 54);

    const int code = RunScript("0 wait screen 16\n"
                               "0 tap BTN_OK\n"
                               "0 wait screen " + std::to_string(dialogId) + "\n"
                               "0 tap BTN_OK\n"
                               "0 wait screen 16\n"
                               "1 quit 7\n",
                               [&] {
                                   menu = Show(16);
                                   menu->AddButton(new LayoutButton(menu->GetCurrentLayout(), u"BTN_OK", [&] {
                                       ++menuTaps;
                                       menu->TransitionToDialog(options);
                                       return true;
                                   }, u""));
                               });
    EXPECT_EQ(code, 7); // the script ran to its end: every step was met
    EXPECT_EQ(menuTaps, 1);
    EXPECT_EQ(confirms, 1);
    ASSERT_EQ(stack.GetLayers().size(), 1u);
    EXPECT_EQ(Top(), menu.get());
    EXPECT_EQ(menu->GetScreenState(), ScreenState::Active);
}

// A screen that never comes, or a name the top screen lacks, fails the run.
TEST_F(ScreenTimelineTest, AStepTheScreensCannotMeetFailsTheRun)
{
    for (const char* step : {"0 wait screen 17 0.5\n", "0 tap BTN_NOTHING 0.5\n"})
    {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        const int code = RunScript(std::string("0 wait screen 16\n") + step + "0 quit\n", [&] { Show(16); });
        EXPECT_EQ(code, 1);
    }
}

// Under a virtual X server the same script clicks through SDL's event queue: the click
// presses the menu's button as a person's would.
TEST_F(ScreenTimelineTest, InAWindowTheTapIsAMouseClick)
{
    plat::test::XvfbServer server;
    std::string why;
    if (!server.start(why))
        GTEST_SKIP() << "no virtual X server: " << why;
    int taps = 0;
    std::shared_ptr<LayoutLayer> menu;
    const int code = RunScript("0 wait screen 16\n"
                               "0 tap BTN_OK\n"
                               "60 quit 7\n",
                               [&] {
                                   menu = Show(16);
                                   menu->AddButton(new LayoutButton(menu->GetCurrentLayout(), u"BTN_OK",
                                                                    [&] { return ++taps, true; }, u""));
                               },
                               server.display());
    EXPECT_EQ(code, 7);
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace screentest
