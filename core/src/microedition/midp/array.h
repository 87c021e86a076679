#pragma once
// Counted fixed-length arrays. Copies of an array share one midp::array_data, so a write
// through one copy is seen through every other; the storage lives until the last copy goes.

#include "microedition/midp/Object.h"

#include <cstddef>
#include <type_traits>

namespace midp {

// The shared storage behind arrays: a run of count elements of elementSize bytes each.
// Owned storage is freed with the last reference; borrowed storage is never freed here.
class array_data : public ReferenceCounted
{
public:
    // New owned storage of count elements, every byte zero.
    array_data(int elementSize, int count);
    // Storage that the caller keeps owning.
    array_data(void* storage, int elementSize, int count);
    ~array_data() override;

    array_data(const array_data&) = delete;
    array_data& operator=(const array_data&) = delete;

    void* GetStorage() const { return m_Storage; }
    int GetElementSize() const { return m_ElementSize; }
    int GetCount() const { return m_Count; }
    bool OwnsStorage() const { return m_OwnsStorage; }

private:
    void* m_Storage = nullptr;
    int m_ElementSize = 0;
    int m_Count = 0;
    bool m_OwnsStorage = false;
};

// The untyped part of every array: its length and its share of the storage.
class array_base : public Object
{
public:
    array_base() = default;
    array_base(const array_base& other);
    array_base& operator=(const array_base& other);
    ~array_base() override;

    // Drops this array's share of the storage: length 0, no data.
    virtual void Discard();

    int Length() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    array_data* GetArrayData() const { return m_Data.get(); }

protected:
    void Allocate(int elementSize, int length);
    void Wrap(void* storage, int elementSize, int length);
    void* Storage() const { return m_Data ? m_Data->GetStorage() : nullptr; }

private:
    int m_Length = 0;
    ReferenceCountedPointer<array_data> m_Data;
};

// The typed array. Elements are plain values (numbers, or plain pointers that the owner of
// the array counts itself) and start as zero bits.
template <class T>
class array : public array_base
{
    static_assert(std::is_trivially_copyable_v<T>, "array elements are copied as bytes");

public:
    array() = default;
    // length <= 0 gives an empty array without storage.
    explicit array(int length) { Allocate(static_cast<int>(sizeof(T)), length); }
    // Borrows storage that the caller keeps owning; null or length <= 0 gives an empty array.
    array(T* storage, int length) { Wrap(storage, static_cast<int>(sizeof(T)), length); }

    T* Data() const { return static_cast<T*>(Storage()); }
    T& operator[](int index) const { return Data()[index]; }
    T* begin() const { return Data(); }
    T* end() const { return Data() + Length(); }
};

} // namespace midp
