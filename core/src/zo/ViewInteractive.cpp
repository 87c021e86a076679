/*
 * Turns raw pointer records into pointer events for one listener, all through slot 0. Bit 0 of
 * m_PointerFlags pairs the events: a press sets it, a move is reported only while it is set, and a
 * release or clearInput clears it. Positions are stored untransformed; the orientation is applied
 * just before an event is sent.
 */
#include "zo/ViewInteractive.h"

#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/Orientation.h"

namespace zo {

void ViewInteractive::StorePosition(const Korvmt_Event& record)
{
    // For x = 300 and y = 200 PackPosition gives 300 * 65536 + 200 = 19661000; the shift returns
    // 300, the mask 200.
    m_PointerX[0] = static_cast<int32_t>(record.Position >> 16);
    m_PointerY[0] = static_cast<int32_t>(record.Position & 0xFFFF);
}

void ViewInteractive::TransformSlot0(int& x, int& y) const
{
    x = m_PointerX[0];
    y = m_PointerY[0];
    if (m_Orientation)
        m_Orientation->Transform(x, y);
}

bool ViewInteractive::touchesEvent(const Korvmt_Event& record)
{
    switch (record.Type)
    {
    case Korvmt_Event::kClearInput:
    case Korvmt_Event::kClearInputAlt:
        clearInput();
        return false;
    case Korvmt_Event::kPointerDown:
    {
        StorePosition(record);
        int x, y;
        TransformSlot0(x, y);
        m_PointerFlags |= 1;
        if (m_Listener)
            m_Listener->OnEvent(PointerPressEvent(x, y, 0));
        return true;
    }
    case Korvmt_Event::kPointerUp:
    {
        StorePosition(record);
        int x, y;
        TransformSlot0(x, y);
        // If clearInput has already cancelled the press, the late up record sends no second end
        // event but still counts as handled.
        if (m_PointerFlags & 1)
        {
            m_PointerFlags &= ~1;
            if (m_Listener)
                m_Listener->OnEvent(PointerReleaseEvent(x, y, 0));
        }
        return true;
    }
    case Korvmt_Event::kPointerMove:
    {
        StorePosition(record);
        if (m_PointerFlags & 1)
        {
            int x, y;
            TransformSlot0(x, y);
            if (m_Listener)
                m_Listener->OnEvent(PointerMoveEvent(x, y, 0));
        }
        return true;
    }
    default:
        return false;
    }
}

void ViewInteractive::clearInput()
{
    const int32_t pressed = m_PointerFlags;
    // Cleared before the listener runs, so a nested clearInput from OnEvent cancels nothing twice.
    m_PointerFlags = 0;
    // Only the first five slots can ever be pressed on a touch screen of this kind.
    for (int i = 0; i < 5; ++i)
    {
        if ((pressed & (1 << i)) && m_Listener)
            m_Listener->OnEvent(PointerCancelEvent(m_PointerX[i], m_PointerY[i], i));
    }
}

} // namespace zo
