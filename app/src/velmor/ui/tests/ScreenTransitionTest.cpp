// The screen state machine through the factory: the events each kind of transition posts, the
// back stack, a change to an id nothing can build, input during transitions, and dialogs.

#include "ScreenTestSupport.h"

#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"

namespace screentest {
namespace {

// Frames enough for any entrance or exit at the default transition time (500 ms, the slowest
// entity waits 0.6 T and pulses).
constexpr int kSettle = 2000;

TEST_F(ScreenTest, EachTransitionPostsItsRequestAndEveryStateStep)
{
    struct Case
    {
        const char* name;
        int32_t first;
        std::function<void(LayoutLayer&)> request;
        const char* events; // from the request on
    };
    const Case cases[] = {
        {"to a screen of another class", 16, [](LayoutLayer& s) { s.TransitionToScreen(17); },
         "1095 16>17, 1096 16:3, 1096 16:0, 1096 17:1, 1096 17:2"},
        {"to another id of the same screen", 17, [](LayoutLayer& s) { s.TransitionToScreen(18); },
         "1095 17>18, 1096 17:3, 1096 17:0, 1096 18:1, 1096 18:2"},
        {"to its own id", 16, [](LayoutLayer& s) { s.TransitionToScreen(16); },
         "1095 16>16, 1096 16:3, 1096 16:0, 1096 16:1, 1096 16:2"},
        {"off the stack", 16, [](LayoutLayer& s) { s.TransitionAndRemove(); }, "1096 16:3, 1096 16:0"},
        {"to a dialog and back", 16,
         [](LayoutLayer& s) {
             auto options = std::make_shared<DialogOptions>(u"Saved.", false);
             options->mUpdateCallback = [](const zo::Timestep&) { return true; };
             s.TransitionToDialog(options);
         },
         "1096 16:3, 1096 16:0, 1096 52:1, 1101, 1096 52:2, 1096 52:3, 1096 52:0, 1103, 1096 16:0, 1096 16:1, "
         "1096 16:2"},
        // A dialog asked for while the screen leaves for another page (a request that comes as
        // the page changes) shows first; its return then runs the page change.
        {"to another id, a dialog asked for on the way", 17,
         [](LayoutLayer& s) {
             s.TransitionToScreen(18);
             auto options = std::make_shared<DialogOptions>(u"Saved.", false);
             options->mUpdateCallback = [](const zo::Timestep&) { return true; };
             s.TransitionToDialog(options);
         },
         "1095 17>18, 1096 17:3, 1096 17:3, 1096 17:0, 1096 52:1, 1101, 1096 52:2, 1096 52:3, 1096 52:0, 1103, "
         "1096 17:0, 1096 18:1, 1096 18:2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto screen = Show(c.first);
        ASSERT_TRUE(screen);
        Run(kSettle);
        ASSERT_EQ(screen->GetScreenState(), ScreenState::Active);
        log.lines.clear();
        c.request(*screen);
        Run(3 * kSettle); // a dialog enters, leaves, and the screen enters again
        EXPECT_EQ(log.Joined(), c.events);
    }
}

TEST_F(ScreenTest, ARequestWhileEnteringIsRecordedButWaits)
{
    auto screen = Show(16);
    ASSERT_EQ(screen->GetScreenState(), ScreenState::TransitionIn);
    log.lines.clear();
    screen->TransitionToScreen(17);
    EXPECT_EQ(log.Joined(), "1095 16>17, 1096 16:1");
    EXPECT_EQ(screen->GetScreenState(), ScreenState::TransitionIn);
    EXPECT_EQ(screen->GetTargetScreenId(), 17);
}

// Nothing stands in for a screen the factory cannot build: an id whose class has not
// registered, or one outside the screen table, builds nothing and the old screen stays.
TEST_F(ScreenTest, AChangeToAScreenNothingBuildsKeepsTheOldScreen)
{
    factory.SetScreenMaker(61, nullptr);
    for (const int32_t target : {61, 59, 63})
    {
        SCOPED_TRACE(target);
        EXPECT_FALSE(factory.CreateLayoutLayer(target));
        stack.Clear();
        auto screen = Show(16);
        Run(kSettle);
        screen->TransitionToScreen(target);
        Run(kSettle);
        ASSERT_EQ(stack.GetLayers().size(), 1u);
        EXPECT_EQ(stack.GetLayers().back(), screen);
        EXPECT_EQ(screen->GetScreenState(), ScreenState::Active);
        EXPECT_EQ(screen->GetCurrentScreenId(), 16);
    }
}

TEST_F(ScreenTest, TheBackStackCutsBackToTheFirstOccurrence)
{
    struct Case
    {
        std::vector<int32_t> before;
        int32_t entered;
        std::vector<int32_t> after;
        int32_t previous; // -1: unchanged from 99
    };
    const Case cases[] = {
        {{16, 17, 18}, 17, {16, 17}, 18},
        {{16, 17}, 21, {16, 17, 21}, 17},
        {{16, 28}, 53, {16, 28}, -1},
        {{16, 28}, 51, {16, 28}, -1},
        {{16, 28}, 55, {16, 28}, -1},
        {{16, 28}, 58, {16, 28}, -1},
        {{16}, 16, {16}, 16},
        {{}, 16, {16}, -1},
        {{16, 17, 16, 18}, 16, {16}, 18},
    };
    for (const Case& c : cases)
    {
        factory.ClearScreenStack();
        for (int32_t id : c.before)
            factory.ChangedToScreen(id);
        factory.mPreviousScreen = 99;
        factory.ChangedToScreen(c.entered);
        EXPECT_EQ(factory.GetScreenStack(), c.after) << c.entered;
        EXPECT_EQ(factory.mPreviousScreen, c.previous < 0 ? 99 : c.previous) << c.entered;
    }
    factory.ClearScreenStack();
    EXPECT_EQ(factory.GetCurrentScreenOnStack(), 0);
    factory.ChangedToScreen(16);
    EXPECT_EQ(factory.GetPreviousScreenOnStack(), 0);
    factory.ChangedToScreen(35);
    EXPECT_EQ(factory.GetPreviousScreenOnStack(), 16);
    EXPECT_EQ(factory.GetCurrentScreenOnStack(), 35);
}

TEST_F(ScreenTest, ListenersAreOfferedAnEventInOrderUntilOneTakesIt)
{
    struct Listener : zo::IEventListener
    {
        Listener(std::vector<int>& calls, int id, bool consume) : calls(calls), id(id), consume(consume) {}
        bool OnEvent(const zo::Event&) override
        {
            calls.push_back(id);
            if (removeSelf)
                LayoutLayerFactory::GetInstance()->RemoveEventListener(this);
            return consume;
        }
        std::vector<int>& calls;
        int id;
        bool consume;
        bool removeSelf = false;
    };
    std::vector<int> calls;
    Listener first(calls, 1, false), second(calls, 2, true), third(calls, 3, false);
    factory.ClearEventListeners();
    factory.AddEventListener(&first);
    factory.AddEventListener(&first); // held once
    factory.AddEventListener(&second);
    factory.AddEventListener(&third);
    factory.PostEvent(DialogOpenedEvent());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    factory.RemoveEventListener(&second);
    first.removeSelf = true; // leaving while the event goes round stops no one after it
    factory.PostEvent(DialogOpenedEvent());
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(factory.GetEventListenerCount(), 1u);
}

TEST_F(ScreenTest, AScreenHandedOutTwiceHearsEachEventOnceAndLeavesNoRegistration)
{
    factory.ClearEventListeners();
    {
        auto screen = std::make_shared<PlainScreen>(16);
        screen->AddLayout(16, factory.LoadScreenLayout(16));
        screen->OnConstruction();
        screen->OnConstruction();
        EXPECT_EQ(factory.GetEventListenerCount(), 1u);
    }
    EXPECT_EQ(factory.GetEventListenerCount(), 0u);
}

TEST_F(ScreenTest, ABackgroundUnfoldsAndEntitiesEnterAFractionOfTheTransitionTimeApart)
{
    // The bottom-left panel: its line with the first button, the second 0.3 T later;
    // everything at rest by the end. The two-player join list has both, and the panel.
    auto screen = Show(39);
    const auto layout = screen->GetCurrentLayout();
    const auto panel = layout->GetSubLayout(u"UI_BUTTON_BACK_HOME")->referencedLayout;
    const auto home = panel->GetEntity(u"BTN_HOME");
    const auto back = panel->GetEntity(u"BTN_BACK");
    const auto bg = layout->GetEntity(u"BG");
    EXPECT_FLOAT_EQ(bg->scaleY, 0.0f); // folded at the start
    EXPECT_FLOAT_EQ(home->GetAnchorOffsetX(), -1.0f);
    EXPECT_FLOAT_EQ(back->GetAnchorOffsetX(), -1.0f);
    Run(160); // past 0.3 T: home has moved, back has not yet
    EXPECT_GT(home->GetAnchorOffsetX(), -1.0f);
    EXPECT_FLOAT_EQ(back->GetAnchorOffsetX(), -1.0f);
    EXPECT_GT(bg->scaleY, 0.0f);
    Run(kSettle);
    EXPECT_EQ(screen->GetScreenState(), ScreenState::Active);
    EXPECT_FLOAT_EQ(home->GetAnchorOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(back->GetAnchorOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(bg->scaleY, 1.0f);
}

TEST_F(ScreenTest, AnAnimatedButtonCallsBackWhenItsPressAnimationEnds)
{
    auto screen = Show(16);
    int calls = 0;
    const auto layout = screen->GetCurrentLayout();
    screen->AddButton(new LayoutButton(layout, u"BTN_OK", [&] { return ++calls, true; }, u"ui/generic/select"));
    const auto& button = *screen->GetLayoutButtons().back();
    ASSERT_TRUE(button.IsAnimated());
    Tap(u"BTN_OK"); // while entering: nothing
    Run(kSettle);
    EXPECT_FALSE(button.IsPlaying());
    ASSERT_EQ(screen->GetScreenState(), ScreenState::Active);

    Tap(u"BTN_OK");
    EXPECT_TRUE(button.IsPlaying());
    int elapsed = 0;
    while (calls == 0 && elapsed < 1000)
    {
        Frame(20);
        elapsed += 20;
    }
    EXPECT_EQ(calls, 1);
    // Never before the animation's 480 ms; the keyframe tracks drop what a frame has left at
    // each of their four keys, so with 20 ms frames it comes at most four frames later.
    EXPECT_GE(elapsed, 480);
    EXPECT_LE(elapsed, 480 + 4 * 20);
    Tap(u"BTN_OK");
    Tap(u"BTN_OK"); // ignored while the animation plays
    Run(600);
    EXPECT_EQ(calls, 2);
}

TEST_F(ScreenTest, AClickIsAPressAndAReleaseOnTheButtonLeavingAndComingBackIncluded)
{
    auto screen = Show(16);
    Run(kSettle);
    int calls = 0;
    screen->AddButton(new LayoutButton(screen->GetCurrentLayout(), u"BTN_OK", [&] { return ++calls, true; }, u""));
    const auto& button = *screen->GetLayoutButtons().back();
    const zo::BaseRectangle<float> r = screen->GetCurrentLayout()->GetEntityRect(u"BTN_OK", 0, 0, 1136, 640);
    const int x = int(r.x + r.width / 2);
    const int y = int(r.y + r.height / 2);
    struct Step
    {
        int kind; // 1 press, 2 move, 3 release
        int x;
        int y;
        int32_t state; // the button's pointer state after it
    };
    const std::vector<Step> outAndBack = {{1, x, y, 1}, {2, 5, 5, 2}, {2, x, y, 1}, {3, x, y, 3}};
    const std::vector<Step> pressedOutside = {{1, 5, 5, 3}, {2, x, y, 3}, {3, x, y, 3}};
    for (const auto* steps : {&outAndBack, &pressedOutside})
    {
        for (const Step& s : *steps)
        {
            if (s.kind == 1)
                stack.OnEvent(zo::PointerPressEvent(s.x, s.y, 1));
            else if (s.kind == 2)
                stack.OnEvent(zo::PointerMoveEvent(s.x, s.y, 1));
            else
                stack.OnEvent(zo::PointerReleaseEvent(s.x, s.y, 1));
            EXPECT_EQ(button.mPointerState, s.state);
        }
        Run(600);
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreenTest, DialogsBlockWhatLiesBelowAndCallBackOnce)
{
    struct Case
    {
        const char* name;
        bool confirm, decline, ok;
        int32_t layout;
        const char16_t* button; // tapped twice; null: a release anywhere
        int confirms, declines;
    };
    const Case cases[] = {
        {"confirm and decline", true, true, false, 53, u"BTN_OK_GREEN", 1, 0},
        {"confirm and decline, declined", true, true, false, 53, u"BTN_CANCEL", 0, 1},
        {"OK", true, false, true, 54, u"BTN_OK", 1, 0},
        {"tap to continue", true, false, false, 51, nullptr, 1, 0},
        {"decline only", false, true, false, 55, u"BTN_CANCEL", 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto below = Show(16);
        Run(kSettle);
        int confirms = 0, declines = 0;
        auto options = std::make_shared<DialogOptions>(u"Leave the race?", true);
        if (c.confirm)
            options->mConfirmCallback = [&] { ++confirms; };
        if (c.decline)
            options->mDeclineCallback = [&] { ++declines; };
        options->mShowOkButton = c.ok;
        ASSERT_EQ(options->GetLayoutScreen(), c.layout);
        below->TransitionToDialog(options);
        Run(kSettle);
        ASSERT_EQ(stack.GetLayers().size(), 2u);
        LayoutLayer* dialog = Top();
        ASSERT_EQ(dialog->GetScreenState(), ScreenState::Active);
        // Nothing below takes input or updates while the dialog is up.
        EXPECT_TRUE(dialog->OnEvent(zo::PointerPressEvent(1, 1, 2)));
        EXPECT_TRUE(dialog->OnUpdate(zo::Timestep{}));
        if (c.button)
        {
            Tap(c.button);
            Frame();
            Tap(c.button);
        }
        else
        {
            stack.OnEvent(zo::PointerReleaseEvent(10, 10, 1));
            stack.OnEvent(zo::PointerReleaseEvent(10, 10, 1));
        }
        Run(kSettle);
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_EQ(declines, c.declines);
        ASSERT_EQ(stack.GetLayers().size(), 1u);
        EXPECT_EQ(below->GetScreenState(), ScreenState::Active);
    }
}

// Options that answer nothing have no dialog layout: the screen that asked stays up and keeps
// taking input, instead of leaving for a dialog that never comes (a blank screen).
TEST_F(ScreenTest, ADialogWithoutCallbacksLeavesTheScreenUp)
{
    auto below = Show(16);
    Run(kSettle);
    auto options = std::make_shared<DialogOptions>(u"Nothing to answer.", true);
    ASSERT_LT(options->GetLayoutScreen(), 0);
    below->TransitionToDialog(options);
    Run(kSettle);
    ASSERT_EQ(stack.GetLayers().size(), 1u) << "no dialog is pushed";
    EXPECT_EQ(below->GetScreenState(), ScreenState::Active);
    EXPECT_FALSE(below->IsDialogTransition()) << "the screen does not wait for a dialog";
}

} // namespace
} // namespace screentest
