#pragma once
// The one allocation interface that the foundation libraries and the platform shell take
// from their callers: every block carries a name tag ("KorvIO/KorvStreamMemory/data") and
// a word of flags, and may ask for an alignment.

#include <cstddef>

namespace Korv {
namespace Allocator {

class ICoreAllocator
{
public:
    // Passed by value to the debug forms; only the name is read.
    struct DebugParams
    {
        const char* mName = nullptr;
        const char* mFile = nullptr;
        int mLine = 0;
    };

    // Flag bit 0 asks the heap for a block at the high end of its memory.
    enum AllocFlags : unsigned
    {
        kFlagNone = 0,
        kFlagHigh = 1,
    };

    virtual ~ICoreAllocator() = default;

    virtual void* Alloc(size_t size, const char* name, unsigned flags) = 0;
    // The returned address plus alignOffset is a multiple of align. An implementation may
    // round both up: the general heap's blocks all start at multiples of 16, so it serves an
    // alignment above 16 (or any offset) as max(32, align) rounded up to a power of two, with
    // the offset rounded up to 16.
    virtual void* Alloc(size_t size, const char* name, unsigned flags, unsigned align,
                        unsigned alignOffset = 0) = 0;
    // size is the caller's idea of the block's size; implementations may ignore it, so 0 is fine.
    virtual void Free(void* p, size_t size = 0) = 0;

    virtual void* AllocDebug(size_t size, DebugParams debugParams, unsigned flags)
    {
        return Alloc(size, debugParams.mName, flags);
    }
    virtual void* AllocDebug(size_t size, DebugParams debugParams, unsigned flags, unsigned align,
                             unsigned alignOffset = 0)
    {
        return Alloc(size, debugParams.mName, flags, align, alignOffset);
    }

    // The process-wide allocator over the root heap "Default"; the same object on every call.
    static ICoreAllocator* GetDefaultAllocator();
};

} // namespace Allocator
} // namespace Korv
