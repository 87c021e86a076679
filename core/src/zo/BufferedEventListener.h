#pragma once
// A queue in front of a listener: producers on any thread hand it events, the owner's frame
// delivers them with Flush. Only events that can be cloned survive the queue.

#include "zo/IEventListener.h"
#include "zo/ThreadLock.h"

#include "zo/KorvSTL.h"
#include <memory>

namespace zo {

class BufferedEventListener : public IEventListener
{
public:
    explicit BufferedEventListener(IEventListener& target) : m_Target(target) {}

    // Queues a copy; never consumes, so the sender always passes the event on.
    bool OnEvent(const Event& event) override;

    // Delivers until the queue is empty, events queued meanwhile included. The lock is not
    // held while the target runs, so the target may queue more.
    void Flush();

private:
    IEventListener& m_Target;
    korvstl::deque<std::shared_ptr<Event>> m_Events;
    ThreadLock m_Lock; // guards m_Events
};

} // namespace zo
