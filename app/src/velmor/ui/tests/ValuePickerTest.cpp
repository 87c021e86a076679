// Arrow boxes, sliders and slider arrow boxes on the sample layouts: wrapping, swipes over the
// box, dimming, clamped drags, the 0.05 steps and the 1.5 s hold.

#include "ScreenTestSupport.h"

#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/Slider.h"

#include "zo/Event.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/MutableText.h"

#include <memory>

#include <cmath>
#include <string>

namespace {

using namespace screentest;

// A press and a release of pointer 1 at the same spot. The target comes in as a function, so arrow
// boxes and slider arrow boxes can share this.
void Click(const std::function<void(const zo::Event&)>& send, int x, int y)
{
    send(zo::PointerPressEvent(x, y, 1));
    send(zo::PointerReleaseEvent(x, y, 1));
}

// The box at (100, 100, 400, 60): left arrow x 100..156, right arrow 444..500, swipe area
// 160..440.
class ArrowBoxTest : public ScreenTest
{
protected:
    std::shared_ptr<ArrowBox> MakeBox(std::initializer_list<const char16_t*> keys)
    {
        auto sub =
            std::make_shared<zo::layout::SubLayout>(zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_ARROW_BOX"));
        // Each call appends "key:index ", so comparing one string checks the number, order and
        // arguments of all calls.
        auto box = ArrowBox::Create(sub, zo::Color::WHITE, {100, 100, 400, 60}, [this](const zo::String& key, int index) {
            changes += zo::StringToStdString(key) + ":" + std::to_string(index) + " ";
        });
        for (const char16_t* key : keys)
            box->AddItem(ArrowBoxItem(key, key));
        // Kept so that the tests can read the caption and colours the box writes into its layout.
        layout = sub->referencedLayout;
        return box;
    }
    std::string Caption() const
    {
        return zo::StringToStdString(layout->GetEntityRef<zo::layout::MutableText>(u"TEXT_LEFT_RIGHT")->GetText());
    }

    std::shared_ptr<zo::layout::Layout> layout;
    std::string changes;
};

TEST_F(ArrowBoxTest, ArrowsWrapAtBothEndsAndCallBackWithKeyAndIndex)
{
    const auto box = MakeBox({u"a", u"b", u"c"});
    auto send = [&](const zo::Event& e) { box->OnEvent(e); };
    EXPECT_EQ(Caption(), "a");
    // Setting an item from code calls back too, which is why the expected text begins with c:2.
    // Adding the three items left no entry, although the first of them is already shown.
    box->SetCurrentItem(2);
    // x 470 lies in the right arrow (444..500) and y 130 in the box (100..160). Index 2 is the
    // last of three, so the step wraps to 0.
    Click(send, 470, 130); // right from the last
    EXPECT_EQ(box->GetCurrentIndex(), 0);
    Click(send, 120, 130); // left from the first
    EXPECT_EQ(box->GetCurrentIndex(), 2);
    EXPECT_EQ(Caption(), "c");
    EXPECT_EQ(changes, "c:2 a:0 c:2 ");

    // Three items make 0..2 the valid indices, so 3 and -1 are the nearest ones outside. The
    // lookup below is case-sensitive: "B" does not find "b".
    changes.clear();
    box->SetCurrentItem(3);
    box->SetCurrentItem(-1);
    EXPECT_EQ(changes, "") << "indices out of range are ignored";
    EXPECT_EQ(box->FindItem(u"b"), 1);
    EXPECT_EQ(box->FindItem(u"B"), -1);
}

TEST_F(ArrowBoxTest, SwipesStepOnlyWhenTheyStartOverTheBox)
{
    const auto box = MakeBox({u"a", u"b", u"c"});
    // The box starts at index 0, so one step back wraps to 2, and the swipe left below wraps
    // forward to 0 again.
    box->OnEvent(SwipeRightStartedEvent(1, 300.0f, 130.0f));
    EXPECT_EQ(box->GetCurrentIndex(), 2) << "a swipe right steps backwards";
    box->OnEvent(SwipeLeftStartedEvent(1, 300.0f, 130.0f));
    EXPECT_EQ(box->GetCurrentIndex(), 0);
    // y 400 is below the box, which ends at 160. The finished event after it is inside the swipe
    // area but must not step, or one stroke would count twice.
    box->OnEvent(SwipeLeftStartedEvent(1, 300.0f, 400.0f));
    box->OnEvent(SwipeRightFinishedEvent(1, 300.0f, 130.0f));
    EXPECT_EQ(box->GetCurrentIndex(), 0) << "outside the box, or finished: nothing";
}

TEST_F(ArrowBoxTest, ASingleItemIsDimmedWithBothArrowsDisabled)
{
    const auto box = MakeBox({u"only"});
    EXPECT_FALSE(box->GetLeftButton()->IsEnabled());
    EXPECT_FALSE(box->GetRightButton()->IsEnabled());
    // The background is dimmed further than the caption: alpha 76 against 127, where 255 is
    // opaque.
    EXPECT_EQ(layout->GetColoredEntity(u"BOX_BG")->color.a, 76);
    EXPECT_EQ(layout->GetColoredEntity(u"TEXT_LEFT_RIGHT")->color.a, 127);
    auto send = [&](const zo::Event& e) { box->OnEvent(e); };
    // With one item a wrapping step would land on the same item. The empty record shows that the
    // disabled arrow does not even call back.
    Click(send, 470, 130);
    EXPECT_EQ(changes, "");

    // A second item gives the arrows somewhere to go, so AddItem has to lift the dimming itself.
    // No other call comes between.
    box->AddItem(ArrowBoxItem(u"two", u"two"));
    EXPECT_TRUE(box->GetRightButton()->IsEnabled());
    EXPECT_EQ(layout->GetColoredEntity(u"TEXT_LEFT_RIGHT")->color.a, 255);
    // An emptied box answers with an empty key instead of the last item's.
    box->ClearItems();
    EXPECT_EQ(box->GetCurrentItem(), zo::String());
}

// A knob 20 wide on a track from x 100 to 500, its touch band y 200..240.
class SliderTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Knob and helper start on the same rectangle but are separate objects, so a test can tell
        // whether the helper was moved along with the knob.
        for (auto* entity : {&knob, &helper})
        {
            *entity = std::make_shared<zo::layout::FillRect>();
            (*entity)->vertices = {zo::layout::Vertex{100, 200}, zo::layout::Vertex{120, 240}};
        }
        slider.SetSliderButtonEntity(knob);
        slider.SetHelperRectEntity(helper);
        slider.SetSliderType(Slider::Horizontal);
        slider.SetExtents(100, 500);
    }
    // Starts at 100 and is expected at 100 + position * 400, to within a pixel: 300 at 0.5 and 500
    // at 1.0.
    float KnobX() const { return knob->GetVertexX(0, 0, 1136); }

    std::shared_ptr<zo::layout::FillRect> knob, helper;
    Slider slider;
};

TEST_F(SliderTest, DragsStayWithinTheTrackAndPressesOutsideTheBandDoNothing)
{
    // x 300 is on the track, but y 300 is outside the band 200..240, so the press must not start a
    // drag.
    slider.OnEvent(zo::PointerPressEvent(300, 300, 1));
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(slider.GetNormalisedPosition(), 0.0f);

    // The press alone sets the value, with no move needed: (300 - 100) / (500 - 100) = 0.5.
    slider.OnEvent(zo::PointerPressEvent(300, 220, 1)); // on the track, in the band
    EXPECT_FLOAT_EQ(slider.GetNormalisedPosition(), 0.5f);
    EXPECT_NEAR(KnobX(), 300.0f, 1.0f);
    // 900 is 400 past the end of the track; unclamped it would give a position of 2.0.
    slider.OnEvent(zo::PointerMoveEvent(900, 220, 1));
    slider.OnEvent(zo::PointerReleaseEvent(900, 220, 1));
    EXPECT_EQ(slider.GetNormalisedPosition(), 1.0f);
    EXPECT_NEAR(KnobX(), 500.0f, 1.0f);
    EXPECT_NEAR(helper->GetVertexX(0, 0, 1136), 500.0f, 1.0f) << "the touch area moves with the knob";
    slider.OnEvent(zo::PointerMoveEvent(200, 220, 1));
    EXPECT_EQ(slider.GetNormalisedPosition(), 1.0f) << "released: moves do nothing";
}

// With both extents at 300 the track has length 0, and a pointer position would have to be divided
// by that. The position set from code must therefore survive a whole press, move and release, with
// the knob resting at 300.
TEST_F(SliderTest, EqualExtentsTakeNoDrag)
{
    slider.SetExtents(300, 300);
    slider.SetNormalisedPosition(0.25f);
    slider.OnEvent(zo::PointerPressEvent(300, 220, 1));
    slider.OnEvent(zo::PointerMoveEvent(320, 220, 1));
    slider.OnEvent(zo::PointerReleaseEvent(320, 220, 1));
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(slider.GetNormalisedPosition(), 0.25f);
    EXPECT_NEAR(KnobX(), 300.0f, 1.0f);
}

// The box at (100, 400, 400, 60): minus x 100..156, plus 444..500, bar x 164..436, y 408..452.
class SliderArrowBoxTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        box.SetLayout(zo::layout::LayoutData::GetInstance()->GetLayout(u"UI_SLIDER_ARROW_BOX")->Duplicate());
        box.SetParentLayoutRect({100, 400, 400, 60});
        box.mOnChanged = [this](float v) { calls.push_back(v); };
    }
    // Runs whole frames of 16 ms, so the time is rounded up: 200 becomes 13 frames or 208 ms, and
    // 1400 becomes 88 frames or 1408 ms.
    void Frames(int milliseconds)
    {
        zo::Timestep step;
        step.m_Milliseconds = 16;
        for (int done = 0; done < milliseconds; done += 16)
            box.OnUpdate(step);
    }
    void Send(const zo::Event& e) { box.OnEvent(e); }

    SliderArrowBox box;
    std::vector<float> calls;
};

TEST_F(SliderArrowBoxTest, PlusStepsAndClampsAtTheEnd)
{
    // Set with false, the starting value does not reach the callback; the count of one call
    // further down depends on that.
    box.SetNormalisedSliderPosition(0.98f, false);
    Frames(200);
    auto send = [&](const zo::Event& e) { Send(e); };
    // 0.98 + 0.05 would be 1.03, so the step is cut to 1.0. The second click finds the value
    // already there and must stay silent.
    Click(send, 470, 430);
    EXPECT_EQ(box.GetNormalisedSliderPosition(), 1.0f);
    Frames(200);
    Click(send, 470, 430);
    ASSERT_EQ(calls.size(), 1u) << "an unchanged value calls nobody";
    EXPECT_EQ(calls[0], 1.0f);
    // A full step down from the clamped end: 1.0 - 0.05, not back to 0.98.
    Click(send, 120, 430);
    EXPECT_NEAR(box.GetNormalisedSliderPosition(), 0.95f, 1e-6f);
}

TEST_F(SliderArrowBoxTest, HoldingMinusForOneAndAHalfSecondsEmpties)
{
    box.SetNormalisedSliderPosition(0.6f, false);
    Frames(200);
    Send(zo::PointerPressEvent(120, 430, 1));
    // 1408 ms is still short of the 1.5 s hold, and the press by itself has not stepped the value
    // either.
    Frames(1400);
    EXPECT_EQ(box.GetNormalisedSliderPosition(), 0.6f);
    // Brings the hold to 1616 ms, past the limit, and the value drops from 0.6 to 0 at once. The
    // pointer is never released, so the further second below checks that the hold does not fire
    // again.
    Frames(200);
    EXPECT_EQ(box.GetNormalisedSliderPosition(), 0.0f);
    Frames(1000);
    EXPECT_EQ(calls.size(), 1u) << "once per hold";
}

TEST_F(SliderArrowBoxTest, TheBarTakesTheReleaseNotThePress)
{
    Send(zo::PointerPressEvent(232, 430, 1));
    EXPECT_EQ(box.GetNormalisedSliderPosition(), 0.0f);
    // The bar runs from x 164 to 436, so the release gives (232 - 164) / 272 = 0.25.
    Send(zo::PointerReleaseEvent(232, 430, 1));
    EXPECT_NEAR(box.GetNormalisedSliderPosition(), 0.25f, 1e-6f);

    // Were the box still enabled, x 300 would give (300 - 164) / 272 = 0.5, so an unchanged 0.25
    // shows the click was refused.
    box.SetEnabled(false);
    Send(zo::PointerPressEvent(300, 430, 1));
    Send(zo::PointerReleaseEvent(300, 430, 1));
    EXPECT_NEAR(box.GetNormalisedSliderPosition(), 0.25f, 1e-6f);
}

} // namespace
