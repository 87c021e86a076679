#pragma once
// The frame step: a timer measures the time between two Tick calls in whole units of its
// clock and clamps it. No carry between ticks: fractions of a unit are lost, not saved.

#include <cstdint>

namespace zo {

class Platform;

// The step given to every update, in whole milliseconds.
struct Timestep
{
    int32_t m_Milliseconds = 0;
};

class Timer
{
public:
    virtual ~Timer() = default;

    // Units since the last Tick, clamped to [m_MinStep, m_MaxStep]. The difference is taken
    // on the low 32 bits, so a clock that wraps them still gives the short step; a clock
    // that goes back gives the lower clamp.
    int32_t Tick();
    int32_t GetStep() const { return m_Step; }

    // The last step in seconds.
    virtual float GetTimestepSeconds() const;
    // The clock, in the timer's units.
    virtual int64_t GetTime() const = 0;
    virtual float GetUnitsPerSecond() const = 0;

protected:
    int64_t m_LastTime = 0; // the clock at the last Tick; subclasses start it
    int32_t m_Step = 0;
    int32_t m_MinStep = 0;
    int32_t m_MaxStep = 2147483647;
};

// Milliseconds of the platform clock; the first Tick measures from construction.
class GameTimer : public Timer
{
public:
    GameTimer();

    int64_t GetTime() const override;
    float GetUnitsPerSecond() const override { return 1000.0f; }

private:
    Platform* m_Platform;
};

// Milliseconds of the running host's display-link clock: virtual time in a headless run (so
// what is timed by it repeats exactly from run to run), the monotonic clock in a window; the
// platform clock when no host runs. The first Tick measures from construction. Main thread.
class FrameTimer : public Timer
{
public:
    FrameTimer();

    int64_t GetTime() const override;
    float GetUnitsPerSecond() const override { return 1000.0f; }
};

} // namespace zo
