#include "zo/ThreadMonitor.h"

#include "zo/IThread.h"

namespace zo {

namespace {

// A sleep request below one millisecond truncates to none: the wait loops poll as fast as the
// lock allows, which keeps a hand-off's latency at the lock's cost.
constexpr float kPollSleepMilliseconds = 0.1f;

} // namespace

void ThreadMonitor::Set(int value)
{
    ThreadLockGuard guard(lock);
    state = value;
}

void ThreadMonitor::Wait(int expected, int value)
{
    for (;;)
    {
        {
            ThreadLockGuard guard(lock);
            if (state == expected)
            {
                state = value;
                return;
            }
        }
        IThread::Sleep(kPollSleepMilliseconds);
    }
}

bool ThreadMonitor::Wait(int expected, int value, const std::atomic<bool>& stop)
{
    for (;;)
    {
        {
            ThreadLockGuard guard(lock);
            if (state == expected)
            {
                state = value;
                return true;
            }
        }
        if (stop.load())
            return false;
        IThread::Sleep(kPollSleepMilliseconds);
    }
}

bool ThreadMonitor::Poll(int expected, int value)
{
    if (!lock.TryLock())
        return false;
    const bool swapped = state == expected;
    if (swapped)
        state = value;
    lock.Unlock();
    return swapped;
}

} // namespace zo
