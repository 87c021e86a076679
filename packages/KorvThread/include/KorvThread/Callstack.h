#pragma once

#include <cstddef>
#include <cstdint>

namespace Korv::Thread {

// Registers of a stopped or other context from which to walk a call stack.
struct CallstackContext {
    uintptr_t mPC = 0;  // program counter: the first address reported
    uintptr_t mFP = 0;  // frame pointer where the walk starts
    uintptr_t mSP = 0;  // stack pointer (informational)
};

// Stores the caller's return address: an address inside the function that called the caller.
void GetInstructionPointer(void*& out);

// Walks saved frame pointers and stores up to capacity return addresses, the innermost
// first; returns how many were stored. Without a context the walk starts at this function's
// own frame (the first address lies in its caller) and stays within the calling thread's
// stack; with one, the first address is the context's program counter and the walk stays
// within 1 MiB of its frame pointer. Code built without frame pointers ends the walk early.
size_t GetCallstack(void** out, size_t capacity, const CallstackContext* context = nullptr);

}  // namespace Korv::Thread
