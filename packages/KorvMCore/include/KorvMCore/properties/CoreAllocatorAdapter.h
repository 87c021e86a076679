#pragma once
// A standard-library allocator over Korv::Allocator::ICoreAllocator, for the shell's strings
// and maps. Every block is tagged with the adapter's name and aligned to 8. A null core
// allocator stands for the process default (ICoreAllocator::GetDefaultAllocator).

#include <memory/ICoreAllocator.h>

#include <cstddef>
#include <new>
#include <type_traits>

namespace Korv {
namespace Plarn {

template <class T>
class CoreAllocatorAdapter
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    CoreAllocatorAdapter() noexcept = default;
    explicit CoreAllocatorAdapter(Allocator::ICoreAllocator* allocator,
                                  const char* name = "KorvMCore/Properties") noexcept
        : mAllocator(allocator)
        , mName(name)
    {
    }
    template <class U>
    CoreAllocatorAdapter(const CoreAllocatorAdapter<U>& other) noexcept
        : mAllocator(other.GetAllocator())
        , mName(other.GetName())
    {
    }

    T* allocate(size_t count)
    {
        void* p = Resolve()->Alloc(count * sizeof(T), mName, 0, 8, 0);
        if (!p)
            throw std::bad_alloc();  // the containers of the C++ library expect this
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t count) noexcept { Resolve()->Free(p, count * sizeof(T)); }

    Allocator::ICoreAllocator* GetAllocator() const noexcept { return mAllocator; }
    const char* GetName() const noexcept { return mName; }

    template <class U>
    bool operator==(const CoreAllocatorAdapter<U>& other) const noexcept
    {
        return Resolve() == other.Resolve();
    }

    Allocator::ICoreAllocator* Resolve() const noexcept
    {
        return mAllocator ? mAllocator : Allocator::ICoreAllocator::GetDefaultAllocator();
    }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    const char* mName = "KorvMCore/Properties";
};

} // namespace Plarn
} // namespace Korv
