#pragma once

#include <KorvThread/Semaphore.h>
#include <KorvThread/ThreadTime.h>

#include <atomic>
#include <cstdint>

namespace Korv::Thread {

// A recursive lock that makes no system call when uncontended (a benaphore): a use count
// taken by compare-and-swap, a short spin, then a fallback semaphore on which contending
// threads block. Safe to use from any thread; recursive for its owner.
class Futex {
public:
    Futex();
    ~Futex();

    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    void Lock();
    // Releases one level of the owner's recursion; the last one wakes one waiter.
    // Only the owner may call it.
    void Unlock();
    // True when the caller now holds the lock (newly or once more).
    bool TryLock();

    // True when the calling thread holds the lock.
    bool HasLock() const;
    // The owner's recursion depth as seen by the owner; 0 for any other thread.
    int GetLockCount() const;

    // Spin rounds before blocking; 0 skips the spin and the first compare-and-swap.
    void SetSpinCount(uint16_t spinCount) { mSpinCount = spinCount; }

    static constexpr uint16_t kDefaultSpinCount = 256;

private:
    void TakeOwnership(ThreadId caller);

    // The fallback semaphore is a member on this platform: creating and destroying it has
    // nothing to do beyond its own construction.
    void CreateFSemaphore() {}
    void DestroyFSemaphore() {}
    void WaitFSemaphore();
    void SignalFSemaphore();

    // 0 = free; otherwise the threads holding or wanting the lock, plus the owner's
    // recursion beyond the first lock. Changed only through the atomic function pointers.
    alignas(8) volatile int64_t mUseCount = 0;
    uint16_t mRecursionCount = 0;  // written by the owner only
    uint16_t mSpinCount = kDefaultSpinCount;
    std::atomic<ThreadId> mOwner{kThreadIdInvalid};  // kThreadIdInvalid when free
    Semaphore mSemaphore;                            // count 0, maximum 2147483647
};

}  // namespace Korv::Thread
