/*
 * Allocates a data block through a given or default allocator and returns it to that same
 * allocator when the last reference is released.
 */
#include <KorvIO/SharedPointer.h>

#include <memory/ICoreAllocator.h>

#include <cstddef>

namespace Korv {
namespace IO {

SharedPointer::SharedPointer(uint64_t size, Allocator::ICoreAllocator* allocator, const char* name)
    : mpCoreAllocator(allocator ? allocator : GetCoreAllocator())
    , mpData(nullptr)
{
    // A size beyond size_t is not truncated: mpData stays null.
    if (size <= SIZE_MAX)
        mpData = mpCoreAllocator->Alloc(static_cast<size_t>(size), name ? name : kDefaultDataName, 0);
}

int SharedPointer::Release()
{
    if (mnRefCount < 2)
    {
        if (mbFreeData && mpData)
            mpCoreAllocator->Free(mpData, 0);
        delete this;
        return 0;
    }
    return --mnRefCount;
}

} // namespace IO
} // namespace Korv
