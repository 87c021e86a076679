#pragma once
// The base of every record the shell posts on the bus. A record is made from a core
// allocator (CreateMessage), starts with no reference, and frees itself through that
// allocator when its last reference goes. The poster hands a fresh record to MessagePost,
// which takes the bus's reference: an unshared record is freed right after its handlers
// ran. A handler that keeps a record beyond its call takes a reference of its own.
//
// Threads: the count is atomic, so a record posted on one thread may be dispatched and
// freed on another. The fields are written by the poster before posting and only read
// afterwards.

#include <KorvMessage/IMessageRC.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace Korv::Allocator {
class ICoreAllocator;
}

namespace Korv::Plarn {

class MessageRC : public Messaging::IMessageRC {
public:
    // The sender's module type id when none was set.
    static constexpr int32_t kSourceTypeNone = -1;

    explicit MessageRC(Allocator::ICoreAllocator* allocator);
    ~MessageRC() override = default;

    MessageRC(const MessageRC&) = delete;
    MessageRC& operator=(const MessageRC&) = delete;

    // Both return the new count. At 0, Release destroys the record and gives its memory
    // back to the allocator it was made from.
    int32_t AddRef() override;
    int32_t Release() override;

    int32_t GetRefCount() const { return mRefCount.load(std::memory_order_relaxed); }
    Allocator::ICoreAllocator* GetAllocator() const { return mpAllocator; }

    // The sending module's type id (400 a display, 700 the on-screen keyboard, 1000 the
    // touch screen) and its index among the modules of that type.
    int32_t GetSourceType() const { return mnSourceType; }
    uint32_t GetSourceIndex() const { return mnSourceIndex; }
    void SetSource(int32_t type, uint32_t index = 0) {
        mnSourceType = type;
        mnSourceIndex = index;
    }

    // The record a handler received as data from the bus.
    template <typename T>
    static T* FromData(void* data) {
        return static_cast<T*>(static_cast<Messaging::IMessageRC*>(data));
    }

private:
    std::atomic<int32_t> mRefCount{0};
    Allocator::ICoreAllocator* mpAllocator;  // frees the record
    int32_t mnSourceType = kSourceTypeNone;
    uint32_t mnSourceIndex = 0;
};

// Allocation of a record block; null for a null allocator or when out of memory.
void* AllocateMessage(Allocator::ICoreAllocator* allocator, size_t size, const char* tag);

// A record of type T made from allocator, with no reference yet; null when it could not be
// allocated.
template <typename T>
T* CreateMessage(Allocator::ICoreAllocator* allocator, const char* tag = "KorvMCore/Message") {
    static_assert(alignof(T) <= 8, "records are allocated with alignment 8");
    void* block = AllocateMessage(allocator, sizeof(T), tag);
    return block ? new (block) T(allocator) : nullptr;
}

}  // namespace Korv::Plarn
