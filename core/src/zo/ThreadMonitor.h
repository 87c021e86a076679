#pragma once
// An integer state under its own lock, for threads that hand work to each other by agreeing
// on state changes: Set stores and wakes the waiters, Wait blocks until the state is the
// expected one and swaps it, Poll swaps only when the state is already the expected one and
// the lock is free. Any thread.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zo {

class ThreadMonitor
{
public:
    explicit ThreadMonitor(int initial = 0) : state(initial) {}

    ThreadMonitor(const ThreadMonitor&) = delete;
    ThreadMonitor& operator=(const ThreadMonitor&) = delete;

    void Set(int value);

    // Blocks until the state equals expected, then stores value. Waits for ever when the
    // expected state never comes. The waiter sleeps on a condition that every change of the
    // state signals: it takes no processor time while it waits.
    void Wait(int expected, int value);
    // The same, but gives up once stop reads true while the state is still not the expected
    // one: false then, and the state is left alone. Whoever raises stop calls Wake so that the
    // waiter sees it at once; without that it sees it within kStopCheckMilliseconds.
    bool Wait(int expected, int value, const std::atomic<bool>& stop);
    // Wakes every waiter to look at the state and its stop flag again.
    void Wake();
    // Waits at most that many milliseconds for the expected state: true, with value stored, when
    // it came; false, the state left alone, when the time ran out.
    bool WaitFor(int expected, int value, int milliseconds);

    // Never waits on the lock: false when another thread holds it at this instant or the state
    // is not the expected one; otherwise stores value and returns true.
    bool Poll(int expected, int value);
    // Takes the lock (briefly waiting for it): true, with value stored, when the state is the
    // expected one; false, nothing changed, when it is not.
    bool Swap(int expected, int value);

    static constexpr int kStopCheckMilliseconds = 100;

private:
    int state; // guarded by lock
    std::mutex lock;
    std::condition_variable changed; // signalled on every store
};

} // namespace zo
