#pragma once
// The bus's handler table: message id -> handler list, hashed by the id itself into a prime
// number of buckets. The load factor stays at most 1.0 (the bucket count at least doubles
// when an insertion would exceed it) and a new map owns no memory: its one bucket is a
// shared empty one, so a bus that never gets a handler never allocates for its table.
//
// Threads: no lock of its own; the server guards it with its handler lock.

#include <cstdint>

namespace Korv::Allocator {
class ICoreAllocator;
}

namespace Korv::Messaging {

class HandlerList;

class HandlerMap {
public:
    explicit HandlerMap(Allocator::ICoreAllocator* allocator);
    // Frees the table's own memory; the lists are the owner's business.
    ~HandlerMap();

    HandlerMap(const HandlerMap&) = delete;
    HandlerMap& operator=(const HandlerMap&) = delete;

    // The list of id, or null.
    HandlerList* Find(uint32_t id) const;
    // Maps id, which must not be mapped yet, to list. False when no memory could be had;
    // the map is then unchanged.
    bool Insert(uint32_t id, HandlerList* list);
    // Unmaps id and returns its list; null when id was not mapped.
    HandlerList* Erase(uint32_t id);
    // Unmaps some entry and returns its list (and its id when asked); null when empty.
    HandlerList* EraseAny(uint32_t* id = nullptr);
    // Unmaps everything and gives the buckets back: the map is as new.
    void Clear();

    uint32_t GetSize() const { return mnSize; }
    uint32_t GetBucketCount() const { return mnBucketCount; }

private:
    struct Node {
        Node* mpNext;
        uint32_t mId;
        HandlerList* mpList;
    };

    bool Rehash(uint32_t minimumBucketCount);
    void FreeBuckets();
    HandlerList* Unlink(Node** link);

    // Read only: every map starts here and leaves it at its first insertion.
    static Node* sSharedEmptyBucket[1];

    Allocator::ICoreAllocator* mpAllocator;
    Node** mpBuckets;         // the shared empty bucket until the first insertion
    uint32_t mnBucketCount;   // a prime, or 1 for the shared empty bucket
    uint32_t mnSize = 0;      // entries; at most mnBucketCount unless a growth failed
};

}  // namespace Korv::Messaging
