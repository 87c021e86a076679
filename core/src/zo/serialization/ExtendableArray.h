#pragma once
// One index space over two runs: a fixed run that points into a loaded file image (set only by
// the reader) and an owned extension that grows. Index i below the fixed count is element i
// of the fixed run, any other index element i - fixed count of the extension. Object data
// offsets are indexes here, so they equal byte offsets in the saved data section.
//
// Pointers into the extension are good only until it next grows.

#include "zo/KorvSTLAllocator.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zo {
namespace serialization {

template <class T>
class ExtendableArray
{
public:
    int64_t Size() const { return int64_t(m_FixedCount) + int64_t(m_Extension.size()); }
    int64_t GetFixedCount() const { return m_FixedCount; }

    T* Get(int64_t i) { return i < m_FixedCount ? m_Fixed + i : m_Extension.data() + (i - m_FixedCount); }
    const T* Get(int64_t i) const { return i < m_FixedCount ? m_Fixed + i : m_Extension.data() + (i - m_FixedCount); }
    T& operator[](int64_t i) { return *Get(i); }
    const T& operator[](int64_t i) const { return *Get(i); }

    const T* GetFixed() const { return m_Fixed; }
    const T* GetExtension() const { return m_Extension.data(); }
    int64_t GetExtensionCount() const { return int64_t(m_Extension.size()); }

    // Points the fixed run at loaded records and drops the extension.
    void SetFixed(T* records, int64_t count)
    {
        m_Fixed = records;
        m_FixedCount = count;
        m_Extension.clear();
    }

    // Grows the extension by count elements (after a gap that makes offset + result a
    // multiple of align) and returns the first new index. New elements hold the byte 0xCD.
    int64_t Alloc(int64_t count, int64_t align, int64_t offset)
    {
        const int64_t position = offset + Size();
        int64_t gap = 0;
        if (align > 1 && position % align != 0)
            gap = align - position % align;
        const int64_t first = Size() + gap;
        const size_t old = m_Extension.size();
        if (gap + count <= 0)
            return first;
        m_Extension.resize(old + size_t(gap + count));
        std::memset(static_cast<void*>(m_Extension.data() + old), 0xCD, size_t(gap + count) * sizeof(T));
        return first;
    }

    // Appends one element.
    int64_t Append(const T& value)
    {
        m_Extension.push_back(value);
        return Size() - 1;
    }

    // Object data only: the new offset of a block that must grow from oldSize to newSize.
    // A block that ends the extension and is aligned grows in place with zero bytes; any
    // other moves to a fresh block, the old one abandoned.
    int64_t Realloc(int64_t offset, int64_t oldSize, int64_t newSize, int64_t align)
    {
        if (newSize <= oldSize)
            return offset;
        if (offset >= m_FixedCount && offset + oldSize == Size() && (align <= 1 || offset % align == 0))
        {
            m_Extension.resize(m_Extension.size() + size_t(newSize - oldSize), T());
            return offset;
        }
        const int64_t block = Alloc(newSize, align, 0);
        std::memmove(Get(block), Get(offset), size_t(oldSize) * sizeof(T));
        return block;
    }

    // Pads the extension with zero elements up to a multiple of align.
    void AlignVariableSize(int64_t align)
    {
        while (align > 1 && Size() % align != 0)
            m_Extension.push_back(T());
    }

private:
    T* m_Fixed = nullptr;
    int64_t m_FixedCount = 0;
    std::vector<T, KorvSTLAllocator<T>> m_Extension{KorvSTLAllocator<T>("serialization::ExtendableArray", "serialization")};
};

} // namespace serialization

// A lookup cache of a fixed number of slots in front of a vector it does not own: Find
// answers the index of an equal element, or -1.
template <class Vector, int SlotCount, class Hash>
class VectorHashCache
{
public:
    explicit VectorHashCache(const Vector& vector) : m_Vector(vector) { Reset(); }

    void Reset()
    {
        for (int& slot : m_Slots)
            slot = -1;
    }

    template <class Value>
    int Find(const Value& value)
    {
        const int slot = int(Hash()(value) % uint32_t(SlotCount));
        const int cached = m_Slots[slot];
        if (cached >= 0 && size_t(cached) < m_Vector.size() && m_Vector[size_t(cached)] == value)
            return cached;
        for (size_t i = 0; i < m_Vector.size(); ++i)
        {
            if (m_Vector[i] == value)
            {
                m_Slots[slot] = int(i);
                return int(i);
            }
        }
        return -1;
    }

private:
    const Vector& m_Vector;
    int m_Slots[SlotCount];
};

} // namespace zo
