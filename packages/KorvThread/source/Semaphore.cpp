/*
 * Pairs a POSIX semaphore, which does the blocking, with mCount, which enforces a maximum the
 * system object does not have. Post raises mCount before it signals, and Wait lowers it only after
 * the system semaphore has let it through. Between those steps mCount can exceed the system's
 * value, so a Post at the limit may be refused until a woken waiter has counted itself out.
 */
#include <KorvThread/Semaphore.h>

#include <cerrno>
#include <ctime>

namespace Korv::Thread {

// Null parameters without defaults leave nothing created: Wait then returns -1 and Post false
// until Init succeeds.
Semaphore::Semaphore(const SemaphoreParameters* parameters, bool defaultParameters) {
    if (parameters) {
        Init(parameters);
    } else if (defaultParameters) {
        const SemaphoreParameters defaults;
        Init(&defaults);
    }
}

Semaphore::Semaphore(int initialCount) {
    const SemaphoreParameters parameters(initialCount, 2147483647, true);
    Init(&parameters);
}

Semaphore::~Semaphore() {
    if (mCreated)
        sem_destroy(&mSemaphore);
}

bool Semaphore::Init(const SemaphoreParameters* parameters) {
    if (!parameters)
        return false;
    // Destroying a POSIX semaphore that threads are blocked on is undefined, so a repeated Init
    // needs all waiters gone.
    if (mCreated) {
        sem_destroy(&mSemaphore);
        mCreated = false;
    }
    const int32_t count = parameters->mInitialCount < 0 ? 0 : parameters->mInitialCount;
    mMaxCount = parameters->mMaxCount;
    mIntraProcess = parameters->mIntraProcess;
    mCount.store(count, std::memory_order_relaxed);
    // Linux semaphores wake waiters in no guaranteed order; there is no first-in-first-out mode.
    mCreated = sem_init(&mSemaphore, mIntraProcess ? 0 : 1, unsigned(count)) == 0;
    return mCreated;
}

int Semaphore::Wait(const ThreadTime& deadline) {
    if (!mCreated)
        return -1;

    int result;
    if (deadline == kTimeoutNone) {
        do {
            result = sem_wait(&mSemaphore);
        } while (result != 0 && errno == EINTR);
    } else {
        for (;;) {
            // A deadline at or before now means one try. The system semaphore takes an
            // absolute CLOCK_REALTIME deadline, the epoch of GetThreadTime().
            if (deadline == kTimeoutImmediate || deadline <= GetThreadTime()) {
                result = sem_trywait(&mSemaphore);
                if (result != 0 && errno == EAGAIN)
                    return -2;
            } else {
                // sem_timedwait fails with EINVAL if it has to block and the nanoseconds lie
                // outside 0 to 999,999,999.
                const ThreadTime d = deadline + ThreadTime();
                const timespec abs{time_t(d.mSeconds), long(d.mNanoseconds)};
                result = sem_timedwait(&mSemaphore, &abs);
                if (result != 0 && errno == ETIMEDOUT)
                    return -2;
            }
            // Interrupted by a signal: recompute what is left and wait again.
            if (result == 0 || errno != EINTR)
                break;
        }
    }
    if (result != 0)
        return -1;
    // The result is the count left, so 0 is a success and only negative values are failures.
    return mCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

bool Semaphore::Post() {
    if (!mCreated)
        return false;
    int32_t count = mCount.load(std::memory_order_relaxed);
    // A failed exchange reloads count, so the limit is tested afresh: with a maximum of 2 and a
    // count of 1, two racing posts yield one success and one refusal.
    do {
        if (count >= mMaxCount)
            return false;
    } while (!mCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel));
    if (sem_post(&mSemaphore) != 0) {
        mCount.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    return true;
}

}  // namespace Korv::Thread
