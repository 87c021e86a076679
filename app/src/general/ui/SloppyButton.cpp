/*
 * Turns pointer events into the button's three states. OnEvent sorts events by type, the press and
 * move handlers hit-test them and record the holding finger in pointerId, and state changes go
 * through SetState, which fires onPress and onRelease.
 */
#include "general/ui/SloppyButton.h"

#include "zo/Event.h"

namespace general {
namespace ui {

namespace {

template <class PointerEventType>
const PointerEventType* As(const zo::Event& event)
{
    return event.GetId() == PointerEventType::kId ? dynamic_cast<const PointerEventType*>(&event) : nullptr;
}

} // namespace

SloppyButton::~SloppyButton()
{
    onPress = nullptr;
    onRelease = nullptr;
    onPointer = nullptr;
}

void SloppyButton::SetState(SloppyButtonState state)
{
    // Each move inside a held button asks for Pressed again; this stops onPress from firing every
    // time.
    if (state == buttonState)
        return;
    if (state == Pressed && onPress)
        onPress();
    // Going from HeldOff to Released is silent, since onRelease already ran when the finger slid
    // off.
    if (state != Pressed && buttonState == Pressed && onRelease)
        onRelease();
    buttonState = state;
}

void SloppyButton::Point(int x, int y)
{
    if (onPointer)
        onPointer(x - bounds.x, y - bounds.y);
}

bool SloppyButton::OnEvent(const zo::Event& event)
{
    if (const auto* press = As<zo::PointerPressEvent>(event))
        return OnPointerPress(*press);
    if (const auto* move = As<zo::PointerMoveEvent>(event))
        return OnPointerMove(*move);
    const auto* release = As<zo::PointerReleaseEvent>(event);
    const auto* cancel = As<zo::PointerCancelEvent>(event);
    const int pointer = release ? release->GetPointer() : cancel ? cancel->GetPointer() : -1;
    // The type test is needed: for any other event pointer is -1, which equals the pointerId of an
    // idle button.
    if ((release || cancel) && pointer == pointerId)
    {
        pointerId = -1;
        SetState(Released);
    }
    return false;
}

bool SloppyButton::OnPointerPress(const zo::PointerPressEvent& event)
{
    // HeldOff also fails this test, so a second finger cannot take over a button that the first
    // still holds.
    if (!HitTest(event.GetX(), event.GetY()) || buttonState != Released)
        return false;
    pointerId = event.GetPointer();
    SetState(Pressed);
    Point(event.GetX(), event.GetY());
    return false;
}

bool SloppyButton::OnPointerMove(const zo::PointerMoveEvent& event)
{
    const bool inside = HitTest(event.GetX(), event.GetY());
    if (event.GetPointer() == pointerId)
    {
        if (inside)
        {
            SetState(Pressed);
            Point(event.GetX(), event.GetY());
        }
        else
        {
            SetState(HeldOff);
        }
    }
    // A finger that slides onto a released button presses it.
    if (inside && buttonState == Released)
    {
        pointerId = event.GetPointer();
        // A slide onto the button reports no position; onPointer first runs at the next move
        // inside.
        SetState(Pressed);
    }
    return false;
}

} // namespace ui
} // namespace general
