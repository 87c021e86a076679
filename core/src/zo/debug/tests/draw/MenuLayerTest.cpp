// The debug menu overlay: F1 opens and closes it, the keys walk the registry, and the rows are
// drawn in the menu's colours.

#include "FakeFont.h"
#include "RecordingRenderer.h"

#include "zo/Event.h"
#include "zo/Orientation.h"
#include "zo/SpriteGraphics.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/DebugMenu.h"
#include "zo/debug/DebugMenuLayer.h"
#include "zo/debug/MenuPresentation.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace zo;
using namespace zo::debug;
using Keys = Korv::Plarn::PhysicalKeyboard;

// The layer is a member, so it is constructed before Init and destroyed after Shutdown; neither
// its constructor nor its destructor can count on the registry being there.
class MenuLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActionList::Init();
        DebugMenu::Add(u"Core/HUD/Enable HUD", &hud);
        DebugMenu::Add(u"Core/Draw Calls", &drawCalls, -1, 250);
        layer.SetFont(std::shared_ptr<IFont>(new test::FakeFont()));
        layer.SetOrientation(std::make_shared<Orientation>(480, 320, 0));
    }
    void TearDown() override { ActionList::Shutdown(); }

    // Returns whether the layer took the key; false leaves it to whatever comes next.
    bool Press(uint32_t key) { return layer.OnEvent(KeyPressEvent(int(key))); }

    std::set<uint32_t> DrawnColours()
    {
        boost::intrusive_ptr<test::RecordingRenderer> renderer(new test::RecordingRenderer());
        SpriteGraphics graphics;
        graphics.Bind(renderer);
        layer.OnDraw(graphics);
        graphics.Unbind();
        std::set<uint32_t> colours;
        for (const auto& vertex : renderer->AllVertices())
            colours.insert(vertex.color.GetARGB());
        return colours;
    }

    DebugMenuLayer layer;
    bool hud = false;
    int drawCalls = -1;
};

// The layer receives events even while closed, or F1 could not reach it. Open, it still passes on
// keys it has no use for, such as x, and releases are not taken, so one tap of F1 toggles once.
TEST_F(MenuLayer, F1OpensAndClosesAndOnlyThenTheMenuTakesKeys)
{
    EXPECT_FALSE(layer.IsOpen());
    EXPECT_TRUE(layer.ReceivesEvents());
    EXPECT_FALSE(Press(Keys::kKeyReturn)); // closed: left to the game
    EXPECT_TRUE(DrawnColours().empty());
    EXPECT_TRUE(Press(Keys::kKeyF1));
    EXPECT_TRUE(layer.IsOpen());
    EXPECT_FALSE(Press('x'));
    EXPECT_TRUE(Press(Keys::kKeyEscape));
    EXPECT_FALSE(layer.IsOpen());
    EXPECT_FALSE(layer.OnEvent(KeyReleaseEvent(int(Keys::kKeyF1))));
}

TEST_F(MenuLayer, KeysWalkToAnItemAndChangeIt)
{
    Press(Keys::kKeyF1);
    Press(Keys::kKeyReturn);    // Core
    Press(Keys::kKeyReturn);    // Core/HUD
    Press(Keys::kKeyReturn);    // Enable HUD
    EXPECT_TRUE(hud);
    // Back selects the branch just left, so a single Down reaches Draw Calls.
    Press(Keys::kKeyBackspace); // back in Core, HUD selected
    Press(Keys::kKeyDown);      // Draw Calls
    Press(Keys::kKeyRight);
    Press(Keys::kKeyRight);
    // From -1 the two steps give 24.1, kept as 24, then 49.1, kept as 49.
    EXPECT_EQ(drawCalls, 49);
    Press(Keys::kKeyLeft); // 49 - 25.1, truncated
    EXPECT_EQ(drawCalls, 23);
    Press(Keys::kKeyUp);
    EXPECT_EQ(StringToStdString(layer.GetNavigator().GetSelectedRow()->path), "Core/HUD");
}

TEST_F(MenuLayer, RowsUseTheMenuColoursWithTheSelectedOnePressed)
{
    Press(Keys::kKeyF1);
    const std::set<uint32_t> colours = DrawnColours();
    // Compares full ARGB values, so a menu colour that was tinted or faded on its way to the
    // vertices would not be found.
    for (uint32_t expected : {MenuItem::COLOR_BACKGROUND, MenuItem::COLOR_OUTLINE, MenuItem::COLOR_TEXT,
                              MenuItem::COLOR_PRESSED_BACKGROUND, MenuItem::COLOR_PRESSED_OUTLINE,
                              MenuItem::COLOR_PRESSED_TEXT})
        EXPECT_EQ(colours.count(expected), 1u) << std::hex << expected;
}

TEST_F(MenuLayer, TheSelectionStaysInViewInALongBranch)
{
    // Numbers from 100 to 159 all have three digits, so sorting by name keeps them in the order of
    // creation.
    for (int i = 0; i < 60; ++i)
        DebugMenu::Add(u"Long/item " + StringFromCString(std::to_string(100 + i).c_str()), [] {});
    Press(Keys::kKeyF1);
    Press(Keys::kKeyDown); // Long
    Press(Keys::kKeyReturn);
    for (int i = 0; i < 40; ++i)
        Press(Keys::kKeyDown);
    // Called for the draw alone; its result is dropped. The first shown row is read after a draw
    // with the new selection.
    DrawnColours();
    // (320 - 16) / 16 rows, less the title: 18 rows shown; row 40 is the last of them.
    EXPECT_EQ(layer.GetFirstShownRow(), 40 - 18 + 1);
}

} // namespace
