// The widget toolkit: hit tests and constraints, the vertical box's two passes, buttons from
// press to click, bounds that move over a keyframe, and the UI layer with the plain skin.

#include "FakeFont.h"
#include "RecordingRenderer.h"

#include "zo/Orientation.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"
#include "zo/scene2d/Animation.h"
#include "zo/ui/Button.h"
#include "zo/ui/Panel.h"
#include "zo/ui/UILayer.h"
#include "zo/ui/VBox.h"
#include "zo/ui/plain/PlainSkin.h"

#include <gtest/gtest.h>

#include <array>

namespace zo {
namespace ui {
namespace {

// Puts the rectangle in an array so that one EXPECT_EQ compares x, y, width and height together.
std::array<int, 4> Of(const BaseRectangle<int>& r)
{
    return {r.x, r.y, r.width, r.height};
}

// The sizes are set by hand and stay, because the base widget's UpdateSizeConstraints does
// nothing.
std::shared_ptr<Widget> MakeWidget(Constraints size, Constraints leading = {}, Constraints trailing = {})
{
    std::shared_ptr<Widget> widget(new Widget(u"w"));
    widget->size = size;
    widget->leadingMargin = leading;
    widget->trailingMargin = trailing;
    return widget;
}

TEST(UIWidget, HitTestsAndConstraintSums)
{
    Widget widget(u"w");
    widget.SetBounds({10, 20, 30, 40});
    EXPECT_TRUE(widget.HitTest(10, 20));
    // The last pixel inside: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
    EXPECT_TRUE(widget.HitTest(39, 59));
    EXPECT_FALSE(widget.HitTest(40, 20)); // x + width is outside
    EXPECT_FALSE(widget.HitTest(10, 60));
    // With a width of 0 even the corner itself is outside, since dx = 0 is not below 0.
    widget.SetBounds({10, 20, 0, 40});
    EXPECT_FALSE(widget.HitTest(10, 20));

    // The fixed part wraps at 16 bits, so 65535 + 1 gives 0; the stretches add separately to 3.
    const Constraint sum = Constraint{65535, 1} + Constraint{1, 2};
    EXPECT_EQ(sum.fixed, 0);
    EXPECT_EQ(sum.stretch, 3);
    widget.size = {{5, 1}, {6, 0}};
    widget.leadingMargin = {{1, 0}, {2, 2}};
    widget.trailingMargin = {{3, 0}, {4, 1}};
    // Across 5 + 1 + 3 = 9, down 6 + 2 + 4 = 12, and the vertical stretch is 0 + 2 + 1 = 3.
    const Constraints frame = widget.GetFrameConstraints();
    EXPECT_EQ(frame.horizontal.fixed, 9);
    EXPECT_EQ(frame.vertical.fixed, 12);
    EXPECT_EQ(frame.vertical.stretch, 3);
}

TEST(UIVBox, StacksFixedPartsThenSharesTheRest)
{
    Panel box(Vbox(), u"box");
    const auto a = MakeWidget({{}, {10, 0}});
    const auto b = MakeWidget({{}, {20, 1}});
    const auto c = MakeWidget({{}, {0, 3}});
    for (const auto& w : {a, b, c})
        box.AppendChild(w);
    box.SetBounds({0, 5, 100, 110}); // unit (110 - 30) / 4 = 20
    // Heights are fixed + stretch * 20: 10, then 20 + 20 = 40, then 0 + 60 = 60. Starting at y = 5
    // they end at 115, the bottom of the box. The widths are 0 because no child asks for any
    // horizontally.
    EXPECT_EQ(Of(a->bounds), (std::array<int, 4>{0, 5, 0, 10}));
    EXPECT_EQ(Of(b->bounds), (std::array<int, 4>{0, 15, 0, 40}));
    EXPECT_EQ(Of(c->bounds), (std::array<int, 4>{0, 55, 0, 60}));

    Panel stack(Vbox(), u"stack"); // no stretch anywhere: fixed heights from the top
    const auto d = MakeWidget({{}, {10, 0}}, {{}, {3, 0}}, {{}, {2, 0}});
    const auto e = MakeWidget({{}, {20, 0}});
    stack.AppendChild(d);
    stack.AppendChild(e);
    stack.SetBounds({0, 0, 100, 1000});
    EXPECT_EQ(d->bounds.y, 3);
    // The first child's margins count in the stack: 3 + 10 + 2 = 15. The height left over stays
    // empty, as nothing stretches.
    EXPECT_EQ(e->bounds.y, 15);

    // Across a width of 100: whole pixels per stretch unit.
    struct
    {
        // Size and leading margin are {fixed, stretch}; x and width are the results expected. In
        // the second row the units are 2 + 1 = 3, so a unit is 90 / 3 = 30: the margin moves x to
        // 30 and the width is 10 + 2 * 30 = 70. In the third, 10 + 4 * 22 = 98 leaves two pixels
        // bare.
        Constraint size, lead;
        int x, width;
    } across[] = {
        {{10, 3}, {0, 0}, 0, 100},  // 90 / 3 = 30 a unit
        {{10, 2}, {0, 1}, 30, 70},  // the leading margin takes one unit
        {{10, 4}, {0, 0}, 0, 98},   // 90 / 4 = 22, truncated
        {{10, 0}, {5, 0}, 5, 10},   // no stretch: fixed only
    };
    for (const auto& t : across)
    {
        Panel row(Vbox(), u"row");
        const auto w = MakeWidget({t.size, {}}, {t.lead, {}});
        row.AppendChild(w);
        row.SetBounds({0, 0, 100, 10});
        EXPECT_EQ(w->bounds.x, t.x);
        EXPECT_EQ(w->bounds.width, t.width);
    }
}

TEST(UIVBox, TheSizePassRunsBottomUpThroughAPlainButton)
{
    plain::PlainSkin skin;
    std::shared_ptr<test::FakeFont> font(new test::FakeFont());
    font->box = {0, -16, 40, 20};
    skin.font = font;
    const auto panel = skin.Panel(Vbox(), u"panel");
    const auto button = skin.Button(u"label");
    panel->AppendChild(button);
    // An odd value set beforehand, to show that the size pass replaces the fixed width but keeps
    // the stretch.
    panel->size.horizontal.stretch = 7;
    // One call on the panel must size the button first, because the panel's own 72 by 52 is taken
    // from it: 40 + 32 and 20 + 32.
    panel->UpdateSizeConstraints();
    EXPECT_EQ(button->size.horizontal.fixed, 72);
    EXPECT_EQ(button->size.vertical.fixed, 52);
    EXPECT_EQ(panel->size.horizontal.fixed, 72);
    EXPECT_EQ(panel->size.horizontal.stretch, 7); // left as it was
    EXPECT_EQ(panel->size.vertical.fixed, 52);
    EXPECT_EQ(panel->size.vertical.stretch, 0);
}

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest()
    {
        // The button has no animation, so the bounds hold at once and the tests can hit it at (10,
        // 10).
        button->SetBounds({0, 0, 100, 50});
        button->onClick = [this] { ++clicks; };
    }

    // One frame of 16 ms. Events alone do not show a new state; the tests call this before they
    // look at it.
    void Update() { button->OnUpdate(Timestep{16}); }

    std::shared_ptr<Button> button{new Button(u"go")};
    int clicks = 0;
};

TEST_F(ButtonTest, APressAndReleaseInsideClicksOnceFromTheUpdate)
{
    EXPECT_TRUE(button->OnEvent(PointerPressEvent(10, 10, 1)));
    EXPECT_TRUE(button->OnEvent(PointerReleaseEvent(10, 10, 1)));
    EXPECT_EQ(clicks, 0); // never from inside event delivery
    // Press and release both arrived before the first update, yet each update shows just one
    // state. A tap shorter than a frame is therefore still seen as Down once.
    std::vector<Button::ButtonState> shown;
    for (int i = 0; i < 3; ++i)
    {
        Update();
        shown.push_back(button->GetState());
    }
    EXPECT_EQ(shown, (std::vector<Button::ButtonState>{Button::Down, Button::Clicked, Button::Up}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DraggedOffCancelledOrPressedTwice)
{
    button->OnEvent(PointerPressEvent(10, 10, 1));
    Update();
    EXPECT_FALSE(button->OnEvent(PointerPressEvent(20, 20, 2))); // a second pointer is not taken
    EXPECT_FALSE(button->OnEvent(PointerMoveEvent(200, 10, 2)));
    // The pointer that pressed the button keeps it, so its moves are consumed even at x = 200,
    // outside the width of 100.
    EXPECT_TRUE(button->OnEvent(PointerMoveEvent(200, 10, 1)));
    Update();
    EXPECT_EQ(button->GetState(), Button::DownOutside);
    // The release outside is consumed as well, but it ends the press without a click.
    EXPECT_TRUE(button->OnEvent(PointerReleaseEvent(200, 10, 1)));
    Update();
    Update();
    EXPECT_EQ(button->GetState(), Button::Up);
    EXPECT_EQ(clicks, 0);

    button->OnEvent(PointerPressEvent(10, 10, 3));
    EXPECT_FALSE(button->OnEvent(PointerCancelEvent(10, 10, 3))); // a cancel is never consumed
    Update();
    EXPECT_EQ(button->GetState(), Button::Up);
    // The cancel already ended pointer 3's press, so its release no longer belongs to the button.
    EXPECT_FALSE(button->OnEvent(PointerReleaseEvent(10, 10, 3)));
    EXPECT_FALSE(button->OnEvent(KeyPressEvent(4)));
}

TEST_F(ButtonTest, WithoutACallbackTheClickGoesUpToAnAncestor)
{
    struct Catcher : Widget
    {
        Catcher() : Widget(u"catcher") {}
        bool OnEvent(const Event& event) override
        {
            // Picks out clicks by type and notes the name before the return value is decided, so a
            // click is recorded whether or not it is consumed.
            if (const auto* click = dynamic_cast<const ClickEvent*>(&event))
                names.push_back(click->name);
            return event.GetId() == 13;
        }
        std::vector<String> names;
    };
    std::shared_ptr<Catcher> catcher(new Catcher());
    catcher->AppendChild(button);
    button->onClick = nullptr;
    // Called directly, without a press or an update, to test only where the click goes when
    // onClick is empty.
    button->OnClick();
    EXPECT_EQ(catcher->names, (std::vector<String>{u"go"}));
}

TEST(UIWidget, BoundsMoveOverThePlayingKeyframeWhileChildrenRepackAtOnce)
{
    plain::PlainSkin skin;
    skin.font.reset();
    const auto panel = skin.Panel(Vbox(), u"panel");
    const auto child = MakeWidget({{0, 1}, {0, 1}});
    panel->AppendChild(child);
    // Set before there is an animation, so this rectangle applies at once and becomes the start of
    // the move below.
    panel->SetBounds({0, 0, 100, 100});
    panel->animation.reset(new scene2d::Animation());
    std::shared_ptr<scene2d::Keyframe> keyframe(new scene2d::Keyframe());
    keyframe->duration = 1.0f;
    // Linear easing, so that half the time gives exactly half the way.
    keyframe->easing = [](float t) { return t; };
    // The keyframe must be in the list before the next SetBounds, which would otherwise jump.
    // Being both first and last, it counts as the playing one, and the move begins from the
    // present bounds.
    panel->animation->keyframes.push_back(keyframe);

    panel->SetBounds({100, 0, 200, 100});
    EXPECT_EQ(Of(child->bounds), (std::array<int, 4>{100, 0, 200, 100})); // at once
    EXPECT_EQ(Of(panel->bounds), (std::array<int, 4>{0, 0, 100, 100}));   // not yet
    panel->OnUpdate(Timestep{500});
    // After 500 ms of one second, x is halfway from 0 to 100 and the width halfway from 100 to
    // 200.
    EXPECT_EQ(Of(panel->bounds), (std::array<int, 4>{50, 0, 150, 100}));
    panel->OnUpdate(Timestep{500});
    EXPECT_EQ(Of(panel->bounds), (std::array<int, 4>{100, 0, 200, 100}));
}

TEST(UILayer, TheRootPanelFillsTheLayerAndPlainButtonsClick)
{
    UILayer layer("ui");
    const std::shared_ptr<Widget> root = layer.GetRootWidget();
    ASSERT_TRUE(root);
    // The cast is unchecked and relies on the layer having a PlainSkin unless given another.
    auto* skin = static_cast<plain::PlainSkin*>(layer.GetSkin().get());
    std::shared_ptr<test::FakeFont> font(new test::FakeFont());
    font->box = {0, -16, 40, 20};
    // The font has to be in place before the layer is resized, because the button is measured
    // then.
    skin->font = font;
    const auto ok = skin->Button(u"OK");
    root->AppendChild(ok);
    layer.SetOrientation(std::make_shared<Orientation>(480, 320, 0));
    EXPECT_EQ(Of(root->bounds), (std::array<int, 4>{0, 0, 480, 320}));
    EXPECT_TRUE(layer.OnEvent(LayerResizeEvent(320, 480)));
    EXPECT_EQ(Of(root->bounds), (std::array<int, 4>{0, 0, 320, 480}));
    // The button has no stretch, so it keeps 40 + 32 by 20 + 32 at the top left however the layer
    // is sized.
    EXPECT_EQ(Of(ok->bounds), (std::array<int, 4>{0, 0, 72, 52}));

    int clicks = 0;
    ok->onClick = [&] { ++clicks; };
    EXPECT_TRUE(layer.OnEvent(PointerPressEvent(30, 30, 0)));
    // This point is inside the root panel but off the button, so the panel itself does not consume
    // presses.
    EXPECT_FALSE(layer.OnEvent(PointerPressEvent(300, 300, 1))); // nothing there
    EXPECT_TRUE(layer.OnEvent(PointerReleaseEvent(30, 30, 0)));

    // Drawn: the panel's background, then the button pressed, then released.
    boost::intrusive_ptr<test::RecordingRenderer> renderer(new test::RecordingRenderer());
    SpriteGraphics graphics;
    // Draws one frame and returns its vertices; clearing the batches first keeps the previous
    // frame out of the result.
    const auto fills = [&] {
        graphics.Bind(renderer);
        renderer->batches.clear();
        layer.OnDraw(graphics);
        graphics.Unbind();
        return renderer->AllVertices();
    };
    layer.OnUpdate(Timestep{16});
    // Each filled rectangle takes four vertices: 0 to 3 are the panel's background and 4 is the
    // first of the button's fill. The release has already arrived, but the first update still
    // shows Down.
    EXPECT_EQ(fills().at(4).color, skin->pressedFillColor);
    layer.OnUpdate(Timestep{16});
    // The second update reaches Clicked and runs the callback; the third returns the button to Up,
    // and so to its normal fill.
    EXPECT_EQ(clicks, 1);
    layer.OnUpdate(Timestep{16});
    const auto vertices = fills();
    EXPECT_EQ(vertices.at(0).color, skin->panelColor);
    EXPECT_EQ(vertices.at(4).color, skin->fillColor);
}

} // namespace
} // namespace ui
} // namespace zo
