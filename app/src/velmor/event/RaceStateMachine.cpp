/*
 * Moves the race from one state to the next and steps the current state, plus the in-race state
 * while that runs on beside a cinematic. Swap makes the change and Entered has to follow it, since
 * the flag it sets is what lets FixedUpdate give a state entered during a step that same step.
 */
#include "velmor/event/RaceStateMachine.h"

#include "velmor/event/state/CinematicStateComponent.h"

namespace velmor {
namespace event {

RaceStateMachine::StateHandle RaceStateMachine::Swap()
{
    StateHandle previous = m_Current;
    if (previous)
        previous->Deactivate();
    m_Current = m_Next;
    if (m_Current)
        m_Current->Activate();
    // Cleared last, so a state set from within Activate is dropped. With none set to follow, there
    // is no current state after the swap.
    m_Next.reset();
    return previous;
}

void RaceStateMachine::Entered(bool keepInRaceRunning)
{
    m_InRaceCinematic = keepInRaceRunning;
    m_ChangedThisStep = true;
    if (keepInRaceRunning && m_InRace)
        m_InRace->UnPause();
}

bool RaceStateMachine::IsInIntro() const
{
    return m_Current && m_Intro && m_Current.get() == m_Intro.get();
}

void RaceStateMachine::FrameUpdate(const zo::Timestep& step)
{
    if (m_Current)
        m_Current->FrameUpdate(step);
    if (m_InRaceCinematic && m_InRace)
        m_InRace->FrameUpdate(step);
}

void RaceStateMachine::FixedUpdate(const zo::Timestep& step)
{
    m_ChangedThisStep = false;
    if (m_Current)
        m_Current->FixedUpdate(step);
    if (m_InRaceCinematic && m_InRace)
        m_InRace->FixedUpdate(step);
    // A state entered during this step gets the step too (once).
    if (m_ChangedThisStep && m_Current)
        m_Current->FixedUpdate(step);
}

void RaceStateMachine::ResetStates()
{
    if (m_Intro)
        m_Intro->Reset();
    if (m_InRace)
        m_InRace->Reset();
}

} // namespace event
} // namespace velmor
