#pragma once
// The slide of a car change behind the car-select screens: the shown car leaves along the road
// for 400 ms, the new car loads (on its own thread) for as long as it needs, is swapped in and
// arrives from the other end for 400 ms; then the screen is told. The offset (metres) is added
// to the z of the changed career's car.
//
// Direction 1 (the player stepped back) sends the old car towards +16 m and brings the new one
// from -16 m; direction 2 the reverse.
//
// Main thread.

#include <cstdint>

namespace velmor {
namespace mainmenu {

class MainMenuCarSwap
{
public:
    enum State : int32_t
    {
        Arriving = 1,
        Leaving = 2,
        Idle = 3,
        Loading = 4,
    };
    // What the owner does after an update.
    enum class Action
    {
        None,
        StartLoad, // the leaving slide is over: start the loader's thread
        SwapCar,   // the load has finished: put the new car in the scene
        Arrived,   // the arriving slide is over: post the arrival event
    };
    static constexpr float kSlideMilliseconds = 400.0f;
    static constexpr float kSlideMetres = 16.0f;

    // A change starts the leaving slide: direction 1 when the screen's flag is set. False (the
    // change is ignored) while a load runs: its thread owns the pending task until it finishes.
    bool Begin(int32_t career, bool back);
    // One frame; loadFinished: the pending load's progress has reached 1.
    Action Update(float milliseconds, bool loadFinished);

    State GetState() const { return m_State; }
    int32_t GetCareer() const { return m_Career; }
    int32_t GetDirection() const { return m_Direction; }
    float GetOffset() const { return m_Offset; }
    float GetTime() const { return m_Time; }
    // The career the offset applies to (1 cop, 2 racer, 3 none).
    void SetCareer(int32_t career) { m_Career = career; }

private:
    static float Slide(float fraction) { return fraction * fraction * kSlideMetres; }

    int32_t m_Career = 3;
    State m_State = Idle;
    int32_t m_Direction = 0;
    float m_Offset = 0.0f; // metres
    float m_Time = 0.0f;   // milliseconds in the state
};

} // namespace mainmenu
} // namespace velmor
