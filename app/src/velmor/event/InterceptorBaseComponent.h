#pragma once
// The base of the chase modes (interceptor, crackdown and their kin): a race component that
// can tell the police helicopter when to leave its patrol and come down on the chased car.
// The modes fill it.
//
// Main thread.

#include "velmor/event/RaceComponent.h"

namespace velmor {
namespace car {
class RaycastDriver;
}
namespace event {

class InterceptorBaseComponent : public RaceComponent
{
public:
    virtual bool ChopperShouldLeavePatrol() = 0;
    // The police car of the chase (the player's in the interceptor events); empty until the
    // mode has one.
    virtual std::shared_ptr<car::RaycastDriver> GetCop() const { return {}; }
};

} // namespace event
} // namespace velmor
