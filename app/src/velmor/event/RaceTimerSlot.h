#pragma once
// The race's rule timer and who owns it: a race starts with a timer of its own, on no actor,
// which the modes run and the HUD shows; a mode that keeps its timer on the event's actor hands
// that one over, and the race's own goes.
//
// Main thread once the race runs; made on the event loader's thread.

#include "velmor/event/EventForward.h"
#include "zo/componentsold/Component.h"

#include <memory>

namespace velmor {
namespace event {

class RaceTimerSlot
{
public:
    RaceTimerSlot();
    ~RaceTimerSlot();
    RaceTimerSlot(const RaceTimerSlot&) = delete;
    RaceTimerSlot& operator=(const RaceTimerSlot&) = delete;

    // Deletes the timer this slot made, then adopts the given one.
    void Adopt(const zo::componentsold::component_ptr<TimerComponent>& timer);
    const zo::componentsold::component_ptr<TimerComponent>& Get() const { return m_Timer; }

private:
    std::unique_ptr<TimerComponent> m_Own; // until a timer is adopted
    zo::componentsold::component_ptr<TimerComponent> m_Timer;
};

} // namespace event
} // namespace velmor
