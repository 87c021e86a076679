#pragma once

#include <cstdint>

namespace Korv::Thread {

// A thread's POSIX handle, widened to an integer so that headers need no system includes.
// 0 is never the handle of a live thread.
using ThreadId = uintptr_t;
constexpr ThreadId kThreadIdInvalid = 0;

// A point in time or a duration. Every timed wait of this library takes an absolute deadline
// in the wall-clock epoch of GetThreadTime(); only ThreadSleep takes a duration.
// Normalised values keep mNanoseconds in [0, 999'999'999].
struct ThreadTime {
    int64_t mSeconds = 0;
    int64_t mNanoseconds = 0;

    constexpr ThreadTime() = default;
    constexpr ThreadTime(int64_t seconds, int64_t nanoseconds) : mSeconds(seconds), mNanoseconds(nanoseconds) {}

    friend constexpr bool operator==(const ThreadTime& a, const ThreadTime& b) {
        return a.mSeconds == b.mSeconds && a.mNanoseconds == b.mNanoseconds;
    }
    friend constexpr bool operator<(const ThreadTime& a, const ThreadTime& b) {
        return a.mSeconds < b.mSeconds || (a.mSeconds == b.mSeconds && a.mNanoseconds < b.mNanoseconds);
    }
    friend constexpr bool operator>(const ThreadTime& a, const ThreadTime& b) { return b < a; }
    friend constexpr bool operator<=(const ThreadTime& a, const ThreadTime& b) { return !(b < a); }
    friend constexpr bool operator>=(const ThreadTime& a, const ThreadTime& b) { return !(a < b); }

    // Deadline = now + duration: nanoseconds above 999'999'999 carry into the seconds.
    friend constexpr ThreadTime operator+(const ThreadTime& a, const ThreadTime& b) {
        ThreadTime r(a.mSeconds + b.mSeconds, a.mNanoseconds + b.mNanoseconds);
        r.mSeconds += r.mNanoseconds / 1'000'000'000;
        r.mNanoseconds %= 1'000'000'000;
        if (r.mNanoseconds < 0) {
            r.mNanoseconds += 1'000'000'000;
            r.mSeconds -= 1;
        }
        return r;
    }
    // Remaining time = deadline - now, borrowing from the seconds when the nanoseconds go negative.
    friend constexpr ThreadTime operator-(const ThreadTime& a, const ThreadTime& b) {
        return a + ThreadTime(-b.mSeconds, -b.mNanoseconds);
    }

    static constexpr ThreadTime FromMilliseconds(int64_t ms) {
        return ThreadTime(ms / 1000, (ms % 1000) * 1'000'000) + ThreadTime();
    }
};

// Wait without limit. Timed operations test for exactly this value, so it is never used as a
// real point in time.
inline constexpr ThreadTime kTimeoutNone{2147483647, 2147483647};
// Do not wait: one try.
inline constexpr ThreadTime kTimeoutImmediate{0, 0};
// Given to ThreadSleep: give up the processor instead of sleeping.
inline constexpr ThreadTime kTimeoutYield{0, 0};

// The current wall-clock time (CLOCK_REALTIME, nanosecond resolution).
ThreadTime GetThreadTime();

// Sleeps for a duration; a zero duration yields the processor instead.
void ThreadSleep(const ThreadTime& duration);

// The calling thread's POSIX handle.
ThreadId GetThreadId();

// The calling thread's system thread number (the kernel's id, as shown by ps).
int64_t GetSysThreadId();

}  // namespace Korv::Thread
