// The profiler's named timers.

#include "general/profiling/Profiler.h"

#include <gtest/gtest.h>

namespace {

TEST(Profiler, TimersAreKeptByNameAndRestarted)
{
    Profiler& profiler = *Profiler::GetProfiler();
    // Held by value, because starting a second name can grow the list and move the pointer that
    // StartTimer returns by reference.
    const std::shared_ptr<ProfilingTimer> physics = profiler.StartTimer(u"Physics");
    EXPECT_EQ(physics->endTime, -1); // started, never ended
    EXPECT_GT(physics->startTime, 0);
    physics->end();
    const int64_t firstEnd = physics->endTime;
    EXPECT_GE(firstEnd, physics->startTime);

    const std::shared_ptr<ProfilingTimer> again = profiler.StartTimer(u"Physics");
    EXPECT_EQ(again, physics);
    EXPECT_EQ(again->endTime, firstEnd); // until it is ended again
    // Names compare exactly, so the lower-case spelling makes a second timer.
    profiler.StartTimer(u"physics");
    EXPECT_EQ(profiler.GetTimers().size(), 2u);
}

} // namespace
