// The radial menu on the sample "UI_RADIAL_MENU": axis (100, 320), button centre (400, 320),
// next slot (348, 151), previous slot about (348, 489); the arc runs along y at the button.

#include "ScreenTestSupport.h"
#include "RecordingRenderer.h"

#include "velmor/ui/RadialMenu.h"

#include "zo/Event.h"
#include "zo/SpriteGraphics.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/MutableText.h"

#include <memory>

#include <string>

namespace {

using namespace screentest;

class RadialMenuTest : public ScreenTest
{
protected:
    // The items' icons: flat fills, or texts (the caption drawn on the button itself).
    std::unique_ptr<RadialMenu> MakeMenu(int screenWidth = 1136, bool textIcons = false)
    {
        ScreenContext::SetScreenSize(screenWidth, 640);
        korvstl::vector<RadialMenuItem> items;
        for (const char* name : {"career", "quick", "stats"})
        {
            std::shared_ptr<zo::layout::AbstractColoredEntity> icon;
            if (textIcons)
            {
                auto text = std::make_shared<zo::layout::MutableText>();
                text->SetText(zo::StringFromCString(name));
                icon = text;
            }
            else
                icon = std::make_shared<zo::layout::FillRect>();
            icon->vertices = {zo::layout::Vertex{-40, -40, 0.5f, 0.5f}, zo::layout::Vertex{40, 40, 0.5f, 0.5f}};
            icon->onTap = [this, name] { actions += std::string(name) + " "; };
            items.push_back(RadialMenuItem(icon, zo::StringFromCString(name), zo::String()));
        }
        auto menu = std::make_unique<RadialMenu>(u"UI_RADIAL_MENU", korvstl::vector<std::shared_ptr<zo::TexturePack>>(),
                                                 items, zo::Color(0xFF2080FFu));
        menu->InitTransitionIn();
        Frames(*menu, 500);
        return menu;
    }
    static void Frames(RadialMenu& menu, int milliseconds)
    {
        zo::Timestep step;
        step.m_Milliseconds = 16;
        for (int done = 0; done < milliseconds; done += 16)
            menu.Update(step);
    }

    std::string actions;
};

TEST_F(RadialMenuTest, ATapOnTheButtonChoosesTheFrontItemOnceAfterItsAnimation)
{
    const auto menu = MakeMenu();
    ASSERT_EQ(menu->GetMenuState(), RadialMenu::kActive);
    EXPECT_FALSE(menu->OnEvent(zo::PointerPressEvent(400, 320, 1)));
    EXPECT_TRUE(menu->OnEvent(zo::PointerReleaseEvent(405, 318, 1)));
    EXPECT_TRUE(menu->mSelectionAnimating);
    EXPECT_FALSE(menu->OnEvent(zo::PointerPressEvent(400, 320, 1))) << "ignored during the animation";
    EXPECT_FALSE(menu->OnEvent(zo::PointerReleaseEvent(400, 320, 1)));
    Frames(*menu, 464);
    EXPECT_EQ(actions, "");
    // 480 ms, at most one frame late per key of the tracks (they drop what is left of a frame
    // at each key).
    Frames(*menu, 80);
    EXPECT_EQ(actions, "career ");
    Frames(*menu, 600);
    EXPECT_EQ(actions, "career ");
}

TEST_F(RadialMenuTest, FlicksTurnOneItemAndBackOnceByTheAxisSide)
{
    struct Case
    {
        const char* name;
        int screenWidth; // 150 puts the axis in the right half
        std::vector<int> moves; // y positions of pointer 1 after a press at the button
        int frontIndex;
    };
    const Case cases[] = {
        {"down the arc, axis on the left", 1136, {360}, 2},
        {"down the arc, axis on the right", 150, {360}, 1},
        {"up the arc", 1136, {280}, 1},
        {"down and back past the press", 1136, {360, 300}, 0},
        {"only one reversal", 1136, {360, 300, 380, 290}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        actions.clear();
        const auto menu = MakeMenu(c.screenWidth);
        menu->OnEvent(zo::PointerPressEvent(400, 320, 1));
        for (int y : c.moves)
        {
            menu->OnEvent(zo::PointerMoveEvent(400, y, 1));
            Frames(*menu, 200); // each step ends before the next move
        }
        EXPECT_TRUE(menu->OnEvent(zo::PointerReleaseEvent(400, c.moves.back(), 1)));
        Frames(*menu, 600);
        EXPECT_EQ(menu->GetFrontIndex(), c.frontIndex);
        EXPECT_EQ(actions, "") << "a flick chooses nothing";
    }
}

TEST_F(RadialMenuTest, TapsOnTheSideItemsTurnTowardsThemButNotWhileTurning)
{
    const auto menu = MakeMenu();
    const int nx = int(menu->GetNextX()), ny = int(menu->GetNextY());
    const int px = int(menu->GetPreviousX()), py = int(menu->GetPreviousY());
    EXPECT_NEAR(menu->GetPreviousY(), 489.0f, 1.0f);

    menu->OnEvent(zo::PointerPressEvent(nx, ny, 1));
    EXPECT_TRUE(menu->OnEvent(zo::PointerReleaseEvent(nx, ny, 1)));
    EXPECT_TRUE(menu->IsTurning());
    menu->OnEvent(zo::PointerPressEvent(px, py, 1)); // within the 0.15 s turn
    menu->OnEvent(zo::PointerReleaseEvent(px, py, 1));
    Frames(*menu, 200);
    EXPECT_EQ(menu->GetFrontIndex(), 2);

    menu->OnEvent(zo::PointerPressEvent(px, py, 1));
    menu->OnEvent(zo::PointerReleaseEvent(px, py, 1));
    Frames(*menu, 200);
    EXPECT_EQ(menu->GetFrontIndex(), 0);

    menu->OnSpinLeftTapped();
    Frames(*menu, 200);
    EXPECT_EQ(menu->GetFrontIndex(), 1);
    EXPECT_EQ(actions, "");
}

// The chevrons above and below the wheel and the Up and Down keys bring the item shown on
// their side to the front; Return chooses the front item as a tap on the button does.
TEST_F(RadialMenuTest, TheChevronsAndTheKeysTurnTheWheelTheWayTheyPoint)
{
    constexpr int kUp = 0x111, kDown = 0x112, kReturn = 13;
    const struct
    {
        const char* name;
        int tapX, tapY; // a tap, when the key is 0
        int key;
        int frontIndex; // of "career", "quick", "stats"; the item above the front one is the last
        const char* actions;
    } cases[] = {
        {"the ^ chevron", 350, 70, 0, 2, ""},
        {"the v chevron", 350, 570, 0, 1, ""},
        {"Up", 0, 0, kUp, 2, ""},
        {"Down", 0, 0, kDown, 1, ""},
        {"Return", 0, 0, kReturn, 0, "career "},
        {"a key the wheel has no use for", 0, 0, 'x', 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        actions.clear();
        const auto menu = MakeMenu();
        const auto glow = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_RADIAL_MENU")->GetEntityRect(
            c.tapY < 320 ? u"ARROW_UP" : u"ARROW_DOWN", 0, 0, 1136, 640);
        if (c.key == 0)
        {
            ASSERT_TRUE(glow.x <= c.tapX && c.tapX <= glow.x + glow.width && glow.y <= c.tapY &&
                        c.tapY <= glow.y + glow.height)
                << "the tap lands on the drawn chevron";
            menu->OnEvent(zo::PointerPressEvent(c.tapX, c.tapY, 1));
            EXPECT_TRUE(menu->OnEvent(zo::PointerReleaseEvent(c.tapX, c.tapY, 1)));
        }
        else
            EXPECT_EQ(menu->OnEvent(zo::KeyPressEvent(c.key)), c.key != 'x');
        Frames(*menu, 700);
        EXPECT_EQ(menu->GetFrontIndex(), c.frontIndex);
        EXPECT_EQ(actions, c.actions);
    }
}

TEST_F(RadialMenuTest, ASecondFingerIsSwallowed)
{
    const auto menu = MakeMenu();
    menu->OnEvent(zo::PointerPressEvent(400, 320, 1));
    EXPECT_TRUE(menu->OnEvent(zo::PointerMoveEvent(400, 400, 2)));
    EXPECT_TRUE(menu->OnEvent(zo::PointerReleaseEvent(400, 400, 2)));
    EXPECT_FALSE(menu->IsTurning());
    EXPECT_TRUE(menu->OnEvent(zo::PointerReleaseEvent(400, 320, 1)));
    EXPECT_TRUE(menu->mSelectionAnimating) << "the first finger's tap still counts";
}

TEST_F(RadialMenuTest, TheLabelHidesWhileTurningAndTheArrowGlowsReachTheMenuOnlyWhileItLives)
{
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
    zo::SpriteGraphics graphics;
    graphics.Bind(renderer);
    const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_RADIAL_MENU");
    const auto label = layout->GetEntity(zo::String(u"STRING_BTN_RADIAL"));
    {
        const auto menu = MakeMenu();
        menu->Draw(graphics);
        EXPECT_TRUE(label->visible);
        menu->OnSpinRightTapped();
        Frames(*menu, 48);
        menu->Draw(graphics);
        EXPECT_FALSE(label->visible);
        Frames(*menu, 200);
        menu->Draw(graphics);
        EXPECT_TRUE(label->visible);
        EXPECT_EQ(menu->GetFrontIndex(), 2);
    }
    // The shared layout outlives the menu: a late tap on an arrow glow reaches nothing.
    layout->OnPointerPressed(0, 0, 1136, 640, 350, 70, 1);
    layout->OnPointerReleased(0, 0, 1136, 640, 350, 70, 1);
    graphics.Flush();
}

// A button whose icon is its caption's text names itself: the layout's tilted label under it
// stays hidden, at rest, through the press (its blinking fill let the label show through as a
// second caption) and through the menu's fade-in.
TEST_F(RadialMenuTest, AButtonCaptionedByItsIconHasNoSecondLabelUnderIt)
{
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
    zo::SpriteGraphics graphics;
    graphics.Bind(renderer);
    const auto label = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_RADIAL_MENU")->GetEntity(
        zo::String(u"STRING_BTN_RADIAL"));
    const auto menu = MakeMenu(1136, true);
    menu->Draw(graphics);
    EXPECT_FALSE(label->visible) << "at rest";
    menu->OnEvent(zo::PointerPressEvent(400, 320, 1));
    menu->OnEvent(zo::PointerReleaseEvent(400, 320, 1));
    ASSERT_TRUE(menu->mSelectionAnimating);
    for (int frame = 1; frame <= 25; ++frame)
    {
        Frames(*menu, 16);
        menu->Draw(graphics);
        EXPECT_FALSE(label->visible) << "press frame " << frame;
    }
    menu->InitTransitionIn();
    for (int frame = 1; frame <= 30; ++frame)
    {
        Frames(*menu, 16);
        menu->Draw(graphics);
        EXPECT_FALSE(label->visible) << "fade-in frame " << frame;
    }
    graphics.Flush();
    graphics.Unbind();
}

// Animated out (as under a dialog its screen opens), the menu leaves nothing on the screen:
// neither its items, swung aside, nor its lines; animated in again, it is all back.
TEST_F(RadialMenuTest, AnAnimatedOutMenuDrawsNothing)
{
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
    zo::SpriteGraphics graphics;
    graphics.Bind(renderer);
    const auto menu = MakeMenu();
    // The quads one draw of the menu sends.
    const auto drawn = [&] {
        renderer->batches.clear();
        menu->Draw(graphics);
        graphics.Flush();
        return renderer->AllVertices().size() / 4;
    };
    EXPECT_GT(drawn(), 0u) << "the shown menu";
    menu->InitTransitionOut();
    Frames(*menu, 1000);
    ASSERT_EQ(menu->GetMenuState(), RadialMenu::kClosed);
    EXPECT_EQ(drawn(), 0u) << "something of the animated-out menu is still drawn";
    menu->InitTransitionIn();
    Frames(*menu, 1000);
    EXPECT_GT(drawn(), 0u) << "the menu animated in again";
    graphics.Unbind();
}

} // namespace
