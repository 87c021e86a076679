#pragma once
// The listener list of every shell notifier (life cycle, update, memory, module
// availability, the input modules). Listeners may add and remove listeners, themselves
// included, while they are being notified:
// - during a pass, Remove only replaces the pointer by null; the nulls are squeezed out when
//   the outermost notification pass over the list ends, so the index of a running pass never
//   shifts under it (outside a pass the place goes at once);
// - a pass walks by index and re-reads the size after every call, so a listener added
//   during a pass is called later in that same pass.
// Passes may nest (a listener can make its notifier notify again); only the outermost one
// compacts.
//
// Threads: none of its own; used by the thread of its notifier (the main thread).

#include <memory/ICoreAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Korv {
namespace Plarn {

template <class Listener>
class ListenerVector
{
public:
    // A null allocator stands for the process default.
    explicit ListenerVector(Allocator::ICoreAllocator* allocator = nullptr,
                            const char* tag = "KorvMCore::ListenerVector")
        : mAllocator(allocator)
        , mTag(tag)
    {
    }

    ~ListenerVector()
    {
        if (mData)
            Resolve()->Free(mData, mCapacity * sizeof(Listener*));
    }

    ListenerVector(const ListenerVector&) = delete;
    ListenerVector& operator=(const ListenerVector&) = delete;

    // Appends; null and a listener already present are ignored (false), as is a listener
    // that cannot be stored because memory ran out.
    bool Add(Listener* listener)
    {
        if (!listener || Contains(listener))
            return false;
        if (mSize == mCapacity && !Grow())
            return false;
        mData[mSize++] = listener;
        return true;
    }

    // Nulls the listener's place; false when it is not in the list.
    bool Remove(Listener* listener)
    {
        if (!listener)
            return false;
        for (size_t i = 0; i < mSize; ++i)
        {
            if (mData[i] == listener)
            {
                mData[i] = nullptr;
                ++mPendingRemovals;
                if (mPassDepth == 0)
                    Compact();
                return true;
            }
        }
        return false;
    }

    bool Contains(const Listener* listener) const
    {
        if (!listener)
            return false;
        for (size_t i = 0; i < mSize; ++i)
            if (mData[i] == listener)
                return true;
        return false;
    }

    // Calls (listener->*method)(args...) on every listener in list order (see the header
    // comment for the pass rules), then compacts when this was the outermost pass.
    template <class Method, class... Args>
    void Notify(Method method, Args... args)
    {
        ++mPassDepth;
        for (size_t i = 0; i < mSize; ++i)
        {
            Listener* listener = mData[i];
            if (listener)
                (listener->*method)(args...);
        }
        if (--mPassDepth == 0)
            Compact();
    }

    // Squeezes out removed places, keeping the order of the others. Does nothing during a
    // pass.
    void Compact()
    {
        if (mPassDepth != 0 || mPendingRemovals == 0)
            return;
        size_t kept = 0;
        for (size_t i = 0; i < mSize; ++i)
            if (mData[i])
                mData[kept++] = mData[i];
        mSize = kept;
        mPendingRemovals = 0;
    }

    // Places in the list, removed ones included until the list is compacted.
    size_t GetSize() const { return mSize; }
    // The listener at a place; null for a removed one.
    Listener* Get(size_t index) const { return index < mSize ? mData[index] : nullptr; }
    // Listeners present, removed places not counted.
    size_t GetCount() const { return mSize - mPendingRemovals; }
    size_t GetPendingRemovals() const { return mPendingRemovals; }

private:
    Allocator::ICoreAllocator* Resolve() const
    {
        return mAllocator ? mAllocator : Allocator::ICoreAllocator::GetDefaultAllocator();
    }

    // Twice the size, or room for one.
    bool Grow()
    {
        const size_t capacity = mCapacity ? mCapacity * 2 : 1;
        void* block = Resolve()->Alloc(capacity * sizeof(Listener*), mTag, 0, 8, 0);
        if (!block)
            return false;
        Listener** data = static_cast<Listener**>(block);
        if (mSize)
            std::memcpy(data, mData, mSize * sizeof(Listener*));
        if (mData)
            Resolve()->Free(mData, mCapacity * sizeof(Listener*));
        mData = data;
        mCapacity = capacity;
        return true;
    }

    Allocator::ICoreAllocator* mAllocator;
    const char* mTag;

    Listener** mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
    // Nulled places waiting for the end of the outermost pass.
    size_t mPendingRemovals = 0;
    // Notification passes running over this list (they nest when a listener makes the
    // notifier notify again).
    uint32_t mPassDepth = 0;
};

} // namespace Plarn
} // namespace Korv
