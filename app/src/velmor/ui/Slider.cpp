/*
 * Turns pointer events into values from 0 to 1 for two controls. Slider maps a coordinate between
 * two extents to a position and shifts its knob and touch area to match. SliderArrowBox keeps a
 * target value that its bar glides towards; button taps, bar drags and long holds all go through
 * SetNormalisedSliderPosition, which clamps, notifies and redraws. Its OnUpdate must run each
 * frame, since both the glide and the hold countdown advance there.
 */
#include "velmor/ui/Slider.h"

#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/ScreenContext.h"

#include "zo/Event.h"
#include "zo/Timer.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

#include <memory>

#include <algorithm>

namespace velmor {
namespace ui {

namespace {

// A pointer event's id (1 press, 2 move, 3 release, 4 cancel) and position; 0 for others.
int PointerPhase(const zo::Event& event, float& x, float& y)
{
    // Shared by the four pointer types, which are read through the same GetX and GetY. For other
    // events x and y stay untouched.
    auto read = [&](const auto* pointer, int phase) {
        x = float(pointer->GetX());
        y = float(pointer->GetY());
        return phase;
    };
    if (const auto* e = dynamic_cast<const zo::PointerPressEvent*>(&event))
        return read(e, 1);
    if (const auto* e = dynamic_cast<const zo::PointerMoveEvent*>(&event))
        return read(e, 2);
    if (const auto* e = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
        return read(e, 3);
    if (const auto* e = dynamic_cast<const zo::PointerCancelEvent*>(&event))
        return read(e, 4);
    return 0;
}

} // namespace

// Slider.

void Slider::SetExtents(float start, float end)
{
    mExtentStart = start;
    mExtentEnd = end;
    UpdatePosition();
}

void Slider::SetNormalisedPosition(float position)
{
    mNormalisedPosition = position;
    UpdatePosition();
}

// Works out the knob's offset as a fraction of the screen. With extents 200 to 600 and position
// 0.25 the target is 300; if the knob rests at 250 on a screen 1000 wide, the offset is 0.05.
// Without a live knob that has vertices nothing moves, though the position itself is kept.
void Slider::UpdatePosition()
{
    const auto knob = mKnob.lock();
    if (!knob || !knob->HasVertices(1))
        return;
    // Cleared first so that the vertex read below is the resting place; with the last offset still
    // in it, the new one would be measured from the wrong base.
    knob->SetAnchorOffset(0.0f, 0.0f);
    int width = 0, height = 0;
    ScreenContext::GetScreenSize(width, height);
    const float target = mExtentStart + mNormalisedPosition * (mExtentEnd - mExtentStart);
    const auto helper = mHelperRect.lock();
    if (mSliderType == Horizontal)
    {
        const float base = float(int(knob->GetVertexX(0, 0.0f, float(width))));
        const float offset = (target - base) / float(width);
        knob->SetAnchorOffset(offset, 0.0f);
        if (helper)
            helper->SetAnchorOffset(offset, 0.0f);
    }
    else if (mSliderType == Vertical)
    {
        const float base = float(int(knob->GetVertexY(0, 0.0f, float(height))));
        const float offset = (target - base) / float(height);
        knob->SetAnchorOffset(0.0f, offset);
        if (helper)
            helper->SetAnchorOffset(0.0f, offset);
    }
}

bool Slider::TakesTouch(float x, float y) const
{
    const auto helper = mHelperRect.lock();
    if (!helper)
        return false;
    // Equal extents leave nothing to drag along (and the position would divide by zero).
    if (mExtentEnd == mExtentStart || (mSliderType != Horizontal && mSliderType != Vertical))
        return false;
    int width = 0, height = 0;
    ScreenContext::GetScreenSize(width, height);
    const float w = float(width), h = float(height);
    if (helper->ContainsPoint(0.0f, 0.0f, w, h, x, y))
        return true;
    if (!helper->HasVertices(1))
        return false;
    // The extents may run backwards, as when a vertical slider has its start at the bottom, so
    // they are sorted for the range test.
    const float lo = std::min(mExtentStart, mExtentEnd);
    const float hi = std::max(mExtentStart, mExtentEnd);
    const zo::BaseRectangle<float> area = helper->GetRect(0.0f, 0.0f, w, h);
    // A touch beside the knob counts too, anywhere between the extents and within the touch area's
    // thickness measured from its first vertex. The press then brings the knob to the finger.
    if (mSliderType == Horizontal)
    {
        const float top = float(int(helper->GetVertexY(0, 0.0f, h)));
        return x >= lo && x <= hi && y >= top && y <= top + area.height;
    }
    const float left = float(int(helper->GetVertexX(0, 0.0f, w)));
    return y >= lo && y <= hi && x >= left && x <= left + area.width;
}

void Slider::MoveTo(float x, float y)
{
    // SetExtents can make the extents equal during a drag, after TakesTouch has passed, so the
    // division is guarded here as well.
    if (mExtentEnd == mExtentStart)
        return;
    const float coordinate = mSliderType == Vertical ? y : x;
    // Reversed extents need no special case: from 600 to 200, a touch at 500 gives -100 / -400 =
    // 0.25. The clamp holds the knob at the end when the finger runs past it.
    mNormalisedPosition = std::clamp((coordinate - mExtentStart) / (mExtentEnd - mExtentStart), 0.0f, 1.0f);
    UpdatePosition();
}

void Slider::OnEvent(const zo::Event& event)
{
    float x = 0.0f, y = 0.0f;
    switch (PointerPhase(event, x, y))
    {
    case 1:
        if (TakesTouch(x, y))
        {
            mDragging = true;
            MoveTo(x, y);
        }
        break;
    case 2:
        if (mDragging)
            MoveTo(x, y);
        break;
    case 3:
        if (mDragging)
        {
            mDragging = false;
            MoveTo(x, y);
        }
        break;
    // A cancel ends the drag and leaves the position of the last move.
    case 4: mDragging = false; break;
    default: break;
    }
}

// Slider arrow box.

SliderArrowBox::SliderArrowBox()
    : mMinusButton(std::make_shared<Button>()), mPlusButton(std::make_shared<Button>()),
      mParentLayoutRect(ScreenContext::GetScreenRect())
{
}

// Call this before SetParentLayoutRect, which does nothing without a layout. A null layout makes
// OnEvent ignore input from then on.
void SliderArrowBox::SetLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    mLayout = layout;
    if (!layout)
        return;
    const std::pair<const char16_t*, const char16_t*> parts[] = {{u"BTN_MINUS", u"MINUS"}, {u"BTN_PLUS", u"PLUS"}};
    Button* buttons[] = {mMinusButton.get(), mPlusButton.get()};
    for (int i = 0; i < 2; ++i)
    {
        buttons[i]->SetSubLayout(layout->GetSubLayout(zo::String(parts[i].first)));
        buttons[i]->SetupDefaultEntities();
        buttons[i]->SetDownEntity(zo::String(parts[i].second));
        buttons[i]->SetSelected(false);
    }
    mBar = layout->GetSubLayout(u"BAR_FILL");
    RedrawBar();
}

void SliderArrowBox::SetParentLayoutRect(const zo::BaseRectangle<float>& rect)
{
    if (!mMinusButton || !mPlusButton || !mLayout)
        return;
    mMinusButton->mParentLayoutRect = rect;
    mPlusButton->mParentLayoutRect = rect;
    // Kept for OnBar and the drag, which compare touches with it; it has to be refreshed whenever
    // the parent rectangle changes.
    mBarRect = mLayout->GetEntityRect(u"BAR_FILL", rect.x, rect.y, rect.width, rect.height);
    mParentLayoutRect = rect;
}

void SliderArrowBox::SetUpUIEntityColour(const zo::Color& colour)
{
    mMinusButton->SetUpUIEntityColour(colour);
    mPlusButton->SetUpUIEntityColour(colour);
}

void SliderArrowBox::SetNormalisedSliderPosition(float value, bool notify)
{
    const float v = std::clamp(value, 0.0f, 1.0f);
    // Compared with the target, not the value shown, so repeating a request during the glide
    // neither restarts it nor calls back again. The callback gets the final value at once, ahead
    // of the bar.
    if (v != mValue.mTarget)
    {
        mValue.SetTargetValue(v, 100, InterpolationType::SmoothStep);
        if (notify && mOnChanged)
            mOnChanged(v);
    }
    RedrawBar();
}

void SliderArrowBox::RedrawBar()
{
    if (mBar)
        LayoutLayer::UpdateSubLayoutBar(mBar, mValue.GetValue(), mParentLayoutRect);
}

void SliderArrowBox::Step(float delta)
{
    // Counts from the value the bar shows at this moment: 0.50 goes to 0.55, and 0.98 is held at
    // 1.
    SetNormalisedSliderPosition(std::clamp(mValue.GetValue() + delta, 0.0f, 1.0f), true);
    PlayUISound(sound::SoundLoader::GetUISoundToggle());
    RedrawBar();
}

bool SliderArrowBox::OnBar(float x, float y) const
{
    const float dx = x - mBarRect.x, dy = y - mBarRect.y;
    // The far edges are excluded, so a bar of zero width takes no touch and the divisions by its
    // width in OnEvent are not reached.
    return dx >= 0.0f && dx < mBarRect.width && dy >= 0.0f && dy < mBarRect.height;
}

void SliderArrowBox::OnEvent(const zo::Event& event)
{
    if (!mEnabled)
    {
        // Drops a running drag, so that enabling the box again does not resume it.
        mDragging = false;
        return;
    }
    if (!mLayout)
        return;
    // The buttons come first; an event that one of them answers does not reach the bar.
    if (mMinusButton->OnEvent(event))
        return Step(-kStep);
    if (mPlusButton->OnEvent(event))
        return Step(kStep);
    float x = 0.0f, y = 0.0f;
    switch (PointerPhase(event, x, y))
    {
    case 1:
        if (OnBar(x, y))
            mDragging = true; // the value changes only when the finger moves or lifts
        break;
    case 2:
        // Off the bar the value stands still but the drag goes on, and returning to the bar picks
        // it up again. On a bar at x 100 that is 200 wide, x 150 gives 0.25.
        if (mDragging && OnBar(x, y))
            SetNormalisedSliderPosition((x - mBarRect.x) / mBarRect.width, true);
        break;
    case 3:
        if (mDragging)
        {
            if (OnBar(x, y))
                SetNormalisedSliderPosition((x - mBarRect.x) / mBarRect.width, true);
            PlayUISound(sound::SoundLoader::GetUISoundToggle());
            mDragging = false;
        }
        break;
    case 4: mDragging = false; break;
    default: break;
    }
}

// The visible fill stands for the button being held. The time left goes below zero once and stays
// there until the fill disappears, which sets it back to 1.5 s, so one hold makes one jump. With
// 0.010 s left, a 16 ms frame reaches -0.006 and jumps; in the next frame wasRunning is false.
void SliderArrowBox::CountHold(const Button& button, float& holdTime, float seconds, float endValue)
{
    if (!button.IsFillVisible())
    {
        holdTime = kHoldTime;
        return;
    }
    const bool wasRunning = holdTime >= 0.0f;
    holdTime -= seconds;
    if (wasRunning && holdTime < 0.0f)
        SetNormalisedSliderPosition(endValue, true);
}

void SliderArrowBox::OnUpdate(const zo::Timestep& step)
{
    // Time is added before the redraw so that the bar shows this frame's value.
    mValue.AddTime(step.m_Milliseconds);
    RedrawBar();
    const float seconds = float(step.m_Milliseconds) / 1000.0f;
    CountHold(*mMinusButton, mMinusHoldTime, seconds, 0.0f);
    CountHold(*mPlusButton, mPlusHoldTime, seconds, 1.0f);
}

} // namespace ui
} // namespace velmor
