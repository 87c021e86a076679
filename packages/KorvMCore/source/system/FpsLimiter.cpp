#include <KorvMCore/system/FpsLimiter.h>

#include <KorvThread/ThreadTime.h>

namespace Korv {
namespace Plarn {

namespace {

uint32_t PeriodOf(uint32_t limit)
{
    return limit ? 1000u / limit : 0u;
}

} // namespace

FpsLimiter::FpsLimiter(uint32_t limit)
    : mFramePeriod(PeriodOf(limit))
    , mStopwatch(StdC::Stopwatch::kUnitsMilliseconds, true)
{
}

void FpsLimiter::SetFpsLimit(uint32_t limit)
{
    mFramePeriod = PeriodOf(limit);
}

uint32_t FpsLimiter::GetFpsLimit() const
{
    return mFramePeriod ? 1000u / mFramePeriod : 0u;
}

void FpsLimiter::OnEndOfFrame()
{
    const uint64_t elapsed = mStopwatch.GetElapsedTime();
    if (elapsed < mFramePeriod)
        Thread::ThreadSleep(Thread::ThreadTime::FromMilliseconds(static_cast<int64_t>(mFramePeriod - elapsed)));
    mStopwatch.Restart();
}

} // namespace Plarn
} // namespace Korv
