#include <KorvMCore/MessageRC.h>

#include <memory/ICoreAllocator.h>

namespace Korv::Plarn {

namespace {
constexpr unsigned kMessageAlignment = 8;
}

MessageRC::MessageRC(Allocator::ICoreAllocator* allocator) : mpAllocator(allocator) {}

int32_t MessageRC::AddRef() {
    return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t MessageRC::Release() {
    const int32_t count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        // Back to 1 while dying, so that a reference taken and dropped again by the
        // destructor's own work cannot free the record a second time.
        mRefCount.store(1, std::memory_order_relaxed);
        Allocator::ICoreAllocator* allocator = mpAllocator;
        void* block = dynamic_cast<void*>(this);  // the most derived record's start
        this->~MessageRC();
        if (allocator)
            allocator->Free(block);
    }
    return count;
}

void* AllocateMessage(Allocator::ICoreAllocator* allocator, size_t size, const char* tag) {
    return allocator ? allocator->Alloc(size, tag, 0, kMessageAlignment) : nullptr;
}

}  // namespace Korv::Plarn
