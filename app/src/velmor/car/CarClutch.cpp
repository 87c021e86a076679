/*
 * Moves a clutch value between 0 and 1 as a small state machine: PushIn and Release choose the
 * direction and times, and Update advances the value until it settles. Travel starts from the
 * present value, so a release begun at 0.5 takes half the given time. The two record methods copy
 * the whole state, so a receiving clutch can carry on in mid-travel.
 */
#include "velmor/car/CarClutch.h"

#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "zo/Timer.h"

namespace velmor {
namespace car {

void CarClutch::PushIn(float time)
{
    m_Time = time;
    m_State = PushingIn;
    if (time == 0.0f)
    {
        m_State = Settled;
        m_Value = 1.0f;
    }
}

void CarClutch::Release(float delay, float time)
{
    m_Delay = delay;
    m_Time = time;
    m_State = Releasing;
    if (delay == 0.0f && time == 0.0f)
    {
        m_State = Settled;
        m_Value = 0.0f;
    }
}

void CarClutch::Update(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    switch (m_State)
    {
    case Releasing:
        if (m_Delay > 0.0f)
        {
            // The step that uses up the delay moves nothing: with 0.01 s left, a 0.016 s step
            // leaves -0.006, and travel starts on the next step.
            m_Delay -= dt;
            break;
        }
        if (m_Time != 0.0f)
            m_Value -= dt / m_Time;
        if (m_Time == 0.0f || m_Value <= 0.0f)
        {
            m_State = Settled;
            m_Value = 0.0f;
        }
        break;
    case PushingIn:
        // A zero time was settled by PushIn; one taken over from a record settles here.
        if (m_Time != 0.0f)
            m_Value += dt / m_Time;
        if (m_Time == 0.0f || m_Value >= 1.0f)
        {
            m_State = Settled;
            m_Value = 1.0f;
        }
        break;
    case Settled: break;
    }
}

void CarClutch::PrepareUpdate(multiplayer::ClutchState& state) const
{
    state.state = m_State;
    state.value = m_Value;
    state.delay = m_Delay;
    state.time = m_Time;
}

void CarClutch::ApplyUpdate(const multiplayer::ClutchState& state)
{
    m_State = static_cast<State>(state.state);
    m_Value = state.value;
    m_Delay = state.delay;
    m_Time = state.time;
}

} // namespace car
} // namespace velmor
