#pragma once

#include <KorvThread/ThreadTime.h>

#include <atomic>
#include <cstdint>

namespace Korv::Thread {

// A recursive lock that makes no system call when uncontended: a lock word taken by
// compare-and-swap, a short spin, then a sleep on the lock word itself. Safe to use from any
// thread; recursive for its owner.
//
// The lock is never handed to a sleeping thread: an unlock frees it and wakes one sleeper,
// which then competes for it like everyone else. Handing it over would keep the lock idle for
// a whole wake-up while running threads queue behind it, and once one thread slept, every
// later contended acquire would sleep too (a convoy).
class Futex {
public:
    Futex();
    ~Futex();

    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    void Lock();
    // Releases one level of the owner's recursion; the last one frees the lock and wakes one
    // sleeping waiter. Only the owner may call it.
    void Unlock();
    // True when the caller now holds the lock (newly or once more).
    bool TryLock();

    // True when the calling thread holds the lock.
    bool HasLock() const;
    // The owner's recursion depth as seen by the owner; 0 for any other thread.
    int GetLockCount() const;

    // Spin rounds before sleeping; 0 skips the spin and the first compare-and-swap.
    void SetSpinCount(uint16_t spinCount) { mSpinCount = spinCount; }

    static constexpr uint16_t kDefaultSpinCount = 256;

private:
    enum : int32_t {
        kFree = 0,
        kHeld = 1,
        kHeldWithSleepers = 2,  // held, and a thread may be asleep waiting for it
    };

    void TakeOwnership(ThreadId caller);

    std::atomic<int32_t> mState{kFree};
    uint16_t mRecursionCount = 0;  // written by the owner only
    uint16_t mSpinCount = kDefaultSpinCount;
    std::atomic<ThreadId> mOwner{kThreadIdInvalid};  // kThreadIdInvalid when free
};

}  // namespace Korv::Thread
