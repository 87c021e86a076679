#pragma once
// An on-screen control that is held rather than tapped (accelerate, brake, handbrake, the
// rear camera). It is pressed by a finger that goes down on it or slides onto it, reports
// when the holding finger slides off and back, and never consumes a pointer event, so one
// finger can slide from one control to the next and several fingers can hold several
// controls. Main thread only.

#include "zo/ui/Widget.h"

#include <cstdint>
#include <functional>

namespace general {
namespace ui {

class SloppyButton : public zo::ui::Widget
{
public:
    enum SloppyButtonState : int32_t
    {
        Released = 0,
        Pressed = 1,
        HeldOff = 2, // the finger that pressed it is still down but no longer over it
    };

    explicit SloppyButton(const zo::String& name) : zo::ui::Widget(name) {}
    ~SloppyButton() override;

    // onPress on entering Pressed; onRelease on leaving Pressed (to Released or HeldOff).
    virtual void SetState(SloppyButtonState state);
    // Always false: every pointer event goes on to the widgets and layers below.
    bool OnEvent(const zo::Event& event) override;
    bool OnPointerPress(const zo::PointerPressEvent& event);
    bool OnPointerMove(const zo::PointerMoveEvent& event);

    SloppyButtonState GetState() const { return buttonState; }
    int GetPointerId() const { return pointerId; }
    // The button no longer follows its pointer (a reset while the finger is still down).
    void ForgetPointer() { pointerId = -1; }

    std::function<void()> onPress;
    std::function<void()> onRelease;
    // The holding pointer's position relative to the widget, while it presses or moves over it.
    std::function<void(int, int)> onPointer;

private:
    void Point(int x, int y);

    SloppyButtonState buttonState = Released;
    int pointerId = -1; // the pointer that holds the button
};

} // namespace ui
} // namespace general
