#pragma once

#include <KorvThread/ThreadTime.h>

#include <semaphore.h>

#include <atomic>
#include <cstdint>

namespace Korv::Thread {

struct SemaphoreParameters {
    int32_t mInitialCount = 0;
    int32_t mMaxCount = 2147483647;
    // True: used by the threads of this process only; false: may live in shared memory.
    bool mIntraProcess = true;

    constexpr SemaphoreParameters() = default;
    constexpr SemaphoreParameters(int32_t initialCount, int32_t maxCount, bool intraProcess = true)
        : mInitialCount(initialCount), mMaxCount(maxCount), mIntraProcess(intraProcess) {}
};

// A counting semaphore with a ceiling. Safe to use from any thread.
class Semaphore {
public:
    // No parameters and defaultParameters set: count 0, maximum 2147483647, intra-process.
    // No parameters and defaultParameters clear: nothing is created until Init.
    explicit Semaphore(const SemaphoreParameters* parameters = nullptr, bool defaultParameters = true);
    // The given initial count, maximum 2147483647, intra-process.
    explicit Semaphore(int initialCount);
    ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // False without parameters (nothing is created). A negative initial count becomes 0.
    bool Init(const SemaphoreParameters* parameters);

    // Waits until the count can be taken or the absolute deadline passes. Returns the count
    // after the decrement (0 or more), -1 on a failure of the system semaphore (or when it was
    // never created), -2 when the deadline passed. kTimeoutNone waits without limit;
    // kTimeoutImmediate or a deadline already past tries once.
    int Wait(const ThreadTime& deadline = kTimeoutNone);

    // Adds one to the count and wakes one waiter, unless the count is at its maximum, in which
    // case nothing happens. Returns whether the semaphore was signalled.
    bool Post();

    // The count as last mirrored; only a snapshot while other threads use the semaphore.
    int GetCount() const { return mCount.load(std::memory_order_relaxed); }
    int GetMaxCount() const { return mMaxCount; }

private:
    sem_t mSemaphore;
    // Mirrors the system semaphore's value, which enforces the maximum (the system
    // semaphore has no ceiling of its own). Raised before the system post, lowered after a
    // successful wait, so it never goes below 0.
    std::atomic<int32_t> mCount{0};
    int32_t mMaxCount = 2147483647;
    bool mIntraProcess = true;
    bool mCreated = false;
};

}  // namespace Korv::Thread
