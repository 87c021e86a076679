#pragma once
// One state of a running event (intro, in race, outro, results, tutorial, a mid-race
// cinematic): a component on the event's actors that the race component's state machine
// activates, updates, deactivates and resets. A state is paused until activated; it reports
// its end with Finish, which runs the completion callback the event mode bound. It measures
// how long it has been updated: the in-race state's fixed time is the race playing time.
//
// Main thread (the event loader builds states on its thread before the race runs).

#include "velmor/event/EventForward.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"

#include <functional>
#include <memory>

namespace velmor {
namespace event {

class RaceStateComponent : public zo::componentsold::Component
{
public:
    using StepCallback = std::function<void(const zo::Timestep&)>;
    using CompleteCallback = std::function<void()>;

    RaceStateComponent();
    ~RaceStateComponent() override;

    // "RaceState"; every concrete state registers below it.
    ZO_COMPONENT(RaceStateComponent);

    // Takes the race layer and its scene, sets the horizon tilt, OnActivate, then unpauses.
    virtual void Activate();
    virtual void Deactivate();
    // Finished, then the completion callback (every call runs it again).
    virtual void Finish();
    virtual bool IsFinished() const { return m_Finished; }
    virtual void Pause() { m_Paused = true; }
    virtual void UnPause() { m_Paused = false; }
    virtual bool IsPaused() const { return m_Paused; }
    virtual void SetOnFrameUpdateCallback(StepCallback callback) { m_OnFrameUpdate = std::move(callback); }
    virtual void SetOnFixedUpdateCallback(StepCallback callback) { m_OnFixedUpdate = std::move(callback); }
    virtual void SetOnCompleteCallback(CompleteCallback callback) { m_OnComplete = std::move(callback); }
    // Unfinished, unpaused, both times 0, then OnReset.
    virtual void Reset();
    virtual bool OnEvent(const zo::Event&) { return false; }
    // Whether the camera tilts with the device while this state runs.
    virtual bool EnableHorizonTilt() { return false; }

    // Nothing while finished or paused; otherwise the hook, the time, then the callback.
    void FrameUpdate(const zo::Timestep& step);
    void FixedUpdate(const zo::Timestep& step);

    float GetFrameTime() const { return m_FrameTime; }
    float GetFixedTime() const { return m_FixedTime; }
    // The HUD keeps drawing its messages while this (cinematic) state is current.
    bool m_HUDMessages = false;

protected:
    virtual void OnFrameUpdate(const zo::Timestep&) {}
    virtual void OnFixedUpdate(const zo::Timestep&) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnReset() {}

    // The application's race layer (null without one) and the race scene taken at
    // activation (empty before, or once the scene is gone).
    static RaceDisplay* GetRaceLayer();
    std::shared_ptr<RaceScene> LockRaceScene() const { return m_RaceScene.lock(); }

private:
    std::weak_ptr<RaceScene> m_RaceScene;
    StepCallback m_OnFrameUpdate;
    StepCallback m_OnFixedUpdate;
    CompleteCallback m_OnComplete;
    bool m_Finished = false;
    bool m_Paused = true;
    float m_FrameTime = 0.0f; // seconds updated
    float m_FixedTime = 0.0f;
};

namespace state {

// The race proper: on activation every car goes back under its driver's control, the
// traffic takes its racing state and the camera snaps to the in-game camera. The mode's
// rules run in its fixed-update callback.
class InRaceStateComponent : public RaceStateComponent
{
public:
    // "InRaceStateComponent".
    ZO_COMPONENT(InRaceStateComponent);
    bool EnableHorizonTilt() override { return true; }

    // Driver-state mode of every car but the player's, and the traffic state, on activation;
    // the pursuit modes change them while loading.
    int32_t m_OthersDriverStateMod = 5537;
    int32_t m_TrafficState = 1;

protected:
    void OnActivate() override;
    // Keeps option changes made from a pause screen.
    void OnDeactivate() override;
};

} // namespace state
} // namespace event
} // namespace velmor
