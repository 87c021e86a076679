#include <KorvThread/Atomic.h>
#include <KorvThread/Futex.h>

namespace Korv::Thread {

namespace {

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

Futex::Futex() : mSemaphore(0) {
    CreateFSemaphore();
}

Futex::~Futex() {
    DestroyFSemaphore();
}

void Futex::TakeOwnership(ThreadId caller) {
    AtomicMemoryBarrier();
    mOwner.store(caller, std::memory_order_relaxed);
    mRecursionCount = 1;
}

void Futex::Lock() {
    const ThreadId caller = GetThreadId();

    if (mSpinCount != 0) {
        if (AtomicSetValueConditional64(&mUseCount, 1, 0)) {
            TakeOwnership(caller);
            return;
        }
        if (mOwner.load(std::memory_order_relaxed) != caller) {
            // Spin while the lock is held by one thread and nobody else is queued: a short
            // hold is over sooner than a sleep on the semaphore.
            for (uint16_t i = 0; i < mSpinCount; ++i) {
                const int64_t uses = AtomicGetValue64(&mUseCount);
                if (uses > 1)
                    break;
                if (uses == 0 && AtomicSetValueConditional64(&mUseCount, 1, 0)) {
                    TakeOwnership(caller);
                    return;
                }
                SpinPause();
            }
        }
    }

    const int64_t uses = AtomicAdd64(&mUseCount, 1);
    if (uses == 1) {
        TakeOwnership(caller);
        return;
    }
    // Only this thread ever stores its own id as owner, so the test is exact.
    if (mOwner.load(std::memory_order_relaxed) == caller) {
        ++mRecursionCount;
        return;
    }
    WaitFSemaphore();
    TakeOwnership(caller);
}

void Futex::Unlock() {
    if (mRecursionCount-- > 1) {
        AtomicAdd64(&mUseCount, -1);
        return;
    }
    mOwner.store(kThreadIdInvalid, std::memory_order_relaxed);
    AtomicMemoryBarrier();
    if (AtomicAdd64(&mUseCount, -1) != 0)
        SignalFSemaphore();
}

bool Futex::TryLock() {
    const ThreadId caller = GetThreadId();
    if (AtomicSetValueConditional64(&mUseCount, 1, 0)) {
        TakeOwnership(caller);
        return true;
    }
    if (mOwner.load(std::memory_order_relaxed) == caller) {
        AtomicAdd64(&mUseCount, 1);
        ++mRecursionCount;
        return true;
    }
    return false;
}

bool Futex::HasLock() const {
    return mOwner.load(std::memory_order_relaxed) == GetThreadId();
}

int Futex::GetLockCount() const {
    return HasLock() ? mRecursionCount : 0;
}

void Futex::WaitFSemaphore() {
    mSemaphore.Wait(kTimeoutNone);
}

void Futex::SignalFSemaphore() {
    mSemaphore.Post();
}

}  // namespace Korv::Thread
