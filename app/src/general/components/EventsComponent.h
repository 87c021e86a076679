#pragma once
// Fans the engine events of one actor out to the listeners registered on it: the physics
// world, the car and the race scene dispatch through it; track objects, colliders,
// controllers, damage, event modes and driver actions listen. Never made from scene data (its
// type has no factory): a component that needs one requires it on its actor
// (Actor::AddRequiredComponent<EventsComponent>), and others find it there by type.
//
// Used by one thread at a time; no locks. Listeners are not owned.

#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

namespace general {
namespace components {

class EventsComponent : public zo::componentsold::Component
{
public:
    EventsComponent();
    ~EventsComponent() override;

    // "Events", parent "Component", no factory and no deserializer; Create() is what
    // Actor::AddRequiredComponent makes.
    ZO_COMPONENT(EventsComponent);

    // Keeps no owner: the component is found through its actor, never the other way round.
    void OnAddedToActor(zo::componentsold::Actor& actor) override;

    // Null and a listener already registered are ignored.
    void RegisterEvent(zo::IEventListener* listener);
    // The first entry of the listener, if any; null is ignored.
    void UnregisterEvent(zo::IEventListener* listener);
    // Every listener in registration order, whatever the earlier ones answered; true when
    // at least one handled the event.
    bool OnEvent(const zo::Event& event);

    const korvstl::vector<zo::IEventListener*>& GetListeners() const { return m_Listeners; }

private:
    korvstl::vector<zo::IEventListener*> m_Listeners; // never null, never twice
};

} // namespace components
} // namespace general
