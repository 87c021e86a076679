/*
 * Allocates objects with a small header in front that remembers the allocator used, so a plain
 * delete needs no allocator argument. operator new stores the pointer kHeaderSize bytes before the
 * object, and operator delete and GetAllocator step back by the same amount to read it.
 */
#include <KorvTrace/ZoneObject.h>

#include <memory/ICoreAllocator.h>

#include <cstdint>
#include <cstring>

#include "TraceSlots.h"

namespace Korv {
namespace Trace {

using Allocator::ICoreAllocator;

void* ZoneObject::operator new(size_t size, ICoreAllocator* allocator, const char* name) noexcept
{
    if (!allocator)
        allocator = GetLibraryAllocator();
    if (!allocator || size > SIZE_MAX - kHeaderSize)
        return nullptr;
    // Aligned so that the object, kHeaderSize bytes in, is on an 8-byte boundary.
    void* block = allocator->Alloc(size + kHeaderSize, name, ICoreAllocator::kFlagNone, 8,
                                   kHeaderSize);
    // Returning null from a noexcept operator new makes the new expression skip the constructor
    // and yield null.
    if (!block)
        return nullptr;
    std::memcpy(block, &allocator, sizeof allocator);
    return static_cast<char*>(block) + kHeaderSize;
}

void ZoneObject::operator delete(void* object) noexcept
{
    if (!object)
        return;
    char* block = static_cast<char*>(object) - kHeaderSize;
    ICoreAllocator* allocator;
    // Must be read before Free, as the header lies inside the block being freed.
    std::memcpy(&allocator, block, sizeof allocator);
    allocator->Free(block);
}

void ZoneObject::operator delete(void* object, ICoreAllocator*, const char*) noexcept
{
    // Runs when a constructor throws. The header is used instead of the argument, which may have
    // been null and replaced by the library allocator.
    operator delete(object);
}

ICoreAllocator* ZoneObject::GetAllocator(const void* object)
{
    ICoreAllocator* allocator;
    // The object must be non-null and must come from this class's operator new, or there is no
    // header to read.
    std::memcpy(&allocator, static_cast<const char*>(object) - kHeaderSize, sizeof allocator);
    return allocator;
}

} // namespace Trace
} // namespace Korv
