#include <KorvThread/ThreadTime.h>

#include <pthread.h>
#include <sched.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace Korv::Thread {

static_assert(sizeof(pthread_t) <= sizeof(ThreadId), "a POSIX thread handle must fit a ThreadId");

// The same clock, at the same resolution, as the absolute deadlines of sem_timedwait: a wait
// that timed out then always reads as at or past its deadline here (microseconds, as
// gettimeofday gives them, could read up to 999 ns before it).
ThreadTime GetThreadTime() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ThreadTime(ts.tv_sec, ts.tv_nsec);
}

void ThreadSleep(const ThreadTime& duration) {
    if (duration == kTimeoutImmediate) {
        sched_yield();
        return;
    }
    if (duration.mSeconds < 0 || (duration.mSeconds == 0 && duration.mNanoseconds <= 0))
        return;
    const ThreadTime d = duration + ThreadTime();  // normalised: nanosleep rejects nanoseconds out of range
    timespec request{time_t(d.mSeconds), long(d.mNanoseconds)};
    timespec remaining{};
    // A signal cuts the sleep short; sleep on for what is left.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

ThreadId GetThreadId() {
    return ThreadId(pthread_self());
}

int64_t GetSysThreadId() {
    return int64_t(gettid());
}

}  // namespace Korv::Thread
