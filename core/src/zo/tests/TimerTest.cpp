#include "zo/Platform.h"
#include "zo/Timer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A timer over a clock the test sets.
class ManualTimer : public zo::Timer
{
public:
    explicit ManualTimer(int64_t start) : m_Now(start) { m_LastTime = start; }
    int64_t GetTime() const override { return m_Now; }
    float GetUnitsPerSecond() const override { return 1000.0f; }
    int64_t m_Now;
};

TEST(TimerTest, StepsFollowTheClockAndNeverGoNegative)
{
    struct Case
    {
        int64_t clock;
        int32_t step;
    };
    // Each row moves the clock to a new value and ticks.
    const Case cases[] = {
        {1000, 0},            // same millisecond
        {1016, 16},           // one frame
        {1016, 0},            // same millisecond again
        {1000, 0},            // the clock went back: lower clamp
        {1250, 250},          // measured from the clock value of the backward tick
        {0x100000000LL + 1250, 0}, // only the low 32 bits count
        {0x100000000LL + 1300, 50},
    };
    ManualTimer timer(1000);
    for (const Case& c : cases)
    {
        timer.m_Now = c.clock;
        EXPECT_EQ(timer.Tick(), c.step) << "clock " << c.clock;
        EXPECT_EQ(timer.GetStep(), c.step);
    }
    EXPECT_FLOAT_EQ(timer.GetTimestepSeconds(), 0.05f);
}

TEST(TimerTest, StepsAcrossTheLow32BitWrapStayShort)
{
    ManualTimer timer(0xFFFFFFF0LL);
    timer.m_Now = 0x100000010LL;
    EXPECT_EQ(timer.Tick(), 0x20);
}

TEST(GameTimerTest, MeasuresWholeMillisecondsOfThePlatformClockFromConstruction)
{
    const uint64_t before = zo::Platform::GetPlatform()->GetTime();
    zo::GameTimer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int32_t step = timer.Tick();
    const uint64_t after = zo::Platform::GetPlatform()->GetTime();
    EXPECT_GE(step, 20);
    EXPECT_LE(static_cast<uint64_t>(step), after - before);
    EXPECT_FLOAT_EQ(timer.GetTimestepSeconds(), static_cast<float>(step) / 1000.0f);
    EXPECT_FLOAT_EQ(timer.GetUnitsPerSecond(), 1000.0f);
}

} // namespace
