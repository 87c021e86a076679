#pragma once
// A widget that turns a press and a release of one pointer over it into a click. The click
// fires from the update that follows the release (never from inside event delivery), after
// the pressed state has shown for at least one frame; it calls onClick when set, else posts a
// ClickEvent up through the button's ancestors.

#include "zo/Event.h"
#include "zo/ui/Widget.h"

#include <functional>
namespace zo {
namespace ui {

extern const char16_t _ClickEventName[];

// A click of a named button; delivered synchronously only (its copy is empty).
class ClickEvent : public BaseEvent<13, _ClickEventName>
{
public:
    explicit ClickEvent(const String& buttonName) : name(buttonName) {}

    String name;
};

class Button : public Widget
{
public:
    enum ButtonState : int32_t
    {
        Up = 0,
        Down = 1,        // pressed, the pointer over the button
        DownOutside = 2, // pressed, the pointer dragged off
        Clicked = 3,     // released over the button
    };

    explicit Button(const String& buttonName) : Widget(buttonName) {}

    // Pointer events of the pointer that pressed the button; a press only while it shows Up.
    bool OnEvent(const Event& event) override;
    // Moves the shown state towards the requested one; replaces the node update (a button's
    // animation and children are not updated).
    void OnUpdate(const Timestep& step) override;
    virtual void OnClick();
    // Records the requested state; the shown one follows in the update.
    virtual void SetState(ButtonState requested) { pendingState = requested; }

    ButtonState GetState() const { return state; }

    // Called by a click instead of the click event when set.
    std::function<void()> onClick;

protected:
    ButtonState state = Up;        // shown
    ButtonState pendingState = Up; // last requested
    int pointerId = -1;            // the pointer that pressed the button
};

} // namespace ui
} // namespace zo
