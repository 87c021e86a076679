#pragma once
// The intrusive reference count under every scene-graph object, and the two ways of holding
// one: midp::ReferenceCountedPointer and boost::intrusive_ptr (through the two free functions
// below, found by argument-dependent lookup for any class derived from ReferenceCounted).

#include <atomic>
#include <cstdint>
#include <utility>

namespace midp {

// A new object has count 0 and belongs to nobody; the first holder adds the first reference.
// The holder whose _decRef reports the last reference deletes the object. Counts change
// atomically, so loader threads and the main thread may hold and release the same objects.
class ReferenceCounted
{
public:
    ReferenceCounted() = default;
    // A copy is a new object: it starts without holders.
    ReferenceCounted(const ReferenceCounted&) : m_ReferenceCount(0) {}
    ReferenceCounted& operator=(const ReferenceCounted&) { return *this; }
    virtual ~ReferenceCounted();

    // Subtracts one; true when the count was 1 before, so the caller must delete the object.
    // It never deletes by itself.
    virtual bool _decRef();
    // Adds one.
    virtual void _incRef();

    // The current count (a snapshot when other threads hold the object too).
    int64_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

private:
    std::atomic<int64_t> m_ReferenceCount{0};
};

// Nothing for null; else one more reference.
void intrusive_ptr_add_ref(ReferenceCounted* object);
// Nothing for null; else one reference less, deleting the object when it was the last.
void intrusive_ptr_release(ReferenceCounted* object);

// Holds one counted reference to a T (a ReferenceCounted class). Taking a pointer adds a
// reference before the old one is released, so assigning the object already held is safe.
template <class T>
class ReferenceCountedPointer
{
public:
    using element_type = T;

    ReferenceCountedPointer() = default;
    ReferenceCountedPointer(std::nullptr_t) {}
    ReferenceCountedPointer(T* object) : m_Object(object) { intrusive_ptr_add_ref(m_Object); }
    ReferenceCountedPointer(const ReferenceCountedPointer& other) : ReferenceCountedPointer(other.m_Object) {}
    template <class U>
    ReferenceCountedPointer(const ReferenceCountedPointer<U>& other) : ReferenceCountedPointer(other.get())
    {
    }
    ReferenceCountedPointer(ReferenceCountedPointer&& other) noexcept : m_Object(other.m_Object)
    {
        other.m_Object = nullptr;
    }
    ~ReferenceCountedPointer() { intrusive_ptr_release(m_Object); }

    ReferenceCountedPointer& operator=(const ReferenceCountedPointer& other)
    {
        reset(other.m_Object);
        return *this;
    }
    ReferenceCountedPointer& operator=(ReferenceCountedPointer&& other) noexcept
    {
        ReferenceCountedPointer(std::move(other)).swap(*this);
        return *this;
    }
    ReferenceCountedPointer& operator=(T* object)
    {
        reset(object);
        return *this;
    }

    // The new reference is taken before the old one goes.
    void reset(T* object = nullptr)
    {
        if (object == m_Object)
            return;
        intrusive_ptr_add_ref(object);
        T* old = m_Object;
        m_Object = object;
        intrusive_ptr_release(old);
    }
    void swap(ReferenceCountedPointer& other) noexcept { std::swap(m_Object, other.m_Object); }

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

    friend bool operator==(const ReferenceCountedPointer& a, const ReferenceCountedPointer& b)
    {
        return a.m_Object == b.m_Object;
    }
    friend bool operator==(const ReferenceCountedPointer& a, const T* b) { return a.m_Object == b; }
    friend bool operator==(const ReferenceCountedPointer& a, std::nullptr_t) { return a.m_Object == nullptr; }

private:
    T* m_Object = nullptr;
};

} // namespace midp
