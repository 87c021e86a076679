#include <KorvThread/Futex.h>

namespace Korv::Thread {

namespace {

// The longest run of pauses between two looks at the lock word while spinning.
constexpr uint32_t kMaxSpinPauses = 32;

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

Futex::Futex() = default;

Futex::~Futex() = default;

void Futex::TakeOwnership(ThreadId caller) {
    mOwner.store(caller, std::memory_order_relaxed);
    mRecursionCount = 1;
}

void Futex::Lock() {
    const ThreadId caller = GetThreadId();
    // Only this thread ever stores its own id as owner, so the test is exact.
    if (mOwner.load(std::memory_order_relaxed) == caller) {
        ++mRecursionCount;
        return;
    }

    if (mSpinCount != 0) {
        int32_t expected = kFree;
        if (mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) {
            TakeOwnership(caller);
            return;
        }
        // A short hold is over sooner than a sleep: watch the word (reading only, so the
        // owner keeps its cache line) and try again whenever it reads free. The pause between
        // looks doubles, so that several spinners do not keep pulling the line from the owner
        // and the thread that just unlocked, still running with the heap data in its cache,
        // often takes the lock again before anyone else.
        uint32_t pauses = 1;
        for (uint32_t i = 0; i < mSpinCount; i += pauses) {
            for (uint32_t p = 0; p < pauses; ++p)
                SpinPause();
            if (pauses < kMaxSpinPauses)
                pauses *= 2;
            expected = mState.load(std::memory_order_relaxed);
            if (expected == kFree &&
                mState.compare_exchange_weak(expected, kHeld, std::memory_order_acquire)) {
                TakeOwnership(caller);
                return;
            }
        }
    }

    // Mark the lock as having sleepers and sleep while it stays held. Whoever takes it this
    // way leaves the mark, so its unlock wakes the next sleeper; at worst that is one wake
    // with nobody to serve, never a sleeper left behind.
    while (mState.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
        mState.wait(kHeldWithSleepers, std::memory_order_relaxed);
    TakeOwnership(caller);
}

void Futex::Unlock() {
    if (mRecursionCount-- > 1)
        return;
    mOwner.store(kThreadIdInvalid, std::memory_order_relaxed);
    if (mState.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
        mState.notify_one();
}

bool Futex::TryLock() {
    const ThreadId caller = GetThreadId();
    if (mOwner.load(std::memory_order_relaxed) == caller) {
        ++mRecursionCount;
        return true;
    }
    int32_t expected = kFree;
    if (mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) {
        TakeOwnership(caller);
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

}  // namespace Korv::Thread
