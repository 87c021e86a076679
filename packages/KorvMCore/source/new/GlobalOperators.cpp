// The process-wide allocation operators: every new of the process comes from the root heap
// "Default", every delete goes back to it, or to the C library's free for an address the
// root heap does not recognise (memory from malloc may be released with delete).
//
// Linked as objects into every executable of the project when the build replaces the global
// operators; sanitizer builds keep the system's own.

#include <KorvMCore/SharedAllocator.h>

#include <cstddef>
#include <new>

using Korv::Allocator::AllocateFromSharedAllocator;
using Korv::Allocator::FreeToSharedAllocator;

// Weak: like the library's defaults, these give way to a form that a program defines itself
// (a test may count the calls of one form), instead of clashing with it at link time.
#define KORV_REPLACEABLE __attribute__((weak))

// Plain forms: null only from the nothrow ones; the others throw std::bad_alloc (after the
// new-handler, if one is installed) when the root heap can no longer grow.
KORV_REPLACEABLE void* operator new(size_t size)
{
    return AllocateFromSharedAllocator(size, 0, 0, 0, true);
}

KORV_REPLACEABLE void* operator new[](size_t size)
{
    return AllocateFromSharedAllocator(size, 0, 0, 0, true);
}

KORV_REPLACEABLE void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateFromSharedAllocator(size, 0, 0, 0, false);
}

KORV_REPLACEABLE void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateFromSharedAllocator(size, 0, 0, 0, false);
}

// Over-aligned forms.
KORV_REPLACEABLE void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateFromSharedAllocator(size, static_cast<size_t>(alignment), 0, 0, true);
}

KORV_REPLACEABLE void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateFromSharedAllocator(size, static_cast<size_t>(alignment), 0, 0, true);
}

KORV_REPLACEABLE void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateFromSharedAllocator(size, static_cast<size_t>(alignment), 0, 0, false);
}

KORV_REPLACEABLE void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateFromSharedAllocator(size, static_cast<size_t>(alignment), 0, 0, false);
}

// Every delete form follows one rule; sizes and alignments are not needed to release a block.
KORV_REPLACEABLE void operator delete(void* p) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete[](void* p) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete(void* p, const std::nothrow_t&) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete(void* p, size_t) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete[](void* p, size_t) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete(void* p, std::align_val_t) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete[](void* p, std::align_val_t) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}

KORV_REPLACEABLE void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    if (p)
        FreeToSharedAllocator(p);
}
