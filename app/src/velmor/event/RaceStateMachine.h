#pragma once
// The race's state machine: the state running now and the one set to follow it, the mode's
// in-race and intro states, and whether the in-race state runs on beside a cinematic. The race
// component holds one, moves it on (AdvanceState) and steps the running states through it.
//
// Main thread once the race runs; the states are set on the event loader's thread.

#include "velmor/event/EventForward.h"
#include "velmor/event/RaceStateComponent.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"

namespace velmor {
namespace event {

class RaceStateMachine
{
public:
    using StateHandle = zo::componentsold::component_ptr<RaceStateComponent>;
    using CinematicHandle = zo::componentsold::component_ptr<state::CinematicStateComponent>;

    const StateHandle& GetCurrent() const { return m_Current; }
    // A stand-in race's state: current at once, neither activated nor announced.
    void SetCurrent(const StateHandle& state) { m_Current = state; }
    const StateHandle& GetNext() const { return m_Next; }
    void SetNext(const StateHandle& state) { m_Next = state; }
    const StateHandle& GetInRace() const { return m_InRace; }
    void SetInRace(const StateHandle& state) { m_InRace = state; }
    const CinematicHandle& GetIntro() const { return m_Intro; }
    void SetIntro(const CinematicHandle& state) { m_Intro = state; }

    // The next state becomes the current one (deactivating the old, activating the new) and no
    // state is set to follow; the state that was current comes back, for the change's notice.
    StateHandle Swap();
    // After the change is told: with keepInRaceRunning the in-race state runs on (unpaused)
    // beside the new one; the new state gets the rest of the physics step it came in.
    void Entered(bool keepInRaceRunning);

    bool IsInRace() const { return m_Current && m_Current == m_InRace; }
    bool IsInIntro() const;
    void FrameUpdate(const zo::Timestep& step);
    void FixedUpdate(const zo::Timestep& step);
    // A restart: the intro and the in-race state begin again.
    void ResetStates();

private:
    StateHandle m_Current;
    StateHandle m_Next;
    StateHandle m_InRace;
    CinematicHandle m_Intro;
    bool m_InRaceCinematic = false; // the in-race state runs beside the current one
    bool m_ChangedThisStep = false; // a state was entered during this physics step
};

} // namespace event
} // namespace velmor
