/*
 * Stores handler lists by id in chained buckets, with every bucket array and node taken from the
 * allocator. Insert grows the table through Rehash before it links a node, while Erase, EraseAny
 * and Clear all take nodes out through Unlink, which keeps the size right. The shared empty bucket
 * lets lookups run on a new map without a special case, and it must never be written to or freed.
 */
#include <KorvMessage/HandlerMap.h>

#include <memory/ICoreAllocator.h>

#include <new>

namespace Korv::Messaging {

namespace {

constexpr const char* kTableTag = "KorvMessage/Table";

// Each at least twice the one before, so that one step of growth doubles the table.
constexpr uint32_t kPrimes[] = {
    2u,         5u,         11u,        23u,        47u,        97u,        199u,
    409u,       823u,       1741u,      3469u,      6949u,      14033u,     28411u,
    57557u,     116731u,    236897u,    480881u,    976369u,    1982627u,   4026031u,
    8175383u,   16601593u,  33712729u,  68460391u,  139022417u, 282312799u, 573292817u,
    1164186217u, 2364114217u, 4294967291u};

// Gives the first listed prime that is at least n, so 4 yields 5; beyond the last one it yields
// the last.
uint32_t NextPrime(uint32_t n) {
    for (uint32_t prime : kPrimes)
        if (prime >= n)
            return prime;
    return kPrimes[sizeof(kPrimes) / sizeof(kPrimes[0]) - 1];
}

}  // namespace

HandlerMap::Node* HandlerMap::sSharedEmptyBucket[1] = {nullptr};

HandlerMap::HandlerMap(Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator),
      mpBuckets(sSharedEmptyBucket),
      mnBucketCount(1) {}

HandlerMap::~HandlerMap() {
    Clear();
}

HandlerList* HandlerMap::Find(uint32_t id) const {
    for (Node* node = mpBuckets[id % mnBucketCount]; node; node = node->mpNext)
        if (node->mId == id)
            return node->mpList;
    return nullptr;
}

bool HandlerMap::Rehash(uint32_t minimumBucketCount) {
    const uint32_t count = NextPrime(minimumBucketCount);
    // Also ends growth at the largest prime, where no greater count is left.
    if (count <= mnBucketCount || !mpAllocator)
        return false;
    void* block = mpAllocator->Alloc(sizeof(Node*) * count, kTableTag, 0, alignof(Node*));
    if (!block)
        return false;
    Node** buckets = static_cast<Node**>(block);
    for (uint32_t i = 0; i < count; ++i)
        buckets[i] = nullptr;
    for (uint32_t i = 0; i < mnBucketCount; ++i) {
        // Nodes are relinked rather than copied, so nothing can fail once the new array exists.
        while (Node* node = mpBuckets[i]) {
            mpBuckets[i] = node->mpNext;
            Node*& head = buckets[node->mId % count];
            node->mpNext = head;
            head = node;
        }
    }
    // Must come before the new count is stored, because Free is given the size of the old array.
    FreeBuckets();
    mpBuckets = buckets;
    mnBucketCount = count;
    return true;
}

void HandlerMap::FreeBuckets() {
    if (mpBuckets != sSharedEmptyBucket)
        mpAllocator->Free(mpBuckets, sizeof(Node*) * mnBucketCount);
    mpBuckets = sSharedEmptyBucket;
    mnBucketCount = 1;
}

bool HandlerMap::Insert(uint32_t id, HandlerList* list) {
    const bool shared = mpBuckets == sSharedEmptyBucket;
    if (shared || mnSize + 1 > mnBucketCount) {
        // With 2 entries in 2 buckets, a third insertion asks for 4 and gets 5. Above 0x7FFFFFFF
        // doubling would overflow, so the request is capped.
        const uint32_t doubled = mnBucketCount > 0x7FFFFFFFu ? 0xFFFFFFFFu : mnBucketCount * 2;
        // A failed growth of a table that has buckets only lengthens its chains.
        if (!Rehash(doubled > mnSize + 1 ? doubled : mnSize + 1) && shared)
            return false;
    }
    if (!mpAllocator)
        return false;
    // If this fails, a table that has just grown stays larger, but its entries are the same.
    void* block = mpAllocator->Alloc(sizeof(Node), kTableTag, 0, alignof(Node));
    if (!block)
        return false;
    // The bucket is chosen only now, since growth changes both the array and the divisor.
    Node*& head = mpBuckets[id % mnBucketCount];
    head = new (block) Node{head, id, list};
    ++mnSize;
    return true;
}

// link is the pointer that leads to the node, either a bucket head or the mpNext before it, so
// both cases unlink alike.
HandlerList* HandlerMap::Unlink(Node** link) {
    Node* node = *link;
    *link = node->mpNext;
    --mnSize;
    HandlerList* list = node->mpList;
    mpAllocator->Free(node, sizeof(Node));
    return list;
}

HandlerList* HandlerMap::Erase(uint32_t id) {
    for (Node** link = &mpBuckets[id % mnBucketCount]; *link; link = &(*link)->mpNext)
        if ((*link)->mId == id)
            return Unlink(link);
    return nullptr;
}

HandlerList* HandlerMap::EraseAny(uint32_t* id) {
    for (uint32_t i = 0; i < mnBucketCount && mnSize; ++i) {
        if (mpBuckets[i]) {
            // The id has to be read before Unlink frees the node.
            if (id)
                *id = mpBuckets[i]->mId;
            return Unlink(&mpBuckets[i]);
        }
    }
    return nullptr;
}

void HandlerMap::Clear() {
    // The size test ends the scan once the last entry is gone, and skips it for an empty map.
    for (uint32_t i = 0; i < mnBucketCount && mnSize; ++i)
        while (mpBuckets[i])
            Unlink(&mpBuckets[i]);
    FreeBuckets();
}

}  // namespace Korv::Messaging
