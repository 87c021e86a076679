#pragma once
// The collision events posted to the actors of two touching bodies once per physics substep:
// enter (1075) in the first substep with contact points, stay (1076) in each further one,
// exit (1077) in the first without. Receivers test the id, then the exact event class.

#include "velmor/physics/CollisionInfo.h"
#include "zo/Event.h"

namespace velmor {
namespace physics {

extern const char16_t _OnCollisionEnterEventName[];
extern const char16_t _OnCollisionStayEventName[];
extern const char16_t _OnCollisionExitEventName[];

template <int Id, const char16_t* Name>
class CollisionEvent : public zo::BaseEvent<Id, Name>
{
public:
    explicit CollisionEvent(const CollisionInfo& collision) : info(collision) {}
    std::shared_ptr<zo::Event> Clone() const override { return std::make_shared<CollisionEvent>(*this); }

    CollisionInfo info;
};

using OnCollisionEnterEvent = CollisionEvent<1075, _OnCollisionEnterEventName>;
using OnCollisionStayEvent = CollisionEvent<1076, _OnCollisionStayEventName>;
using OnCollisionExitEvent = CollisionEvent<1077, _OnCollisionExitEventName>;

} // namespace physics
} // namespace velmor
