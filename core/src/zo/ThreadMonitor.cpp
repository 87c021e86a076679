/*
 * Hands an integer state between threads. Each change is made under the lock, and waiters are
 * notified after it is released, so a woken thread does not run straight into a held lock.
 */
#include "zo/ThreadMonitor.h"

#include <chrono>

namespace zo {

void ThreadMonitor::Set(int value)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        state = value;
    }
    // All waiters are woken because they may expect different values; waking just one could pick a
    // thread that goes back to sleep while the right one stays asleep.
    changed.notify_all();
}

void ThreadMonitor::Wait(int expected, int value)
{
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return state == expected; });
        state = value;
    }
    changed.notify_all();
}

bool ThreadMonitor::Wait(int expected, int value, const std::atomic<bool>& stop)
{
    {
        std::unique_lock<std::mutex> guard(lock);
        while (state != expected)
        {
            // The flag is read only after the state has failed to match, so an expected state that
            // is already there is taken even with stop raised.
            if (stop.load())
                return false;
            changed.wait_for(guard, std::chrono::milliseconds(kStopCheckMilliseconds));
        }
        state = value;
    }
    changed.notify_all();
    return true;
}

void ThreadMonitor::Wake()
{
    // Taking the lock orders this after a waiter's look at the stop flag: either it looked
    // after the flag was raised, or it is already waiting and this wakes it.
    {
        std::lock_guard<std::mutex> guard(lock);
    }
    changed.notify_all();
}

bool ThreadMonitor::WaitFor(int expected, int value, int milliseconds)
{
    {
        std::unique_lock<std::mutex> guard(lock);
        // Zero or a negative time still looks at the state once.
        if (!changed.wait_for(guard, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0),
                              [&] { return state == expected; }))
            return false;
        state = value;
    }
    changed.notify_all();
    return true;
}

bool ThreadMonitor::Poll(int expected, int value)
{
    std::unique_lock<std::mutex> guard(lock, std::try_to_lock);
    if (!guard.owns_lock() || state != expected)
        return false;
    state = value;
    guard.unlock();
    changed.notify_all();
    return true;
}

bool ThreadMonitor::Swap(int expected, int value)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state != expected)
            return false;
        state = value;
    }
    changed.notify_all();
    return true;
}

} // namespace zo
