/*
 * Offers 64-bit add, load, exchange and compare-and-swap through function pointer variables that
 * start out at the native versions below. Each operation, like the barrier, is sequentially
 * consistent.
 */
#include <KorvThread/Atomic.h>

namespace Korv::Thread {

namespace {

// Returns the value after the addition: 5 with a delta of 3 gives 8.
int64_t NativeAtomicAdd64(volatile int64_t* ptr, int64_t delta) {
    return __atomic_add_fetch(ptr, delta, __ATOMIC_SEQ_CST);
}

int64_t NativeAtomicGetValue64(volatile int64_t* ptr) {
    return __atomic_load_n(ptr, __ATOMIC_SEQ_CST);
}

// Returns the value that was replaced, not the new one.
int64_t NativeAtomicSetValue64(volatile int64_t* ptr, int64_t value) {
    return __atomic_exchange_n(ptr, value, __ATOMIC_SEQ_CST);
}

// The builtin writes the value it found into the local condition on failure, so the caller learns
// only that the swap did not happen.
bool NativeAtomicSetValueConditional64(volatile int64_t* ptr, int64_t value, int64_t condition) {
    return __atomic_compare_exchange_n(ptr, &condition, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

}  // namespace

// Constant-initialised, so they are valid before any static initialiser runs.
AtomicAdd64Function AtomicAdd64 = NativeAtomicAdd64;
AtomicGetValue64Function AtomicGetValue64 = NativeAtomicGetValue64;
AtomicSetValue64Function AtomicSetValue64 = NativeAtomicSetValue64;
AtomicSetValueConditional64Function AtomicSetValueConditional64 = NativeAtomicSetValueConditional64;

void AtomicMemoryBarrier() {
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

}  // namespace Korv::Thread
