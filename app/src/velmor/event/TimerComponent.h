#pragma once
// The race's rule timer: a seconds counter that the event rules use as race clock, count-down
// or stopwatch. An update component of the race scene's "RaceRuleChecker" layer; its owners set
// running and counting down directly. No clamping: a count-down nobody stops goes below zero.
//
// Main thread.

#include "general/components/UpdateComponent.h"

namespace velmor {
namespace event {

class TimerComponent : public general::components::UpdateComponent
{
public:
    static constexpr const char16_t* kLayerName = u"RaceRuleChecker";

    TimerComponent();
    ~TimerComponent() override;

    // "TimerComponent": made in code only.
    ZO_COMPONENT(TimerComponent);

    float GetSeconds() const { return m_Seconds; }
    void SetSeconds(float seconds) { m_Seconds = seconds; }
    // While running, adds (counting down: subtracts) the whole-millisecond step.
    void Update(const zo::Timestep& step) override;

    bool m_Running = false;
    bool m_CountingDown = false;

private:
    float m_Seconds = 0.0f;
};

} // namespace event
} // namespace velmor
