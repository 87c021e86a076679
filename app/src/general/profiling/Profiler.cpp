/*
 * Keeps a list of named timers that is searched on a start, so a name keeps one timer however
 * often it runs, with times from the platform clock.
 */
#include "general/profiling/Profiler.h"

#include "zo/Platform.h"

namespace {

int64_t Now()
{
    return static_cast<int64_t>(zo::Platform::GetPlatform()->GetTime());
}

} // namespace

ProfilingTimer::ProfilingTimer(zo::String timerName) : name(std::move(timerName)), startTime(Now()) {}

void ProfilingTimer::end()
{
    endTime = Now();
}

Profiler* Profiler::GetProfiler()
{
    return zo::ProcessContext::GetCurrent().Get(kProfilerSlot);
}

const std::shared_ptr<ProfilingTimer>& Profiler::StartTimer(const zo::String& name)
{
    for (const auto& timer : timers)
    {
        if (timer->name == name)
        {
            // Only the start moves; endTime still holds the previous run's end.
            timer->startTime = Now();
            return timer;
        }
    }
    timers.push_back(std::make_shared<ProfilingTimer>(name));
    return timers.back();
}
