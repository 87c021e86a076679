#pragma once
// Shell objects are made in blocks of a core allocator, tagged with the package, class and
// member that own them ("KorvMCore::System::mModuleManager") and aligned to 8, and are
// destroyed and given back to the same allocator.

#include <memory/ICoreAllocator.h>

#include <new>
#include <type_traits>
#include <utility>

namespace Korv {
namespace Plarn {

// Alignment of every shell object block.
constexpr unsigned kShellObjectAlignment = 8;

// Null when the allocator is null or has no block to give.
template <class T, class... Args>
T* NewObject(Allocator::ICoreAllocator* allocator, const char* tag, Args&&... args)
{
    if (!allocator)
        return nullptr;
    void* block = allocator->Alloc(sizeof(T), tag, 0, kShellObjectAlignment, 0);
    if (!block)
        return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

// Runs the destructor (virtual where T has one) and frees the block. Null does nothing.
template <class T>
void DeleteObject(Allocator::ICoreAllocator* allocator, T* object)
{
    if (!object || !allocator)
        return;
    // A polymorphic object's block starts at its most derived object, which a pointer to
    // one of its bases need not point at.
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(object);
    else
        block = object;
    object->~T();
    allocator->Free(block);
}

} // namespace Plarn
} // namespace Korv
