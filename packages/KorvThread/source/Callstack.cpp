#include <KorvThread/Callstack.h>

#include "ThreadStack.h"

namespace Korv::Thread {

namespace {

// A frame is the saved caller frame pointer followed by the return address; frames are
// 16-byte aligned on the platforms this library runs on.
constexpr uintptr_t kFrameAlignment = 15;
constexpr uintptr_t kContextSpan = 0x100000;

}  // namespace

__attribute__((noinline)) void GetInstructionPointer(void*& out) {
    out = __builtin_return_address(0);
}

// Reads other functions' frames, which the address sanitizer would take for stray accesses.
__attribute__((noinline, no_sanitize_address)) size_t GetCallstack(void** out, size_t capacity,
                                                                   const CallstackContext* context) {
    if (!out || capacity == 0)
        return 0;

    size_t count = 0;
    uintptr_t frame;
    uintptr_t low;
    uintptr_t high;
    if (context) {
        out[count++] = reinterpret_cast<void*>(context->mPC);
        frame = context->mFP;
        low = frame > kContextSpan ? frame - kContextSpan : 0;
        high = frame < UINTPTR_MAX - kContextSpan ? frame + kContextSpan : UINTPTR_MAX;
    } else {
        frame = uintptr_t(__builtin_frame_address(0));
        const StackBounds bounds = GetCurrentStackBounds();
        low = bounds.mLow;
        high = bounds.mHigh;
    }

    while (count < capacity) {
        if (frame == 0 || (frame & kFrameAlignment) != 0)
            break;
        const uintptr_t* words = reinterpret_cast<const uintptr_t*>(frame);
        const uintptr_t returnAddress = words[1];
        if (returnAddress == 0)
            break;
        out[count++] = reinterpret_cast<void*>(returnAddress);
        const uintptr_t next = words[0];
        if (!(next > low && next < high))
            break;
        frame = next;
    }
    return count;
}

}  // namespace Korv::Thread
