#pragma once
// The socket library's own allocator: the global array new and delete. Names, flags and
// alignment are not used; array new already gives the alignment of any fundamental type,
// which covers the 8 bytes the library asks for.

#include <memory/ICoreAllocator.h>

namespace Korv {
namespace Sockets {

class CoreAllocatorDefault : public Allocator::ICoreAllocator
{
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override;
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned align,
                unsigned alignOffset = 0) override;
    void Free(void* p, size_t size = 0) override;
};

extern CoreAllocatorDefault gCoreAllocatorDefault;
// Where every socket object comes from; points at gCoreAllocatorDefault until a user sets it
// (before the first socket is made: a socket is freed by the allocator that is current then).
extern Allocator::ICoreAllocator* gpCoreAllocator;

} // namespace Sockets
} // namespace Korv
