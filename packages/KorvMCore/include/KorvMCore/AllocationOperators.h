#pragma once
// The named allocation operators of the containers and of shell objects that tag their
// blocks. The name, debug flags, file and line are accepted and not kept; the flags are the
// root heap's allocation flags (bit 0: the high side). Blocks are released with the plain
// delete forms. A request the heap cannot serve throws std::bad_alloc, as every non-nothrow
// allocation function must.

#include <cstddef>

void* operator new(size_t size, const char* name, int flags, unsigned debugFlags,
                   const char* file, int line);
void* operator new[](size_t size, const char* name, int flags, unsigned debugFlags,
                     const char* file, int line);
// (result + alignmentOffset) is a multiple of alignment, with the root heap's rounding:
// alignment max(32, alignment) as a power of two, offset rounded up to 16.
void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char* name,
                     int flags, unsigned debugFlags, const char* file, int line);

// Called when a constructor throws inside a named new expression.
void operator delete(void* p, const char* name, int flags, unsigned debugFlags,
                     const char* file, int line);
void operator delete[](void* p, const char* name, int flags, unsigned debugFlags,
                       const char* file, int line);
void operator delete[](void* p, size_t alignment, size_t alignmentOffset, const char* name,
                       int flags, unsigned debugFlags, const char* file, int line);
