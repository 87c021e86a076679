#include <KorvStdC/Time.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <time.h>

using namespace Korv::StdC;

namespace {

uint64_t WallClockNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

void SleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

TEST(Clock, GetTimeFollowsTheWallClockAndNeverGoesBack)
{
    const uint64_t wall = WallClockNanoseconds();
    uint64_t previous = GetTime();
    const uint64_t distance = previous > wall ? previous - wall : wall - previous;
    EXPECT_LT(distance, 1000000000u);

    for (int i = 0; i < 100000; ++i)
    {
        const uint64_t now = GetTime();
        ASSERT_GE(now, previous);
        previous = now;
    }
    SleepMilliseconds(5);
    EXPECT_GE(GetTime() - previous, 5000000u);
}

// Rounding of ticks (nanoseconds) to the units: to nearest, with a fraction up to 0.50001 of a
// unit rounding down; exact at any size.
TEST(Stopwatch, ConvertsTicksToUnits)
{
    constexpr uint64_t kDay = 86400ull * 1000000000u;
    const struct
    {
        int units;
        uint64_t ticks;
        uint64_t expected;
    } cases[] = {
        {Stopwatch::kUnitsMilliseconds, 1500000000, 1500},
        {Stopwatch::kUnitsMilliseconds, 1500499999, 1500},
        {Stopwatch::kUnitsMilliseconds, 1500500000, 1500}, // exactly half: down
        {Stopwatch::kUnitsMilliseconds, 1500500010, 1501},
        {Stopwatch::kUnitsSeconds, 1500000000, 1},
        {Stopwatch::kUnitsSeconds, 1500009999, 1},
        {Stopwatch::kUnitsSeconds, 1500010000, 2},
        {Stopwatch::kUnitsMicroseconds, 2499, 2},
        {Stopwatch::kUnitsMicroseconds, 2501, 3},
        {Stopwatch::kUnitsNanoseconds, 123456789, 123456789},
        {Stopwatch::kUnitsMinutes, 90 * 1000000000ull, 1},
        {Stopwatch::kUnitsMinutes, 91 * 1000000000ull, 2},
        {Stopwatch::kUnitsCycles, 77, 77},
        {Stopwatch::kUnitsCPUCycles, 77, 77},
        {42, 77, 77}, // unknown units count raw ticks
        // A day of uptime keeps nanosecond and millisecond resolution.
        {Stopwatch::kUnitsNanoseconds, kDay + 1, kDay + 1},
        {Stopwatch::kUnitsMilliseconds, kDay + 1000000, 86400001},
        {Stopwatch::kUnitsMilliseconds, 100 * kDay + 2600000, 8640000003},
    };
    for (const auto& c : cases)
    {
        Stopwatch stopwatch(c.units);
        EXPECT_EQ(stopwatch.GetElapsedTime(), 0u);
        stopwatch.mElapsedTicks = c.ticks;
        EXPECT_EQ(stopwatch.GetElapsedTime(), c.expected) << c.units << " " << c.ticks;
    }

    const struct
    {
        int units;
        float coefficient;
    } coefficients[] = {
        {Stopwatch::kUnitsCycles, 1.0f},       {Stopwatch::kUnitsNanoseconds, 1.0f},
        {Stopwatch::kUnitsMicroseconds, 1e-3f}, {Stopwatch::kUnitsMilliseconds, 1e-6f},
        {Stopwatch::kUnitsSeconds, 1e-9f},     {Stopwatch::kUnitsMinutes, 0.016666668f / 1e9f},
        {9, 1.0f},
    };
    for (const auto& c : coefficients)
    {
        Stopwatch stopwatch(Stopwatch::kUnitsCycles);
        stopwatch.SetUnits(c.units);
        EXPECT_FLOAT_EQ(stopwatch.mCoefficient, c.coefficient) << c.units;
        stopwatch.mCoefficient = 0; // looked up again at the next read
        stopwatch.GetElapsedTime();
        EXPECT_FLOAT_EQ(stopwatch.mCoefficient, c.coefficient) << c.units;
    }
}

TEST(Stopwatch, RunsStopsAndRestarts)
{
    Stopwatch idle(Stopwatch::kUnitsMilliseconds);
    EXPECT_FALSE(idle.IsRunning());
    SleepMilliseconds(2);
    EXPECT_EQ(idle.GetElapsedTime(), 0u);

    Stopwatch stopwatch(Stopwatch::kUnitsMicroseconds, true);
    EXPECT_TRUE(stopwatch.IsRunning());
    SleepMilliseconds(20);
    EXPECT_GE(stopwatch.GetElapsedTime(), 20000u);

    stopwatch.Stop();
    EXPECT_FALSE(stopwatch.IsRunning());
    const uint64_t stopped = stopwatch.GetElapsedTime();
    SleepMilliseconds(5);
    EXPECT_EQ(stopwatch.GetElapsedTime(), stopped);

    // A second interval adds to the first.
    stopwatch.Start();
    SleepMilliseconds(5);
    stopwatch.Stop();
    EXPECT_GE(stopwatch.GetElapsedTime(), stopped + 5000);

    // A restart counts from zero: no more than the monotonic clock moved from just before it
    // (rounded to the nearest microsecond), however long this thread then waits for a processor;
    // a stopwatch that kept its count would be at least the 25 ms before.
    const auto beforeRestart = std::chrono::steady_clock::now();
    stopwatch.Restart();
    EXPECT_TRUE(stopwatch.IsRunning());
    const uint64_t sinceRestart = stopwatch.GetElapsedTime();
    const auto outside =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - beforeRestart);
    EXPECT_LE(sinceRestart, uint64_t(outside.count()) + 1);
    stopwatch.Reset();
    EXPECT_EQ(stopwatch.GetElapsedTime(), 0u);
}

TEST(LimitStopwatch, ExpiresAfterItsLimit)
{
    LimitStopwatch zero(Stopwatch::kUnitsMilliseconds);
    zero.SetTimeLimit(0, false);
    EXPECT_FALSE(zero.IsRunning());
    const uint64_t end = zero.mEndTick;
    while (GetStopwatchTick() <= end)
    {
    }
    EXPECT_TRUE(zero.IsTimeUp());

    LimitStopwatch shortLimit(Stopwatch::kUnitsMilliseconds);
    shortLimit.SetTimeLimit(10, true);
    EXPECT_TRUE(shortLimit.IsRunning());
    SleepMilliseconds(12);
    EXPECT_TRUE(shortLimit.IsTimeUp());

    LimitStopwatch hour(Stopwatch::kUnitsMinutes);
    hour.SetTimeLimit(60, true);
    EXPECT_FALSE(hour.IsTimeUp());

    // Too far away to count in ticks: never expires instead of wrapping into the past.
    const int units[] = {Stopwatch::kUnitsMinutes, Stopwatch::kUnitsSeconds,
                         Stopwatch::kUnitsCycles};
    for (int u : units)
    {
        LimitStopwatch far(u);
        far.SetTimeLimit(UINT64_MAX, false);
        EXPECT_FALSE(far.IsTimeUp()) << u;
        far.SetTimeLimit(UINT64_MAX / 1000, false);
        EXPECT_FALSE(far.IsTimeUp()) << u;
    }
}
