#pragma once
// A growable array of pointers in blocks of a core allocator, for the shell's own lists.
// Growth failure is reported, never thrown. The owner passes its allocator to every call
// that may allocate or free, and must call Release before the list goes away.

#include <memory/ICoreAllocator.h>

#include <cstddef>
#include <cstring>

namespace Korv {
namespace Plarn {

template <class T>
class PointerList
{
public:
    PointerList() = default;
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    // Room for at least capacity pointers; false when memory ran out (the list is unchanged).
    bool Reserve(Allocator::ICoreAllocator* allocator, size_t capacity, const char* tag)
    {
        if (capacity <= mCapacity)
            return true;
        void* block = allocator->Alloc(capacity * sizeof(T*), tag, 0, 8, 0);
        if (!block)
            return false;
        T** data = static_cast<T**>(block);
        if (mSize)
            std::memcpy(data, mData, mSize * sizeof(T*));
        if (mData)
            allocator->Free(mData, mCapacity * sizeof(T*));
        mData = data;
        mCapacity = capacity;
        return true;
    }

    // Grows to twice the capacity (or to one) when full.
    bool Append(Allocator::ICoreAllocator* allocator, T* item, const char* tag)
    {
        if (mSize == mCapacity && !Reserve(allocator, mCapacity ? mCapacity * 2 : 1, tag))
            return false;
        mData[mSize++] = item;
        return true;
    }

    // Squeezes out null places, keeping the order of the others.
    void RemoveNulls()
    {
        size_t kept = 0;
        for (size_t i = 0; i < mSize; ++i)
            if (mData[i])
                mData[kept++] = mData[i];
        mSize = kept;
    }

    void Clear() { mSize = 0; }

    // Frees the block; the list is empty afterwards.
    void Release(Allocator::ICoreAllocator* allocator)
    {
        if (mData)
            allocator->Free(mData, mCapacity * sizeof(T*));
        mData = nullptr;
        mSize = 0;
        mCapacity = 0;
    }

    size_t GetSize() const { return mSize; }
    size_t GetCapacity() const { return mCapacity; }
    T*& operator[](size_t index) { return mData[index]; }
    T* operator[](size_t index) const { return mData[index]; }

private:
    T** mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

} // namespace Plarn
} // namespace Korv
