#pragma once
// The allocators of the engine's containers (korvstl::vector, korvstl::basic_string, ...).
// Each carries two tags, a label naming the container ("VFS::Node") and a category naming
// the owning module ("vfs"), and allocates through zo::Alloc and zo::Dealloc. Allocators
// are passed by value; any two of them can free each other's blocks, so they all compare
// equal whatever their tags.

#include "zo/Alloc.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace zo {

template <class T>
class KorvSTLAllocator
{
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    KorvSTLAllocator() noexcept = default;
    KorvSTLAllocator(const char* label_, const char* category_) noexcept
        : label(label_), category(category_)
    {
    }
    template <class U>
    KorvSTLAllocator(const KorvSTLAllocator<U>& other) noexcept
        : label(other.label), category(other.category)
    {
    }

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = Alloc(count * sizeof(T), category, label, nullptr, 0);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t /*count*/) noexcept { Dealloc(block); }

    template <class U>
    bool operator==(const KorvSTLAllocator<U>&) const noexcept
    {
        return true;
    }

    // The container's name and its module; tags only.
    const char* label = "korvstl";
    const char* category = "korvstl";
};

// A tagged allocator whose containers leave new elements of trivial types uninitialised where
// they would value-initialise them (resize, the count constructor): for buffers that a read
// fills at once, where zeroing every byte first costs a whole pass over the buffer.
template <class T>
class UninitializedKorvSTLAllocator : public KorvSTLAllocator<T>
{
public:
    using value_type = T;
    template <class U>
    struct rebind
    {
        using other = UninitializedKorvSTLAllocator<U>;
    };

    UninitializedKorvSTLAllocator() noexcept = default;
    UninitializedKorvSTLAllocator(const char* label_, const char* category_) noexcept
        : KorvSTLAllocator<T>(label_, category_)
    {
    }
    template <class U>
    UninitializedKorvSTLAllocator(const KorvSTLAllocator<U>& other) noexcept : KorvSTLAllocator<T>(other)
    {
    }

    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

// The allocator of the engine's wide string: whatever name it is given, its blocks are
// tagged "String" in the category "string".
template <class T>
class StringKorvSTLAllocator : public KorvSTLAllocator<T>
{
public:
    using value_type = T;

    StringKorvSTLAllocator() noexcept : KorvSTLAllocator<T>("String", "string") {}
    explicit StringKorvSTLAllocator(const char* /*name*/) noexcept : StringKorvSTLAllocator() {}
    template <class U>
    StringKorvSTLAllocator(const StringKorvSTLAllocator<U>&) noexcept : StringKorvSTLAllocator()
    {
    }
};

// Untagged C heap allocator for the allocation read-outs' own containers, so that they do not
// count themselves. Only the C library's guaranteed alignment is given: the alignment request
// of the tagged form is ignored.
template <class T>
class MallocKorvSTLAllocator
{
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    MallocKorvSTLAllocator() noexcept = default;
    template <class U>
    MallocKorvSTLAllocator(const MallocKorvSTLAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = std::malloc(count * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    // The byte form of the engine's allocator interface: alignment, offset and flags unused.
    void* allocate(size_t size, size_t /*alignment*/, size_t /*alignmentOffset*/, int /*flags*/)
    {
        return std::malloc(size);
    }
    void deallocate(T* block, size_t /*count*/) noexcept { std::free(block); }

    template <class U>
    bool operator==(const MallocKorvSTLAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace zo
