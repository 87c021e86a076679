#pragma once
// Named timers that record when a piece of work last started and ended, on the platform's
// millisecond clock (the physics world times its step as "Physics"). The records stay in
// memory for inspection; nothing prints them. Main thread only.

#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>

class ProfilingTimer
{
public:
    // Started now, not ended.
    explicit ProfilingTimer(zo::String name);

    void end();

    zo::String name;
    int64_t startTime = 0; // platform milliseconds of the last start
    int64_t endTime = -1;  // of the last end; -1 until the first
};

class Profiler
{
public:
    // The current process context's (kProfilerSlot); the engine's end destroys it with its
    // timers, after which this answers null.
    static Profiler* GetProfiler();

    // Starts (or restarts) the named timer. Copy the pointer at once: a later start that adds
    // a timer may move the stored pointers.
    const std::shared_ptr<ProfilingTimer>& StartTimer(const zo::String& name);

    const korvstl::vector<std::shared_ptr<ProfilingTimer>>& GetTimers() const { return timers; }

private:
    korvstl::vector<std::shared_ptr<ProfilingTimer>> timers; // creation order; names unique
};

inline constinit const zo::ProcessSlot<Profiler> kProfilerSlot{"profiler", "main thread"};
