// The named allocation operators. With the global operators replaced (the normal build) they
// allocate from the root heap like every other new. In builds that keep the system's global
// operators (sanitizer builds) they allocate through those, so that the plain delete which
// releases their blocks always matches how the block was made; there the alignment offset
// cannot be honoured and only the alignment is.

#include <KorvMCore/AllocationOperators.h>

#include <KorvMCore/SharedAllocator.h>

#include <new>

namespace {

#if KORV_REPLACE_GLOBAL_NEW
void* NamedNew(bool /*bArray*/, size_t size, size_t alignment, size_t alignmentOffset, int flags)
{
    return Korv::Allocator::AllocateFromSharedAllocator(size, alignment, alignmentOffset, flags,
                                                        true);
}

void NamedDelete(bool /*bArray*/, size_t /*alignment*/, void* p)
{
    Korv::Allocator::FreeToSharedAllocator(p);
}
#else
size_t SystemAlignment(size_t alignment)
{
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return 0;
    size_t rounded = 32;
    while (rounded < alignment)
        rounded <<= 1;
    return rounded;
}

void* NamedNew(bool bArray, size_t size, size_t alignment, size_t /*alignmentOffset*/,
               int /*flags*/)
{
    if (!bArray)
        return ::operator new(size);
    if (const size_t rounded = SystemAlignment(alignment))
        return ::operator new[](size, std::align_val_t(rounded));
    return ::operator new[](size);
}

void NamedDelete(bool bArray, size_t alignment, void* p)
{
    if (!bArray)
        ::operator delete(p);
    else if (const size_t rounded = SystemAlignment(alignment))
        ::operator delete[](p, std::align_val_t(rounded));
    else
        ::operator delete[](p);
}
#endif

} // namespace

void* operator new(size_t size, const char* /*name*/, int flags, unsigned /*debugFlags*/,
                   const char* /*file*/, int /*line*/)
{
    return NamedNew(false, size, 0, 0, flags);
}

void* operator new[](size_t size, const char* /*name*/, int flags, unsigned /*debugFlags*/,
                     const char* /*file*/, int /*line*/)
{
    return NamedNew(true, size, 0, 0, flags);
}

void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char* /*name*/,
                     int flags, unsigned /*debugFlags*/, const char* /*file*/, int /*line*/)
{
    return NamedNew(true, size, alignment, alignmentOffset, flags);
}

void operator delete(void* p, const char* /*name*/, int /*flags*/, unsigned /*debugFlags*/,
                     const char* /*file*/, int /*line*/)
{
    NamedDelete(false, 0, p);
}

void operator delete[](void* p, const char* /*name*/, int /*flags*/, unsigned /*debugFlags*/,
                       const char* /*file*/, int /*line*/)
{
    NamedDelete(true, 0, p);
}

void operator delete[](void* p, size_t alignment, size_t /*alignmentOffset*/,
                       const char* /*name*/, int /*flags*/, unsigned /*debugFlags*/,
                       const char* /*file*/, int /*line*/)
{
    NamedDelete(true, alignment, p);
}
