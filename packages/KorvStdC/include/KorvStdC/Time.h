#pragma once
// The process's time base: the monotonic clock counted in ticks of one nanosecond. On it are
// built GetTime, the process-wide nanosecond clock since the Unix epoch, and the stopwatches.

#include <cstdint>

namespace Korv {
namespace StdC {

// Ticks per second of the time base.
constexpr uint64_t kStopwatchFrequency = 1000000000u;

// The current tick of the monotonic time base (never 0, never decreasing).
uint64_t GetStopwatchTick();

// Nanoseconds since the Unix epoch: the wall clock read at the first call plus the monotonic
// ticks since, so later changes of the wall clock do not move it and it never goes backwards.
// Any thread may call it.
uint64_t GetTime();

// Measures time over one or more running intervals. No lock: one thread at a time uses it.
class Stopwatch
{
public:
    enum Units
    {
        kUnitsCycles = 0, // raw ticks
        kUnitsCPUCycles = 1, // raw ticks
        kUnitsNanoseconds = 2,
        kUnitsMicroseconds = 3,
        kUnitsMilliseconds = 4,
        kUnitsSeconds = 5,
        kUnitsMinutes = 6,
        // Any other value counts as raw ticks.
    };

    explicit Stopwatch(int units = kUnitsCycles, bool startImmediately = false);

    // Begins a running interval; no effect while running.
    void Start();
    // Ends the running interval and adds it to the elapsed ticks.
    void Stop();
    // Zeroes both tick counts and starts.
    void Restart();
    // Zeroes both tick counts and leaves the stopwatch stopped.
    void Reset();
    bool IsRunning() const { return mStartTick != 0; }

    // Ticks of the earlier intervals plus the running one, in the units, rounded to nearest
    // with a fraction of exactly one half rounding down. Exact at any uptime.
    uint64_t GetElapsedTime() const;

    void SetUnits(int units);
    int GetUnits() const { return mUnits; }

    // Factor from ticks to the units (1 for raw ticks), as a float.
    static float GetCoefficient(int units);

    // Tick at which the running interval began; 0 while stopped.
    uint64_t mStartTick = 0;
    // Ticks accumulated by the earlier intervals.
    uint64_t mElapsedTicks = 0;
    int mUnits = kUnitsCycles;
    // GetCoefficient(mUnits); 0 means that it is looked up at the next read. The elapsed time
    // itself is computed in integers, not with this factor.
    mutable float mCoefficient = 0.0f;

protected:
    // Ticks in one unit of the units (1 for raw ticks).
    static uint64_t TicksPerUnit(int units);
};

// A stopwatch with a deadline.
class LimitStopwatch : public Stopwatch
{
public:
    explicit LimitStopwatch(int units = kUnitsCycles, bool startImmediately = false)
        : Stopwatch(units, startImmediately)
    {
    }

    // The limit expires limit units (of this stopwatch) from now; then starts the stopwatch
    // when asked and not running. A limit too far away to count in ticks never expires.
    void SetTimeLimit(uint64_t limit, bool startImmediately);

    // True once the end tick has passed: a limit of 0 has expired as soon as the clock has
    // moved on.
    bool IsTimeUp() const;

    // Tick at which the limit expires.
    uint64_t mEndTick = 0;
};

} // namespace StdC
} // namespace Korv
