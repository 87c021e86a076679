#pragma once
// Two value pickers of the front end:
//  - Slider: a knob dragged along a horizontal or vertical track, giving 0 to 1 (the paint
//    picker's hue, saturation and value); the owner reads GetNormalisedPosition.
//  - SliderArrowBox: a bar filling to 0 to 1 with a minus and a plus button (the volumes);
//    a tap steps 0.05, holding a button 1.5 s jumps to its end, the bar can be dragged.
// Plain classes held by their screen; they never consume an event. Main thread only.

#include "velmor/ui/Interpolator.h"
#include "zo/Forward.h"

#include "zo/BaseRectangle.h"
#include "zo/Color.h"

#include <functional>
#include <memory>

#include <cstdint>

namespace zo {
namespace layout {
class Entity;
class Layout;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace ui {

class Button;

class Slider
{
public:
    enum SliderType : int32_t
    {
        Horizontal = 1,
        Vertical = 2,
    };

    Slider() = default;

    // Weak: the layouts they come from must outlive the slider.
    void SetSliderButtonEntity(const std::shared_ptr<zo::layout::Entity>& entity) { mKnob = entity; }
    void SetHelperRectEntity(const std::shared_ptr<zo::layout::Entity>& entity) { mHelperRect = entity; }
    void SetSliderType(int32_t type) { mSliderType = type; }
    void SetExtents(float start, float end);
    // Not clamped.
    void SetNormalisedPosition(float position);
    float GetNormalisedPosition() const { return mNormalisedPosition; }
    bool IsDragging() const { return mDragging; }
    // Puts the knob's first vertex on the position along the extents.
    void UpdatePosition();
    void OnEvent(const zo::Event& event);

private:
    bool TakesTouch(float x, float y) const;
    void MoveTo(float x, float y);

    std::weak_ptr<zo::layout::Entity> mKnob;
    std::weak_ptr<zo::layout::Entity> mHelperRect; // the touch area; moves with the knob
    int32_t mSliderType = 0;
    float mExtentStart = 0.0f; // screen pixels along the slider's axis
    float mExtentEnd = 0.0f;
    float mNormalisedPosition = 0.0f;
    bool mDragging = false;
};

class SliderArrowBox
{
public:
    // A tap on minus or plus.
    static constexpr float kStep = 0.05f;
    // Seconds a button is held before the value jumps to its end.
    static constexpr float kHoldTime = 1.5f;

    SliderArrowBox();

    // Needs "BTN_MINUS" and "BTN_PLUS"; "BAR_FILL" may be absent.
    void SetLayout(const std::shared_ptr<zo::layout::Layout>& layout);
    void SetParentLayoutRect(const zo::BaseRectangle<float>& rect);
    void SetUpUIEntityColour(const zo::Color& colour);
    // Clamped to 0..1; glides there in 100 ms; calls back when notify is set and it changed.
    void SetNormalisedSliderPosition(float value, bool notify);
    // The setting (the glide's target) and the value the bar shows now.
    float GetNormalisedSliderPosition() const { return mValue.mTarget; }
    float GetDisplayedValue() const { return mValue.GetValue(); }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    void OnEvent(const zo::Event& event);
    void OnUpdate(const zo::Timestep& step);

    const std::shared_ptr<Button>& GetMinusButton() const { return mMinusButton; }
    const std::shared_ptr<Button>& GetPlusButton() const { return mPlusButton; }

    std::function<void(float)> mOnChanged; // set by the owning screen

private:
    void Step(float delta);
    void RedrawBar();
    bool OnBar(float x, float y) const;
    // Counts a held button down; at the end jumps once to the value.
    void CountHold(const Button& button, float& holdTime, float seconds, float endValue);

    std::shared_ptr<zo::layout::Layout> mLayout;
    std::shared_ptr<Button> mMinusButton;
    std::shared_ptr<Button> mPlusButton;
    float mMinusHoldTime = kHoldTime; // seconds left while held
    float mPlusHoldTime = kHoldTime;
    zo::BaseRectangle<float> mBarRect; // "BAR_FILL" on screen
    zo::BaseRectangle<float> mParentLayoutRect;
    Interpolator<float> mValue;
    std::shared_ptr<zo::layout::SubLayout> mBar;
    bool mDragging = false;
    bool mEnabled = true;
};

} // namespace ui
} // namespace velmor
