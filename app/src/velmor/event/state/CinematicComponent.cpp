/*
 * Ends cinematic pieces and drives the timed ones: each step adds to a clock, and the step that
 * carries it beyond the trigger time calls Finish.
 */
#include "velmor/event/state/CinematicComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace event {
namespace state {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;

CinematicComponent::CinematicComponent() = default;
CinematicComponent::~CinematicComponent() = default;

ZO_COMPONENT_TYPE(CinematicComponent, Component, {.creatable = false});

void CinematicComponent::Finish()
{
    // Set before the hooks, so OnFinish and the callback already see IsFinished() as true. The
    // callback is optional.
    m_Finished = true;
    OnFinish();
    if (m_OnComplete)
        m_OnComplete();
}

ZO_COMPONENT_TYPE(TimedCallbackComponent, CinematicComponent, {.loads = true});

void TimedCallbackComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // Whole seconds only, as the event data has always been timed; a missing key is 0.
    SetTriggerTime(std::trunc(record.Get<float>(u"TriggerTime", 0.0f)));
}

void TimedCallbackComponent::Step(const zo::Timestep& step)
{
    m_CurrentTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
    // A trigger time of 0 finishes on the first step of at least a millisecond; a zero-length step
    // does not.
    if (m_CurrentTime > m_TriggerTime)
        Finish();
}

ZO_COMPONENT_TYPE(FixedUpdateTimedCallbackComponent, TimedCallbackComponent, {.loads = true});

} // namespace state
} // namespace event
} // namespace velmor
