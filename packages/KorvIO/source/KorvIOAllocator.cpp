#include <KorvIO/KorvIOAllocator.h>

#include <memory/ICoreAllocator.h>

#include <atomic>
#include <cstring>

namespace Korv {
namespace IO {

Allocator::ICoreAllocator* gpCoreAllocator = nullptr;

Allocator::ICoreAllocator* GetCoreAllocator()
{
    // Threads may ask for the first time at once: the default goes in once, atomically.
    std::atomic_ref<Allocator::ICoreAllocator*> current(gpCoreAllocator);
    Allocator::ICoreAllocator* allocator = current.load(std::memory_order_acquire);
    if (!allocator)
    {
        Allocator::ICoreAllocator* expected = nullptr;
        allocator = Allocator::ICoreAllocator::GetDefaultAllocator();
        if (!current.compare_exchange_strong(expected, allocator, std::memory_order_acq_rel))
            allocator = expected;
    }
    return allocator;
}

} // namespace IO

namespace Allocator {

void* KorvIOZoneObject::operator new(size_t size, const char* name, int flags, int, const char*,
                                     int) noexcept
{
    return operator new(size, IO::GetCoreAllocator(), name, flags);
}

void* KorvIOZoneObject::operator new(size_t size, ICoreAllocator* allocator, const char* name,
                                     int flags) noexcept
{
    if (!allocator)
        allocator = IO::GetCoreAllocator();
    // Alignment 8 at offset 16: the object that follows the header is 8-byte aligned.
    void* block = allocator->Alloc(size + kHeaderSize, name, static_cast<unsigned>(flags), 8,
                                   kHeaderSize);
    if (!block)
        return nullptr;
    std::memcpy(block, &allocator, sizeof(allocator));
    return static_cast<char*>(block) + kHeaderSize;
}

void KorvIOZoneObject::operator delete(void* p) noexcept
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - kHeaderSize;
    ICoreAllocator* allocator;
    std::memcpy(&allocator, block, sizeof(allocator));
    allocator->Free(block, 0);
}

void KorvIOZoneObject::operator delete(void* p, const char*, int, int, const char*, int) noexcept
{
    operator delete(p);
}

void KorvIOZoneObject::operator delete(void* p, ICoreAllocator*, const char*, int) noexcept
{
    operator delete(p);
}

} // namespace Allocator
} // namespace Korv
