#include "velmor/event/TimerComponent.h"

#include "zo/Timer.h"
#include "zo/componentsold/ComponentType.h"

namespace velmor {
namespace event {

TimerComponent::TimerComponent() : UpdateComponent(kLayerName) {}
TimerComponent::~TimerComponent() = default;

const zo::componentsold::ComponentType& TimerComponent::Type()
{
    static const zo::componentsold::ComponentType type(u"TimerComponent", &UpdateComponent::Type(), nullptr, nullptr,
                                                       false);
    return type;
}

const zo::componentsold::ComponentType& TimerComponent::GetType() const
{
    return Type();
}

void TimerComponent::Update(const zo::Timestep& step)
{
    if (!m_Running)
        return;
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    m_Seconds += m_CountingDown ? -seconds : seconds;
}

} // namespace event
} // namespace velmor
