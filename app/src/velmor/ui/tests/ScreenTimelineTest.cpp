// The host's scripted timeline driving the screens by name: it waits until a screen is up,
// taps a named button there, and the screens react as to a person's taps.

#include "ScreenHostDelegate.h"
#include "ScreenTestSupport.h"

#include "general/ui/FadeLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/ScreenTimelineNames.h"

#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/FrameClock.h>
#include <plat/PointerSource.h>

#include "XvfbServer.h"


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

// A screen that leaves for the next one behind a fade stays active under it until the fade has
// covered the screen; the fade takes every tap meanwhile. A tap scripted for the next screen
// waits through the fade and reaches the screen that came in, rather than being spent on the
// covered one (a walk then ran out of taps and stood on the screen that came).
TEST_F(ScreenTimelineTest, ATapWaitsThroughAFadeForTheScreenThatComes)
{
    int leavingTaps = 0, comingTaps = 0;
    std::shared_ptr<LayoutLayer> leaving;
    std::shared_ptr<LayoutLayer> coming;
    const int code = RunScript("0 wait screen 16\n"
                               "0 tap BTN_OK\n"
                               "40 tap BTN_OK 60\n"
                               "120 quit 7\n",
                               [&] {
                                   leaving = Show(16);
                                   coming = factory.CreateLayoutLayer(7);
                                   ASSERT_TRUE(leaving && coming);
                                   coming->AddButton(new LayoutButton(coming->GetCurrentLayout(), u"BTN_OK",
                                                                      [&] { return ++comingTaps, true; }, u""));
                                   leaving->AddButton(new LayoutButton(leaving->GetCurrentLayout(), u"BTN_OK", [&] {
                                       if (leavingTaps++ == 0)
                                       {
                                           // A second to cover, then the next screen in its place.
                                           auto fade = std::make_shared<general::ui::FadeLayer>(1.0f, 0, 0, 0, 255);
                                           fade->StartFade(leaving.get(), coming, true);
                                           stack.Push(fade);
                                       }
                                       return true;
                                   }, u""));
                               });
    EXPECT_EQ(code, 7) << "the script ran to its end";
    EXPECT_EQ(leavingTaps, 1) << "the leaving screen was tapped once";
    EXPECT_EQ(comingTaps, 1) << "the second tap reached the screen that came in";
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
