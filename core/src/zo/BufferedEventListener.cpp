/*
 * Clones each incoming event into a locked queue on the sender's side; Flush then hands the copies
 * to the target one at a time, oldest first.
 */
#include "zo/BufferedEventListener.h"

#include "zo/Event.h"

namespace zo {

bool BufferedEventListener::OnEvent(const Event& event)
{
    std::shared_ptr<Event> copy = event.Clone();
    ThreadLockGuard guard(m_Lock);
    m_Events.push_back(std::move(copy));
    return false;
}

void BufferedEventListener::Flush()
{
    for (;;)
    {
        std::shared_ptr<Event> event;
        {
            ThreadLockGuard guard(m_Lock);
            if (m_Events.empty())
                return;
            // Popped before delivery, so a nested Flush continues with the next event.
            event = std::move(m_Events.front());
            m_Events.pop_front();
        }
        // An event class without a copy cannot be delivered late.
        if (event)
            m_Target.OnEvent(*event);
    }
}

} // namespace zo
