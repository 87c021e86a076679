#pragma once

#include <cstdint>

namespace Korv::Thread {

// 64-bit atomic operations. Each name is a process-wide function pointer, initialised to the
// processor's native implementation; every caller goes through the pointer so that a
// replacement (for instance an instrumented one) reaches all of them. All are sequentially
// consistent: they also serve as the library's memory barriers.
using AtomicAdd64Function = int64_t (*)(volatile int64_t* ptr, int64_t delta);
using AtomicGetValue64Function = int64_t (*)(volatile int64_t* ptr);
using AtomicSetValue64Function = int64_t (*)(volatile int64_t* ptr, int64_t value);
using AtomicSetValueConditional64Function = bool (*)(volatile int64_t* ptr, int64_t value, int64_t condition);

// Adds delta and returns the new value.
extern AtomicAdd64Function AtomicAdd64;
// Returns the value.
extern AtomicGetValue64Function AtomicGetValue64;
// Stores value and returns the previous one.
extern AtomicSetValue64Function AtomicSetValue64;
// Stores value only when the current value equals condition; returns whether it did.
extern AtomicSetValueConditional64Function AtomicSetValueConditional64;

// A full memory barrier.
void AtomicMemoryBarrier();

}  // namespace Korv::Thread
