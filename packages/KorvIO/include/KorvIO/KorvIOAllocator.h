#pragma once
// The I/O library's one allocator and the base of its objects that carry their allocator.
// Every block the library takes is tagged with its owner ("KorvIO/KorvIniFile").

#include <cstddef>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace IO {

// The library allocator. Null until first needed; callers may set it before first use.
extern Allocator::ICoreAllocator* gpCoreAllocator;

// gpCoreAllocator, first set to the process default allocator when it is still null.
Allocator::ICoreAllocator* GetCoreAllocator();

} // namespace IO

namespace Allocator {

// Objects of this kind are made with the tagged operator new below: 16 bytes in front of the
// object hold the allocator that served the block, so the object is freed through it whatever
// allocator is current by then.
class KorvIOZoneObject
{
public:
    static constexpr size_t kHeaderSize = 16;

    static void* operator new(size_t size, const char* name, int flags, int debugFlags,
                              const char* file, int line) noexcept;
    // The same through a given allocator instead of the library allocator.
    static void* operator new(size_t size, ICoreAllocator* allocator, const char* name,
                              int flags) noexcept;
    static void operator delete(void* p) noexcept;
    // Called only when a constructor run by the tagged operator new throws.
    static void operator delete(void* p, const char* name, int flags, int debugFlags,
                                const char* file, int line) noexcept;
    static void operator delete(void* p, ICoreAllocator* allocator, const char* name,
                                int flags) noexcept;

protected:
    KorvIOZoneObject() = default;
    virtual ~KorvIOZoneObject() = default;
};

} // namespace Allocator
} // namespace Korv
