/*
 * Adds each step's time to one float while running, or subtracts it when counting down; a stopped
 * timer keeps its value.
 */
#include "velmor/event/TimerComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Timer.h"

namespace velmor {
namespace event {

TimerComponent::TimerComponent() : UpdateComponent(kLayerName) {}
TimerComponent::~TimerComponent() = default;

ZO_COMPONENT_TYPE(TimerComponent, UpdateComponent, {.creatable = false});

void TimerComponent::Update(const zo::Timestep& step)
{
    if (!m_Running)
        return;
    // A 33 ms step moves the counter by 0.033.
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    m_Seconds += m_CountingDown ? -seconds : seconds;
}

} // namespace event
} // namespace velmor
