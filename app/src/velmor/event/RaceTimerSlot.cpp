/*
 * Makes the race's own timer and swaps it for one a mode supplies.
 */
#include "velmor/event/RaceTimerSlot.h"

#include "velmor/event/TimerComponent.h"

namespace velmor {
namespace event {

RaceTimerSlot::RaceTimerSlot() : m_Own(std::make_unique<TimerComponent>()), m_Timer(m_Own.get()) {}

RaceTimerSlot::~RaceTimerSlot() = default;

void RaceTimerSlot::Adopt(const zo::componentsold::component_ptr<TimerComponent>& timer)
{
    // Repointed before the reset, so m_Timer is off the slot's own timer when that is deleted.
    m_Timer = timer;
    m_Own.reset();
}

} // namespace event
} // namespace velmor
