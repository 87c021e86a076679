#pragma once

#include <KorvThread/ThreadTime.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace Korv::Thread {

struct MutexParameters {
    // True: used by the threads of this process only; false: process-shared.
    bool mIntraProcess = true;

    constexpr MutexParameters() = default;
    constexpr explicit MutexParameters(bool intraProcess) : mIntraProcess(intraProcess) {}
};

// A recursive mutex with timed locking. Safe to use from any thread.
class Mutex {
public:
    // With parameters, or with defaultParameters clear, calls Init(parameters) (which creates
    // nothing without parameters); otherwise a recursive process-private mutex.
    explicit Mutex(const MutexParameters* parameters = nullptr, bool defaultParameters = true);
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // False without parameters. Otherwise creates the recursive mutex and returns whether the
    // system mutex was created.
    bool Init(const MutexParameters* parameters);

    // Returns the new lock count (1 or more), -1 on an error (also for a mutex never
    // created), -2 when the absolute deadline passed. kTimeoutNone blocks; kTimeoutImmediate
    // tries once; other deadlines retry every millisecond until they pass.
    int Lock(const ThreadTime& deadline = kTimeoutNone);

    // Returns the new lock count when the system unlock succeeded, and the unchanged count
    // otherwise (for instance when the caller does not hold the mutex).
    int Unlock();

    // The owner's recursion depth; only meaningful to the owner.
    int GetLockCount() const { return mLockCount.load(std::memory_order_relaxed); }

private:
    pthread_mutex_t mMutex;
    // Written by the owner while it holds the mutex; atomic only so that a stray Unlock from
    // another thread, which is refused, cannot tear it.
    std::atomic<int32_t> mLockCount{0};
    // The holder, kThreadIdInvalid when free; written by the holder.
    std::atomic<ThreadId> mOwner{kThreadIdInvalid};
    bool mCreated = false;
};

}  // namespace Korv::Thread
