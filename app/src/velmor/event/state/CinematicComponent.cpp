#include "velmor/event/state/CinematicComponent.h"

#include "zo/Timer.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/DeserializeWithLoadData.h"
#include "zo/serialization/Handles.h"

#include <cmath>

namespace velmor {
namespace event {
namespace state {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

CinematicComponent::CinematicComponent() = default;
CinematicComponent::~CinematicComponent() = default;

const ComponentType& CinematicComponent::Type()
{
    static const ComponentType type(u"CinematicComponent", &Component::Type(), nullptr, nullptr, false);
    return type;
}

const ComponentType& CinematicComponent::GetType() const
{
    return Type();
}

void CinematicComponent::Finish()
{
    m_Finished = true;
    OnFinish();
    if (m_OnComplete)
        m_OnComplete();
}

const ComponentType& TimedCallbackComponent::Type()
{
    static const ComponentType type(u"TimedCallbackComponent", &CinematicComponent::Type(),
                                    &TimedCallbackComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<TimedCallbackComponent>, false);
    return type;
}

component_ptr<Component> TimedCallbackComponent::Create()
{
    return component_ptr<Component>(new TimedCallbackComponent());
}

const ComponentType& TimedCallbackComponent::GetType() const
{
    return Type();
}

void TimedCallbackComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // Whole seconds only, as the event data has always been timed; a missing key is 0.
    SetTriggerTime(std::trunc(record.Get<float>(u"TriggerTime", 0.0f)));
}

void TimedCallbackComponent::Step(const zo::Timestep& step)
{
    m_CurrentTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_CurrentTime > m_TriggerTime)
        Finish();
}

const ComponentType& FixedUpdateTimedCallbackComponent::Type()
{
    static const ComponentType type(u"FixedUpdateTimedCallbackComponent", &TimedCallbackComponent::Type(),
                                    &FixedUpdateTimedCallbackComponent::Create,
                                    &zo::componentsold::DeserializeWithLoadData<FixedUpdateTimedCallbackComponent>,
                                    false);
    return type;
}

component_ptr<Component> FixedUpdateTimedCallbackComponent::Create()
{
    return component_ptr<Component>(new FixedUpdateTimedCallbackComponent());
}

const ComponentType& FixedUpdateTimedCallbackComponent::GetType() const
{
    return Type();
}

} // namespace state
} // namespace event
} // namespace velmor
