/*
 * Relays an event to the registered listeners and reports whether at least one handled it. The
 * list holds raw pointers, so a listener must unregister before it is destroyed.
 */
#include "general/components/EventsComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/IEventListener.h"

#include <algorithm>

namespace general {
namespace components {

using zo::componentsold::Component;

EventsComponent::EventsComponent() = default;

EventsComponent::~EventsComponent() = default;

ZO_COMPONENT_TYPE(EventsComponent, Component, {.name = u"Events", .creatable = false});

void EventsComponent::OnAddedToActor(zo::componentsold::Actor&) {}

// Because duplicates are refused, a single UnregisterEvent is enough to stop the calls.
void EventsComponent::RegisterEvent(zo::IEventListener* listener)
{
    if (!listener || std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
        return;
    m_Listeners.push_back(listener);
}

void EventsComponent::UnregisterEvent(zo::IEventListener* listener)
{
    auto found = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    if (listener && found != m_Listeners.end())
        m_Listeners.erase(found);
}

bool EventsComponent::OnEvent(const zo::Event& event)
{
    // The call stands to the left of || below, so a listener is still asked after an earlier one
    // returned true; swapped, the first true would silence the rest.
    bool handled = false;
    // By position: a listener may unregister itself while it handles the event.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        handled = m_Listeners[i]->OnEvent(event) || handled;
    return handled;
}

} // namespace components
} // namespace general
