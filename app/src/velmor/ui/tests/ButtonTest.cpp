// Buttons that handle pointer events themselves: what counts as a click, the disabled look,
// the toggle's two halves and the lobby entry, on the sample layouts.

#include "ScreenTestSupport.h"

#include "velmor/ui/Button.h"

#include "zo/Event.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/MutableText.h"

#include <memory>

namespace {

using namespace screentest;

// The arrow box's left arrow, from a private copy of the sample layout, placed at
// (100, 100, 400, 60): the arrow spans x 100..156, y 100..160.
class ButtonTest : public ScreenTest
{
protected:
    // Duplicating keeps recolouring and dimming away from the layout that LayoutData shares. Each
    // call replaces box, so after a second call the fixture no longer holds the first copy, and a
    // button made earlier relies on the sub-layout it was given.
    std::shared_ptr<zo::layout::SubLayout> Arrow()
    {
        box = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_ARROW_BOX")->Duplicate();
        return box->GetSubLayout(u"BTN_LEFT");
    }
    // Clicks are counted through the fixture, so buttons made in the same test add to one counter.
    // The parent rectangle is set after creation and places the hit area: x 120, y 130 hits the
    // arrow, while x 300 lies inside the parent but outside the arrow.
    std::shared_ptr<Button> MakeButton()
    {
        auto button = Button::Create(Arrow(), u"ARROW_LEFT_B", [this] { ++clicks; }, zo::String());
        button->mParentLayoutRect = zo::BaseRectangle<float>{100, 100, 400, 60};
        return button;
    }

    std::shared_ptr<zo::layout::Layout> box;
    int clicks = 0;
};

struct Step
{
    int phase; // 1 press, 2 move, 3 release, 4 cancel
    int x, y;
};

// Returns whether the button consumed the event. Any phase other than 1 to 3 is sent as a cancel.
bool Send(Button& button, const Step& step)
{
    switch (step.phase)
    {
    case 1: return button.OnEvent(zo::PointerPressEvent(step.x, step.y, 1));
    case 2: return button.OnEvent(zo::PointerMoveEvent(step.x, step.y, 1));
    case 3: return button.OnEvent(zo::PointerReleaseEvent(step.x, step.y, 1));
    default: return button.OnEvent(zo::PointerCancelEvent(step.x, step.y, 1));
    }
}

TEST_F(ButtonTest, AClickIsAPressAndAReleaseInsideOutAndBackAllowed)
{
    // lastResult is the return value of the final step alone, and state is read once all steps
    // have been sent.
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int clicks;
        bool lastResult;
        int32_t state;
    };
    // The arrow ends at x 156, so 300 is outside and 130 inside. In "pressed outside, dragged in"
    // the press at 300 misses, and the later move and release at 130 therefore give no click. A
    // release ends in kReleased even without a click, so the state alone does not prove one; the
    // counter and the result do.
    const Case cases[] = {
        {"press and release inside", {{1, 120, 130}, {3, 125, 130}}, 1, true, Button::kReleased},
        {"dragged out, released outside", {{1, 120, 130}, {2, 300, 130}, {3, 300, 130}}, 0, false, Button::kReleased},
        {"out and back in", {{1, 120, 130}, {2, 300, 130}, {2, 130, 140}, {3, 130, 140}}, 1, true, Button::kReleased},
        {"pressed outside, dragged in", {{1, 300, 130}, {2, 130, 130}, {3, 130, 130}}, 0, false, Button::kReleased},
        {"cancelled", {{1, 120, 130}, {4, 120, 130}}, 0, false, Button::kCancelled},
        {"release without press", {{3, 120, 130}}, 0, false, Button::kReleased},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise carry over from the previous
        // case, as the state would without a new button.
        clicks = 0;
        const auto button = MakeButton();
        bool result = false;
        for (const Step& step : c.steps)
        {
            result = Send(*button, step);
            if (step.phase == 1)
            {
                EXPECT_FALSE(result) << "a press is never consumed";
            }
        }
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(result, c.lastResult);
        EXPECT_EQ(button->GetState(), c.state);
        EXPECT_FALSE(button->IsFillVisible()) << "back to the unpressed look";
    }
}

TEST_F(ButtonTest, PressedLookFollowsTheFingerAndOtherEventClassesAreIgnored)
{
    const auto button = MakeButton();
    // This is the entity named in Button::Create, read from the button's own copy, so its colour
    // follows the pressed look.
    const auto icon = button->GetSubLayout()->referencedLayout->GetColoredEntity(u"ARROW_LEFT_B");
    const zo::Color down = factory.mButtonDownColour;

    button->OnEvent(zo::PointerPressEvent(120, 130, 1));
    EXPECT_TRUE(button->IsFillVisible());
    EXPECT_EQ(icon->color.g, down.g);
    // The pointer is still down here: leaving the arrow drops the look, and the move back restores
    // it without a new press.
    button->OnEvent(zo::PointerMoveEvent(300, 130, 1));
    EXPECT_FALSE(button->IsFillVisible());
    EXPECT_EQ(icon->color.g, zo::Color::WHITE.g);
    button->OnEvent(zo::PointerMoveEvent(120, 130, 1));
    EXPECT_TRUE(button->IsFillVisible());

    // A swipe event shares no id with the pointer events, a dialog event neither: nothing.
    EXPECT_FALSE(button->OnEvent(DialogOpenedEvent()));
    // Still kDown, so the ignored event did not end the press in progress either.
    EXPECT_EQ(button->GetState(), Button::kDown);
}

TEST_F(ButtonTest, ADisabledButtonIsDimmedAndInert)
{
    const auto button = MakeButton();
    button->SetEnabled(false);
    for (const auto& entity : button->GetSubLayout()->referencedLayout->GetEntities())
        if (const auto* coloured = dynamic_cast<const zo::layout::AbstractColoredEntity*>(entity.get()))
        {
            EXPECT_EQ(coloured->color.a, Button::kDisabledAlpha);
        }
    // The same point clicks an enabled button, so position is not what makes this fail. The state
    // stays kIdle, whereas an enabled button goes to kReleased even on a stray release.
    EXPECT_FALSE(button->OnEvent(zo::PointerPressEvent(120, 130, 1)));
    EXPECT_FALSE(button->OnEvent(zo::PointerReleaseEvent(120, 130, 1)));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->GetState(), Button::kIdle);
}

TEST_F(ButtonTest, TwoButtonsOfOneTemplateRecolourApart)
{
    const auto first = MakeButton();
    const auto second = MakeButton();
    // Red is 255 in the first colour and 0 in the second. If both buttons referred to one layout,
    // the second call would overwrite the first and both would read 0.
    first->SetUpUIEntityColour(zo::Color(0xFFFF0000u));
    second->SetUpUIEntityColour(zo::Color(0xFF00FF00u));
    const auto shared = zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_ARROW_LEFT");
    EXPECT_EQ(first->GetSubLayout()->referencedLayout->GetColoredEntity(u"ARROW_LEFT_B")->color.r, 255);
    EXPECT_EQ(second->GetSubLayout()->referencedLayout->GetColoredEntity(u"ARROW_LEFT_B")->color.r, 0);
    EXPECT_EQ(shared->GetColoredEntity(u"ARROW_LEFT_B")->color.r, zo::Color(4292731882u).r)
        << "the shared layout keeps its colour";
}

TEST_F(ButtonTest, ToggleHalvesKeepTheirLookAndDeselectEachOther)
{
    ToggleButton toggle;
    toggle.OnEvent(zo::PointerPressEvent(10, 10, 1)); // no layout yet: nothing
    toggle.SetLayout(zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_TOGGLE")->Duplicate());
    toggle.SetParentLayoutRect({100, 300, 400, 60}); // left half x 100..298, right 302..500
    // Starting with the left half selected means the click on the right has to change both halves.
    toggle.SetLeftSelected(true);
    toggle.SetRightSelected(false);

    toggle.OnEvent(zo::PointerPressEvent(400, 320, 1));
    toggle.OnEvent(zo::PointerReleaseEvent(400, 320, 1));
    EXPECT_TRUE(toggle.mRight->IsSelected());
    EXPECT_TRUE(toggle.mRight->IsFillVisible()) << "a clicked half keeps its pressed look";
    // Being deselected by the other half also takes away the pressed look, which a click alone
    // would have left on.
    EXPECT_FALSE(toggle.mLeft->IsSelected());
    EXPECT_FALSE(toggle.mLeft->IsFillVisible());

    // The way back shows that the exclusion works in both directions.
    toggle.OnEvent(zo::PointerPressEvent(150, 320, 1));
    toggle.OnEvent(zo::PointerReleaseEvent(150, 320, 1));
    EXPECT_TRUE(toggle.mLeft->IsSelected());
    EXPECT_FALSE(toggle.mRight->IsSelected());
}

TEST_F(ButtonTest, ALobbyEntryIsHiddenAndInertUntilEnabled)
{
    auto text = std::make_shared<zo::layout::MutableText>();
    text->SetText(u"host one");
    int chosen = 0;
    // The test keeps its own pointer to the text, so it can watch the visibility that the entry
    // switches. The callback refers to the local counter, which is declared first and so outlives
    // the entry.
    const auto entry = MultiplayerButton::Create(Arrow(), text, zo::Color(0xFF2080FFu), [&] { ++chosen; },
                                                 zo::String());
    EXPECT_FALSE(text->visible);
    // The text set above is withheld, not erased: the same string comes back once the entry is
    // enabled.
    EXPECT_EQ(entry->GetText(), zo::String());
    entry->OnEvent(zo::PointerPressEvent(20, 20, 1));
    entry->OnEvent(zo::PointerReleaseEvent(20, 20, 1));
    EXPECT_EQ(chosen, 0);

    entry->SetEnabled(true);
    EXPECT_TRUE(text->visible);
    EXPECT_EQ(entry->GetText(), zo::String(u"host one"));
    // Placed at the screen's own rectangle: the arrow spans x 0..56.
    entry->OnEvent(zo::PointerPressEvent(20, 20, 1));
    // The same point did nothing while the entry was disabled. Now the release is consumed, runs
    // the callback once and leaves the entry selected.
    EXPECT_TRUE(entry->OnEvent(zo::PointerReleaseEvent(20, 20, 1)));
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(entry->IsSelected());
    // A click sets the selection, and the caller can clear it again without another click.
    entry->SetSelected(false);
    EXPECT_FALSE(entry->IsSelected());
}

} // namespace
