#pragma once
// One piece of scripted action (a camera move, a cutscene, a wait) run inside a cinematic
// state: the state collects the pieces of its actor tree when it activates, updates each until
// it has finished, and finishes itself once all have. The timed pieces do nothing but wait:
// TimedCallbackComponent counts frame time, FixedUpdateTimedCallbackComponent physics-step
// time; both report through their completion callback, which is how the race schedules work a
// fixed time into a state (the event description two seconds into the intro).
//
// Main thread.

#include "velmor/event/EventForward.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"

#include <functional>

namespace velmor {
namespace event {
namespace state {

class CinematicComponent : public zo::componentsold::Component
{
public:
    CinematicComponent();
    ~CinematicComponent() override;

    // "CinematicComponent": no factory, not made from data.
    ZO_COMPONENT(CinematicComponent);

    virtual void SetOwner(CinematicStateComponent* owner) { m_Owner = owner; }
    virtual CinematicStateComponent* GetOwner() { return m_Owner; }
    virtual bool IsFinished() { return m_Finished; }
    // Finished, OnFinish, then the callback; every call runs them again.
    virtual void Finish();
    virtual void SetOnCompleteCallback(std::function<void()> callback) { m_OnComplete = std::move(callback); }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // Only a reset clears finished: a re-activated piece that finished stays finished.
    virtual void OnReset() { m_Finished = false; }
    virtual void OnFixedUpdate(const zo::Timestep&) {}
    virtual void OnFrameUpdate(const zo::Timestep&) {}
    virtual void OnFinish() {}
    virtual float GetDurationSecs() const { return 0.0f; }

private:
    CinematicStateComponent* m_Owner = nullptr; // not owned; set when the state activates
    bool m_Finished = false;
    std::function<void()> m_OnComplete;
};

class TimedCallbackComponent : public CinematicComponent
{
public:
    // "TimedCallbackComponent".
    ZO_COMPONENT(TimedCallbackComponent);

    // "TriggerTime", truncated to whole seconds (2.7 waits 2 s); a record without it sets 0.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    virtual void SetTriggerTime(float seconds) { m_TriggerTime = seconds; }
    virtual float GetCurrentTime() { return m_CurrentTime; }
    void OnActivate() override { m_CurrentTime = 0.0f; }
    void OnFrameUpdate(const zo::Timestep& step) override { Step(step); }
    float GetDurationSecs() const override { return m_TriggerTime; }

protected:
    // Adds the whole-millisecond step; finishes once strictly past the trigger time.
    void Step(const zo::Timestep& step);

private:
    float m_CurrentTime = 0.0f;
    float m_TriggerTime = 1.0f;
};

class FixedUpdateTimedCallbackComponent : public TimedCallbackComponent
{
public:
    // "FixedUpdateTimedCallbackComponent".
    ZO_COMPONENT(FixedUpdateTimedCallbackComponent);

    void OnFixedUpdate(const zo::Timestep& step) override { Step(step); }
    void OnFrameUpdate(const zo::Timestep&) override {}
};

} // namespace state
} // namespace event
} // namespace velmor
