#pragma once
// Container allocator of the I/O library: blocks come from a given core allocator, or from the
// library allocator (Korv::IO::gpCoreAllocator) current when the container allocator was made,
// and carry a tag. The allocator is fixed at construction, so every block goes back to the
// allocator that served it.

#include <KorvIO/KorvIOAllocator.h>
#include <memory/ICoreAllocator.h>

#include <cstddef>
#include <new>
#include <type_traits>

namespace Korv {
namespace Allocator {

template <typename T>
class KorvIOKorvSTLCoreAllocator
{
public:
    using value_type = T;
    // A container moved or swapped into another takes its allocator along (so a container can
    // be moved to another allocator); a copy keeps the allocator of the container copied into.
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    static constexpr const char* kDefaultName = "KorvIO/KorvSTL";

    KorvIOKorvSTLCoreAllocator() noexcept : mpCoreAllocator(IO::GetCoreAllocator()) {}
    explicit KorvIOKorvSTLCoreAllocator(ICoreAllocator* allocator, const char* name = kDefaultName) noexcept
        : mpCoreAllocator(allocator ? allocator : IO::GetCoreAllocator()), mpName(name)
    {
    }
    template <typename U>
    KorvIOKorvSTLCoreAllocator(const KorvIOKorvSTLCoreAllocator<U>& other) noexcept
        : mpCoreAllocator(other.GetCoreAllocator()), mpName(other.GetName())
    {
    }

    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* p = mpCoreAllocator->Alloc(n * sizeof(T), mpName, 0, alignof(T) > 8 ? alignof(T) : 8, 0);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t n) noexcept { mpCoreAllocator->Free(p, n * sizeof(T)); }

    ICoreAllocator* GetCoreAllocator() const noexcept { return mpCoreAllocator; }
    const char* GetName() const noexcept { return mpName; }

    template <typename U>
    bool operator==(const KorvIOKorvSTLCoreAllocator<U>& other) const noexcept
    {
        return mpCoreAllocator == other.GetCoreAllocator();
    }

private:
    ICoreAllocator* mpCoreAllocator;
    const char* mpName = kDefaultName;
};

} // namespace Allocator
} // namespace Korv
