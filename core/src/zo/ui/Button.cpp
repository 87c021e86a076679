/*
 * Turns pointer events into requested states and lets the update carry the shown state after them.
 * OnEvent only records a request and the pointer being followed; OnUpdate moves the shown state
 * and fires the click. The click runs only on the step from Down to Clicked, so it fires once.
 */
#include "zo/ui/Button.h"

namespace zo {
namespace ui {

// The header's extern declaration gives this constant external linkage, which a namespace-level
// const would otherwise lack.
const char16_t _ClickEventName[] = u"ClickEvent";

namespace {

// The pointer event of that class, or null when the event is another kind.
template <class PointerEventType>
const PointerEventType* As(const Event& event)
{
    return event.GetId() == PointerEventType::kId ? dynamic_cast<const PointerEventType*>(&event) : nullptr;
}

} // namespace

bool Button::OnEvent(const Event& event)
{
    if (const auto* press = As<PointerPressEvent>(event))
    {
        if (!HitTest(press->GetX(), press->GetY()) || state != Up)
            return false; // the press goes on to later siblings
        SetState(Down);
        pointerId = press->GetPointer();
        return true;
    }
    if (const auto* move = As<PointerMoveEvent>(event); move && move->GetPointer() == pointerId)
    {
        SetState(HitTest(move->GetX(), move->GetY()) ? Down : DownOutside);
        return true;
    }
    if (const auto* release = As<PointerReleaseEvent>(event); release && release->GetPointer() == pointerId)
    {
        pointerId = -1;
        SetState(HitTest(release->GetX(), release->GetY()) ? Clicked : Up);
        return true;
    }
    if (const auto* cancel = As<PointerCancelEvent>(event); cancel && cancel->GetPointer() == pointerId)
    {
        SetState(Up);
        pointerId = -1;
        return false; // a cancel is never consumed
    }
    return false;
}

void Button::OnUpdate(const Timestep&)
{
    // Requests other than Clicked are shown at once. Clicked is reached in steps: if press and
    // release both arrive before an update, the shown state goes Up, Down, Clicked (with the
    // click), Up over three updates.
    if (pendingState != Clicked)
    {
        state = pendingState;
        return;
    }
    if (state == Clicked)
    {
        pendingState = Up;
        state = Up;
    }
    else if (state == Down)
    {
        OnClick();
        state = Clicked;
    }
    else
    {
        state = Down;
    }
}

void Button::OnClick()
{
    if (onClick)
    {
        onClick();
        return;
    }
    PostEvent(ClickEvent(name));
}

} // namespace ui
} // namespace zo
