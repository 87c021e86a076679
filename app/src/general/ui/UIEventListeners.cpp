/*
 * Keeps the registered listeners and hands each posted event first to the observer, then to the
 * listeners in turn. The lock covers only access to the list and the observer pointer, never a
 * callback.
 */
#include "general/ui/UIEventListeners.h"

#include "zo/IEventListener.h"

#include <algorithm>

namespace general {
namespace ui {

UIEventListeners& UIEventListeners::Get()
{
    return *zo::ProcessContext::GetCurrent().Get(kUIEventListenersSlot);
}

void UIEventListeners::Add(zo::IEventListener* listener)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void UIEventListeners::Remove(zo::IEventListener* listener)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    if (found != m_Listeners.end())
        m_Listeners.erase(found);
}

void UIEventListeners::Clear()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Listeners.clear();
}

size_t UIEventListeners::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Listeners.size();
}

void UIEventListeners::SetObserver(std::function<void(const zo::Event&)> observer)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // A new object replaces the old one instead of changing it, so a Post that has already taken
    // the old observer can finish calling it.
    m_Observer = std::make_shared<const std::function<void(const zo::Event&)>>(std::move(observer));
}

void UIEventListeners::Post(const zo::Event& event)
{
    std::shared_ptr<const std::function<void(const zo::Event&)>> observer;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        observer = m_Observer;
    }
    // Two tests: the pointer is null until SetObserver is first called, and the function inside
    // may itself be empty.
    if (observer && *observer)
        (*observer)(event);
    // A copy: listeners added or removed while the event goes round count from the next one.
    std::vector<zo::IEventListener*> listeners;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        listeners = m_Listeners;
    }
    for (zo::IEventListener* listener : listeners)
    {
        // A listener destroyed by an earlier one in this round is no longer registered.
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
                continue;
        }
        // Called with the lock released, since a listener may call Add or Remove from here and
        // std::mutex cannot be locked again by the thread that holds it.
        if (listener->OnEvent(event))
            return;
    }
}

} // namespace ui
} // namespace general
