/*
 * Runs the car change as a state machine that goes from Leaving through Loading and Arriving to
 * Idle. Update returns each action once, on the frame the state changes, so the owner must act on
 * every result.
 */
#include "velmor/mainmenu/MainMenuCarSwap.h"

namespace velmor {
namespace mainmenu {

bool MainMenuCarSwap::Begin(int32_t career, bool back)
{
    if (m_State == Loading)
        return false;
    m_Career = career;
    m_Direction = back ? 1 : 2;
    m_State = Leaving;
    m_Time = 0.0f;
    return true;
}

MainMenuCarSwap::Action MainMenuCarSwap::Update(float milliseconds, bool loadFinished)
{
    m_Time += milliseconds;
    switch (m_State)
    {
    case Leaving:
        if (m_Time >= kSlideMilliseconds)
        {
            m_State = Loading;
            m_Time = 0.0f;
            return Action::StartLoad;
        }
        // Direction 2 after 200 ms: 0.5 squared times 16 is 4, so the offset is -4 m.
        m_Offset = Slide(m_Time / kSlideMilliseconds) * (m_Direction == 2 ? -1.0f : 1.0f);
        return Action::None;
    case Loading:
        if (!loadFinished)
            return Action::None;
        m_State = Arriving;
        m_Time = 0.0f;
        return Action::SwapCar;
    case Arriving:
        if (m_Time >= kSlideMilliseconds)
        {
            m_State = Idle;
            m_Time = 0.0f;
            // Any other career ends its slide without an arrival event.
            return (m_Career == 1 || m_Career == 2) ? Action::Arrived : Action::None;
        }
        // The fraction runs backwards, so the car slows into place: direction 2 after 100 ms gives
        // 0.75 squared times 16, or 9 m.
        m_Offset = Slide((kSlideMilliseconds - m_Time) / kSlideMilliseconds) * (m_Direction == 1 ? -1.0f : 1.0f);
        return Action::None;
    case Idle:
        m_Offset = 0.0f;
        return Action::None;
    }
    return Action::None;
}

} // namespace mainmenu
} // namespace velmor
