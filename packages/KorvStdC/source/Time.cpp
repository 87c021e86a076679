#include <KorvStdC/Time.h>

#include <limits>

#include <time.h>

namespace Korv {
namespace StdC {

namespace {

uint64_t ReadClock(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// Ticks in one unit, indexed by units (raw ticks for 0 and 1).
constexpr uint64_t kTicksPerUnit[] = {
    1, 1, 1, 1000, 1000000, kStopwatchFrequency, 60 * kStopwatchFrequency,
};

bool IsTimeUnit(int units)
{
    return units >= Stopwatch::kUnitsNanoseconds && units <= Stopwatch::kUnitsMinutes;
}

} // namespace

uint64_t GetStopwatchTick()
{
    // The monotonic clock counts from boot; 0 is the stopwatch's mark for "stopped".
    const uint64_t tick = ReadClock(CLOCK_MONOTONIC);
    return tick != 0 ? tick : 1;
}

uint64_t GetTime()
{
    struct Base
    {
        Stopwatch mStopwatch{Stopwatch::kUnitsNanoseconds, true};
        uint64_t mWallClockAtStart = ReadClock(CLOCK_REALTIME);
    };
    static const Base base;
    return base.mWallClockAtStart + base.mStopwatch.GetElapsedTime();
}

// ---------------------------------------------------------------------------------------------

Stopwatch::Stopwatch(int units, bool startImmediately)
    : mUnits(units), mCoefficient(GetCoefficient(units))
{
    if (startImmediately)
        Start();
}

void Stopwatch::Start()
{
    if (mStartTick == 0)
        mStartTick = GetStopwatchTick();
}

void Stopwatch::Stop()
{
    if (mStartTick != 0)
    {
        mElapsedTicks += GetStopwatchTick() - mStartTick;
        mStartTick = 0;
    }
}

void Stopwatch::Restart()
{
    Reset();
    Start();
}

void Stopwatch::Reset()
{
    mStartTick = 0;
    mElapsedTicks = 0;
}

uint64_t Stopwatch::GetElapsedTime() const
{
    uint64_t ticks = mElapsedTicks;
    if (mStartTick != 0)
        ticks += GetStopwatchTick() - mStartTick;
    if (mCoefficient == 0.0f)
        mCoefficient = GetCoefficient(mUnits);

    // ticks / perUnit + 0.49999, truncated: the quotient goes up when the remainder is at least
    // 0.50001 of a unit. Exact in integers, where a float product would lose resolution with
    // uptime (steps of about 8 ms after a day).
    const uint64_t perUnit = TicksPerUnit(mUnits);
    const uint64_t quotient = ticks / perUnit;
    const uint64_t remainder = ticks % perUnit;
    return quotient + (remainder * 100000u >= perUnit * 50001u ? 1 : 0);
}

void Stopwatch::SetUnits(int units)
{
    mUnits = units;
    mCoefficient = GetCoefficient(units);
}

float Stopwatch::GetCoefficient(int units)
{
    if (!IsTimeUnit(units))
        return 1.0f;
    if (units == kUnitsMinutes)
        return 0.016666668f / static_cast<float>(kStopwatchFrequency);
    return static_cast<float>(kStopwatchFrequency / kTicksPerUnit[units]) /
           static_cast<float>(kStopwatchFrequency);
}

uint64_t Stopwatch::TicksPerUnit(int units)
{
    return IsTimeUnit(units) ? kTicksPerUnit[units] : 1;
}

// ---------------------------------------------------------------------------------------------

void LimitStopwatch::SetTimeLimit(uint64_t limit, bool startImmediately)
{
    // Beyond the signed 64-bit tick range the expiry test could not tell the end from the past.
    constexpr uint64_t kFarthest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t perUnit = TicksPerUnit(mUnits);
    const uint64_t ticks = limit > kFarthest / perUnit ? kFarthest : limit * perUnit;
    mEndTick = GetStopwatchTick() + ticks;
    if (startImmediately)
        Start();
}

bool LimitStopwatch::IsTimeUp() const
{
    return static_cast<int64_t>(mEndTick - GetStopwatchTick()) < 0;
}

} // namespace StdC
} // namespace Korv
