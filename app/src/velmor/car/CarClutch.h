#pragma once

#include "zo/Forward.h"
// The timed clutch of a car's gearbox: a value from 0 (released, engaged) to 1 (pushed fully
// in), moving over a travel time, with a delay before a release starts. It travels to the
// peer in the car state record as it is.

#include <cstdint>

namespace velmor {
namespace multiplayer {
struct ClutchState;
}
namespace car {

class CarClutch
{
public:
    enum State : int32_t
    {
        Settled = 0,
        PushingIn = 1,
        Releasing = 2,
    };

    float GetValueIn() const { return m_Value; }
    float GetValueOut() const { return 1.0f - m_Value; }
    bool IsPushedIn() const { return m_Value == 1.0f; }
    bool IsReleased() const { return m_Value == 0.0f; }
    State GetState() const { return m_State; }
    void SetValue(float value) { m_Value = value; }

    // A time of 0 settles fully in at once.
    void PushIn(float time);
    // Waits delay seconds, then travels out over time; both 0 settle released at once.
    void Release(float delay, float time);
    void Update(const zo::Timestep& step);

    void PrepareUpdate(multiplayer::ClutchState& state) const;
    void ApplyUpdate(const multiplayer::ClutchState& state);

private:
    State m_State = Settled;
    float m_Value = 0.0f;
    float m_Delay = 0.0f; // seconds
    float m_Time = 0.0f;  // seconds for a full travel
};

} // namespace car
} // namespace velmor
