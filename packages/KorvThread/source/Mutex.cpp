#include <KorvThread/Mutex.h>

#include <cerrno>

namespace Korv::Thread {

Mutex::Mutex(const MutexParameters* parameters, bool defaultParameters) {
    if (parameters || !defaultParameters) {
        Init(parameters);
    } else {
        const MutexParameters defaults(true);
        Init(&defaults);
    }
}

Mutex::~Mutex() {
    if (mCreated)
        pthread_mutex_destroy(&mMutex);
}

bool Mutex::Init(const MutexParameters* parameters) {
    if (!parameters)
        return false;
    if (mCreated) {
        pthread_mutex_destroy(&mMutex);
        mCreated = false;
    }
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setpshared(&attr, parameters->mIntraProcess ? PTHREAD_PROCESS_PRIVATE : PTHREAD_PROCESS_SHARED);
    mCreated = pthread_mutex_init(&mMutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    mLockCount.store(0, std::memory_order_relaxed);
    mOwner.store(kThreadIdInvalid, std::memory_order_relaxed);
    return mCreated;
}

int Mutex::Lock(const ThreadTime& deadline) {
    if (!mCreated)
        return -1;

    if (deadline == kTimeoutNone) {
        if (pthread_mutex_lock(&mMutex) != 0)
            return -1;
    } else if (deadline == kTimeoutImmediate) {
        const int result = pthread_mutex_trylock(&mMutex);
        if (result != 0)
            return result == EBUSY ? -2 : -1;
    } else {
        // Polled rather than a timed system lock: the owner's hold times are short, and a
        // millisecond between tries keeps the waiter cheap.
        for (;;) {
            const int result = pthread_mutex_trylock(&mMutex);
            if (result == 0)
                break;
            if (GetThreadTime() >= deadline)
                return result == EBUSY ? -2 : -1;
            ThreadSleep(ThreadTime(0, 1'000'000));
        }
    }
    const int32_t count = mLockCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (count == 1)
        mOwner.store(GetThreadId(), std::memory_order_relaxed);
    return count;
}

int Mutex::Unlock() {
    if (!mCreated)
        return mLockCount.load(std::memory_order_relaxed);
    // A thread that does not hold the mutex is refused here, before the system unlock: only
    // the holder ever reads its own id back, and unlocking a mutex one does not hold is an
    // error that checking tools report even when the system refuses it.
    const ThreadId self = GetThreadId();
    if (mOwner.load(std::memory_order_relaxed) != self)
        return mLockCount.load(std::memory_order_relaxed);
    // The count goes down before the system unlock: once unlocked, the next owner counts.
    const int32_t previous = mLockCount.fetch_sub(1, std::memory_order_relaxed);
    if (previous == 1)
        mOwner.store(kThreadIdInvalid, std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mMutex) != 0) {
        // Refused all the same (a process-shared mutex held in another process by a thread of
        // the same id): the owner's count stays as it was.
        mLockCount.fetch_add(1, std::memory_order_relaxed);
        if (previous == 1)
            mOwner.store(self, std::memory_order_relaxed);
        return previous;
    }
    return previous - 1;
}

}  // namespace Korv::Thread
