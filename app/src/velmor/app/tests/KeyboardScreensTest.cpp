// The screens at the keyboard, through the application as the window's keys reach it: Esc is
// each screen's way back (or a dialog's cancel, or the tip's close), Return its OK (a dialog's
// confirm, a tap to continue), Left and Right its browse arrows, Up and Down the main menu's
// wheel; a key the page does not show a button for does nothing.

#include "ApplicationTestSupport.h"

#include "velmor/debug/DebugOptions.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/RadialMenu.h"
#include "velmor/ui/UIEvents.h"
#include "velmor/ui/menus/FrontEnd.h"

#include "zo/Event.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::GameApplicationTest;
using Keys = Korv::Plarn::PhysicalKeyboard;
using velmor::ui::LayoutLayer;
using velmor::ui::LayoutLayerFactory;
using velmor::ui::ScreenState;

constexpr int kEscape = int(Keys::kKeyEscape);
constexpr int kReturn = int(Keys::kKeyReturn);
constexpr int kLeft = int(Keys::kKeyLeft);
constexpr int kRight = int(Keys::kKeyRight);
constexpr int kUp = int(Keys::kKeyUp);
constexpr int kDown = int(Keys::kKeyDown);

class KeyboardScreensTest : public GameApplicationTest
{
protected:
    zo::app::Application& StartGame()
    {
        zo::app::Application& app = Start();
        app.PreInit();
        app.InitLoadingLayout();
        EXPECT_TRUE(app.Init());
        velmor::debug::DebugOptions::GetInstance()->TutorialShowTips = false;
        factory.SetEventObserver([this](const zo::Event& event) {
            if (event.GetId() == velmor::ui::kScreenTransitionEventId)
            {
                const auto& change = static_cast<const velmor::ui::ScreenTransitionEventType&>(event);
                asked.push_back(std::to_string(change.mFromScreenId) + ">" + std::to_string(change.mToScreenId));
            }
        });
        return app;
    }
    void TearDown() override
    {
        factory.SetEventObserver(nullptr);
        GameApplicationTest::TearDown();
    }
    // The screen over the main menu's place on the screen stack, taking input.
    std::shared_ptr<LayoutLayer> Open(zo::app::Application& app, int32_t screenId)
    {
        app.GetLayerStack()->Clear();
        factory.ClearScreenStack();
        factory.ChangedToScreen(16);
        auto screen = factory.CreateLayoutLayer(screenId);
        if (!screen)
            return nullptr;
        app.GetLayerStack()->Push(screen);
        if (!RunUntil(app, [&] { return screen->GetScreenState() == ScreenState::Active; }, 33))
            return nullptr;
        asked.clear();
        return screen;
    }
    // The key as the window gives it: Esc first to the application's back key, then every key
    // to the layers.
    void Press(zo::app::Application& app, int key)
    {
        if (key == kEscape)
            app.OnBackPressed();
        app.OnEvent(zo::KeyPressEvent(key));
    }
    // The screen change the key asked for, within a second and a half of frames; "" for none.
    std::string Asked(zo::app::Application& app)
    {
        for (int frame = 0; frame < 45 && asked.empty(); ++frame)
            Frame(app, 33);
        return asked.empty() ? std::string() : asked.front();
    }

    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    std::vector<std::string> asked;
};

TEST_F(KeyboardScreensTest, EscGoesBackReturnTakesTheOkAndTheArrowsBrowse)
{
    zo::app::Application& app = StartGame();
    velmor::ui::FrontEnd::Progression()->SetSelectedCareer(velmor::gamedata::kCareerRacer);
    const struct
    {
        int32_t screen;
        int key;
        const char* asks; // the change the key asks for; "" for none
    } cases[] = {
        {35, kEscape, "35>16"},  // quick race: its back
        {28, kEscape, "28>16"},  // options
        {28, kReturn, "28>16"},  // options: OK keeps the settings and goes
        {28, kRight, "28>29"},   // options: the page arrow
        {21, kRight, "21>22"},   // statistics: the next page
        {22, kLeft, "22>21"},    // and back
        {30, kEscape, "30>16"},  // help and about
        {26, kEscape, "26>16"},  // car select
        {26, kReturn, "26>16"},  // car select: OK takes the car
        {24, kEscape, "24>16"},  // statistics
        {38, kEscape, "38>16"},  // two players
        {28, kUp, ""},           // nothing shown for it
        {16, kEscape, ""},       // the main menu is the way home: no back
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.screen) + " key " + std::to_string(c.key));
        const auto screen = Open(app, c.screen);
        ASSERT_TRUE(screen);
        Press(app, c.key);
        EXPECT_EQ(Asked(app), c.asks);
    }
}

TEST_F(KeyboardScreensTest, UpAndDownTurnTheMainMenuWheelAndReturnChoosesIt)
{
    zo::app::Application& app = StartGame();
    const auto menu = Open(app, 16);
    ASSERT_TRUE(menu);
    velmor::ui::RadialMenu* wheel = menu->GetRadialMenu();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(RunUntil(app, [&] { return wheel->GetMenuState() == velmor::ui::RadialMenu::kActive; }, 33));
    ASSERT_EQ(wheel->GetFrontIndex(), 0) << "career in front";
    Press(app, kDown);
    ASSERT_TRUE(RunUntil(app, [&] { return !wheel->IsTurning(); }, 33));
    EXPECT_EQ(wheel->GetFrontIndex(), 1) << "quick race, shown below career";
    Press(app, kUp);
    ASSERT_TRUE(RunUntil(app, [&] { return !wheel->IsTurning(); }, 33));
    Press(app, kUp);
    ASSERT_TRUE(RunUntil(app, [&] { return !wheel->IsTurning(); }, 33));
    EXPECT_EQ(wheel->GetFrontIndex(), 5) << "two players, shown above career";
    Press(app, kReturn);
    EXPECT_EQ(Asked(app), "16>38");
}

TEST_F(KeyboardScreensTest, DialogsTakeReturnAsConfirmAndEscAsDeclineAndKeepTheKeysFromBelow)
{
    zo::app::Application& app = StartGame();
    const struct
    {
        bool confirm, decline, okButton;
        int key;
        const char* answered;
    } cases[] = {
        {true, true, false, kReturn, "confirm"}, // the confirmation (53)
        {true, true, false, kEscape, "decline"},
        {true, false, true, kReturn, "confirm"},  // a notification with OK (54)
        {true, false, false, kReturn, "confirm"}, // tap to continue (51)
        {false, true, false, kEscape, "decline"}, // a notification with cancel (55)
        {true, false, true, kLeft, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.answered);
        const auto below = Open(app, 28);
        ASSERT_TRUE(below);
        std::string answered;
        auto options = std::make_shared<velmor::ui::DialogOptions>(u"A question", false);
        if (c.confirm)
            options->mConfirmCallback = [&] { answered = "confirm"; };
        if (c.decline)
            options->mDeclineCallback = [&] { answered = "decline"; };
        options->mShowOkButton = c.okButton;
        const auto dialog = factory.CreateDialog(options);
        ASSERT_TRUE(dialog);
        app.GetLayerStack()->Push(dialog);
        ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetScreenState() == ScreenState::Active; }, 33));
        asked.clear();
        Press(app, c.key);
        for (int frame = 0; frame < 45 && answered.empty(); ++frame)
            Frame(app, 33);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(asked, std::vector<std::string>()) << "the options under the dialog kept their page";
    }
}

} // namespace
