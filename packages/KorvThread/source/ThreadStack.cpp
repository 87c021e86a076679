/*
 * Finds the calling thread's stack range, asking pthread first and estimating from the current
 * frame if that fails. The state is per thread, so no locking is needed.
 */
#include "ThreadStack.h"

#include <pthread.h>

namespace Korv::Thread {

namespace {

thread_local StackBounds tStackBounds;
thread_local bool tStackBoundsKnown = false;
thread_local uintptr_t tNotedStackBase = 0;

constexpr uintptr_t kFallbackSpan = 0x100000;

}  // namespace

// Only the estimate uses this address, so it must be noted before the bounds are first asked for.
void NoteStackBase(void* address) {
    tNotedStackBase = uintptr_t(address);
}

StackBounds GetCurrentStackBounds() {
    if (tStackBoundsKnown)
        return tStackBounds;

    StackBounds bounds;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* address = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &address, &size) == 0 && address && size) {
            bounds.mHigh = uintptr_t(address) + size;
            bounds.mLow = (bounds.mHigh - size) & ~uintptr_t(15);
        }
        pthread_attr_destroy(&attr);
    }
    if (bounds.mHigh == 0) {
        const uintptr_t here = uintptr_t(__builtin_frame_address(0));
        // The stack grows downwards, so a noted base counts only if it lies above the current
        // frame; otherwise the range reaches 0x100000 bytes past it.
        bounds.mHigh = tNotedStackBase > here ? tNotedStackBase : here + kFallbackSpan;
        bounds.mLow = here > kFallbackSpan ? (here - kFallbackSpan) & ~uintptr_t(15) : 0;
        // An unconfirmed guess is not cached: a later call may still get the system's answer.
        return bounds;
    }
    tStackBounds = bounds;
    tStackBoundsKnown = true;
    return bounds;
}

}  // namespace Korv::Thread
