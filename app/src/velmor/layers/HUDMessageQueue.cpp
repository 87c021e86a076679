/*
 * Runs the fade cycle of the front message and decides which new messages may enter. Update moves
 * that message through its states and removes it at the end, which brings up the next one;
 * GetAlphaFactor derives the opacity from the same state and time.
 */
#include "velmor/layers/HUDMessageQueue.h"

#include "velmor/debug/Tweaks.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace layers {

namespace {

float TransitionTime()
{
    return debug::Tweaks::GetInstance()->HUDMessageTransitionTime;
}

} // namespace

float HUDMessage::GetAlphaFactor() const
{
    // With a transition of 0.5 s, 0.2 s into a state gives 0.4 while fading in and 0.6 while
    // fading out.
    const float r = m_stateTime / TransitionTime();
    switch (m_state)
    {
    case FadingIn: return std::clamp(r, 0.0f, 1.0f);
    case FadingOut: return r < 0.0f ? 1.0f : 1.0f - std::min(r, 1.0f);
    default: return 1.0f;
    }
}

void HUDMessageQueue::Update(const zo::Timestep& step)
{
    if (m_messages.empty())
        return;
    HUDMessage& active = m_messages.front();
    active.m_stateTime += float(step.m_Milliseconds) * 0.001f;
    const float transition = TransitionTime();
    if (active.m_state == HUDMessage::FadingIn && active.m_stateTime > transition)
    {
        active.m_state = HUDMessage::Holding;
        // Time past the limit is dropped, not carried into the next state.
        active.m_stateTime = 0.0f;
    }
    else if (active.m_state == HUDMessage::Holding && active.m_stateTime > active.m_displayTime)
    {
        active.m_state = HUDMessage::FadingOut;
        active.m_stateTime = 0.0f;
    }
    else if (active.m_state == HUDMessage::FadingOut && active.m_stateTime > transition)
    {
        active.m_finished = true;
    }
    // Erased last, because active refers to the front element.
    if (active.m_finished)
        m_messages.erase(m_messages.begin());
}

HUDMessage HUDMessageQueue::GetActiveMessage() const
{
    return m_messages.empty() ? HUDMessage() : m_messages.front();
}

void HUDMessageQueue::AddMessage(const HUDMessage& message, bool append)
{
    // Equal priority is accepted, and only the front message is compared, not those waiting.
    if (!m_messages.empty() && !m_messages.front().m_finished && m_messages.front().m_priority > message.m_priority)
        return;
    if (!append)
        m_messages.clear();
    m_messages.push_back(message);
}

} // namespace layers
} // namespace velmor
