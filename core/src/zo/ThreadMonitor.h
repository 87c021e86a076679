#pragma once
// An integer state under its own lock, for threads that hand work to each other by agreeing
// on state changes: Set stores, Wait blocks until the state is the expected one and swaps it,
// Poll swaps only when the state is already the expected one and the lock is free. Any thread.

#include "zo/ThreadLock.h"

#include <atomic>

namespace zo {

class ThreadMonitor
{
public:
    explicit ThreadMonitor(int initial = 0) : state(initial) {}

    ThreadMonitor(const ThreadMonitor&) = delete;
    ThreadMonitor& operator=(const ThreadMonitor&) = delete;

    void Set(int value);

    // Polls until the state equals expected, then stores value. Waits for ever when the
    // expected state never comes. Between polls it does not sleep: a request below a
    // millisecond truncates to none, so a hand-off waits no longer than the lock makes it.
    void Wait(int expected, int value);
    // The same, but gives up once stop reads true while the state is still not the expected
    // one: false then, and the state is left alone.
    bool Wait(int expected, int value, const std::atomic<bool>& stop);

    // Never waits on the lock: false when another thread holds it at this instant or the state
    // is not the expected one; otherwise stores value and returns true.
    bool Poll(int expected, int value);

private:
    int state;     // guarded by lock
    ThreadLock lock;
};

} // namespace zo
