#pragma once

#include <cstdint>

namespace Korv::Thread {

// The calling thread's stack: mHigh is its base (stacks grow down from it), mLow its lowest
// address, rounded down to 16 bytes.
struct StackBounds {
    uintptr_t mLow = 0;
    uintptr_t mHigh = 0;
};

// Asked of the system once per thread, then cached. When the system reports nothing, the
// base noted by NoteStackBase (threads of this library note theirs on entry) stands in, and
// failing that the current frame plus 1 MiB.
StackBounds GetCurrentStackBounds();

// Called at the top of a thread's entry function with an address in its first frame.
void NoteStackBase(void* address);

}  // namespace Korv::Thread
