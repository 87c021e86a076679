#pragma once
// Base of the trace library's objects that live in memory of a core allocator. Each block
// remembers its allocator in a 16-byte header in front of the object, so that delete returns
// it to the allocator it came from whoever deletes it.

#include <cstddef>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Trace {

class ZoneObject
{
public:
    // Bytes in front of every object; the allocator pointer sits at the start of them.
    static constexpr size_t kHeaderSize = 16;

    // The block comes from allocator, or from the library allocator when it is null, tagged
    // with name. Null when there is no allocator or it has no memory: the new expression then
    // yields null and constructs nothing.
    static void* operator new(size_t size, Allocator::ICoreAllocator* allocator,
                              const char* name) noexcept;
    static void operator delete(void* object) noexcept;
    // Used only when a constructor throws.
    static void operator delete(void* object, Allocator::ICoreAllocator* allocator,
                                const char* name) noexcept;

    // The allocator a zone object's block came from.
    static Allocator::ICoreAllocator* GetAllocator(const void* object);
};

} // namespace Trace
} // namespace Korv
