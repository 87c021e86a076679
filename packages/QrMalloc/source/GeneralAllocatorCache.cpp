// The public allocation entry points of the general heap and the per-thread caches in front of
// its lock.
//
// Each thread keeps, for up to kCachesPerThread heaps, a cache of chunks it freed: one LIFO
// list per chunk size up to kCacheMaxChunkSize (long for small sizes, short for large ones,
// see ListLimit), at most kCacheByteLimit bytes in all. A Malloc without flags is served from
// the list of its chunk size (from 512 bytes on, a somewhat larger size will do) and a Free of
// a low-side chunk of such a size goes onto its list, without the lock. To the heap a cached
// chunk is a block in use. Whatever does not fit, and every other request, takes the lock: a
// miss then also moves ready chunks of its size from the heap's bins into the cache, a full
// list gives its older half back, and a full cache the older halves of its largest lists.
//
// Threads: a cache's lists belong to its thread. Its heap pointer and its counters are atomics
// (written by the thread with plain stores) so that the heap can read them, and the heap's
// list of caches is guarded by the heap lock.

#include <QrMalloc/GeneralAllocator.h>

#include "GeneralAllocatorLayout.h"

#include <KorvThread/Futex.h>

#include <pthread.h>

namespace Korv {
namespace Allocator {

using namespace QrMallocLayout;

namespace {

constexpr size_t kCacheMaxChunkSize = 4112;  // requests up to 4104 bytes
constexpr size_t kCacheMaxRequest = kCacheMaxChunkSize - kHeaderSize + sizeof(size_t);
constexpr int kCacheClassCount = static_cast<int>(kCacheMaxChunkSize / kAlignment) - 1;
constexpr unsigned kCacheListBytes = 16384; // a list holds about this much,
constexpr unsigned kCacheListMin = 16;       // but never fewer chunks than this
constexpr unsigned kCacheListMax = 128;      // nor more
constexpr size_t kCacheByteLimit = 512 * 1024;
constexpr int kCachesPerThread = 4;

static_assert(RequestToSize(kCacheMaxRequest) == kCacheMaxChunkSize &&
                  RequestToSize(kCacheMaxRequest + 1) > kCacheMaxChunkSize,
              "the largest cached request");

inline int CacheClass(size_t nChunkSize)
{
    return static_cast<int>(nChunkSize / kAlignment) - 2;
}

inline size_t ListChunkSize(int k)
{
    return static_cast<size_t>(k + 2) * kAlignment;
}

// Small sizes are asked for far more often: their lists are longer.
inline unsigned ListLimit(int k)
{
    const size_t n = kCacheListBytes / ListChunkSize(k);
    return n < kCacheListMin ? kCacheListMin : n > kCacheListMax ? kCacheListMax : static_cast<unsigned>(n);
}

// From 512 bytes on, where each size is asked for seldom, a request may take a cached chunk up
// to a quarter larger than its own size when its own list is empty.
constexpr size_t kCacheSpreadFrom = 512;
inline int LastListFor(int k, size_t nChunkSize)
{
    if (nChunkSize < kCacheSpreadFrom)
        return k;
    const int kLast = k + static_cast<int>(nChunkSize / 4 / kAlignment);
    return kLast < kCacheClassCount ? kLast : kCacheClassCount - 1;
}

// The owner's update of a counter that the heap reads: no locked instruction.
template <typename T>
inline void Add(std::atomic<T>& counter, T delta)
{
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

} // namespace

struct GeneralAllocator::ThreadCache
{
    std::atomic<GeneralAllocator*> mpHeap{nullptr}; // null: unused
    ThreadCache* mpNext = nullptr;                   // the heap's list
    ThreadCache* mpPrev = nullptr;
    uint32_t mnGeneration = 0; // the heap's mnCacheGeneration at the last flush
    std::atomic<uint64_t> mnOperations{0};
    std::atomic<size_t> mnChunks{0};
    std::atomic<size_t> mnBytes{0};
    Chunk* mpHeads[kCacheClassCount] = {};
    uint8_t mnCounts[kCacheClassCount] = {};
    uint64_t mnNonEmpty[kCacheClassCount / 64] = {}; // bit k: list k holds a chunk

    void Push(int k, Chunk* pChunk)
    {
        pChunk->mpNext = mpHeads[k];
        mpHeads[k] = pChunk;
        if (mnCounts[k]++ == 0)
            mnNonEmpty[k >> 6] |= uint64_t(1) << (k & 63);
        Add(mnChunks, size_t(1));
        Add(mnBytes, ListChunkSize(k));
    }
    Chunk* Pop(int k)
    {
        Chunk* const pChunk = mpHeads[k];
        mpHeads[k] = pChunk->mpNext;
        if (--mnCounts[k] == 0)
            mnNonEmpty[k >> 6] &= ~(uint64_t(1) << (k & 63));
        Add(mnChunks, size_t(-1));
        Add(mnBytes, 0 - ListChunkSize(k));
        return pChunk;
    }
    // Detaches all but the newest nKeep chunks of list k; returns them linked by mpNext.
    Chunk* Take(int k, unsigned nKeep)
    {
        if (mnCounts[k] <= nKeep)
            return nullptr;
        Chunk* pTaken = mpHeads[k];
        if (nKeep == 0)
        {
            mpHeads[k] = nullptr;
            mnNonEmpty[k >> 6] &= ~(uint64_t(1) << (k & 63));
        }
        else
        {
            Chunk* pLastKept = pTaken;
            for (unsigned i = 1; i < nKeep; ++i)
                pLastKept = pLastKept->mpNext;
            pTaken = pLastKept->mpNext;
            pLastKept->mpNext = nullptr;
        }
        const size_t nTaken = mnCounts[k] - nKeep;
        mnCounts[k] = static_cast<uint8_t>(nKeep);
        Add(mnChunks, 0 - nTaken);
        Add(mnBytes, 0 - nTaken * ListChunkSize(k));
        return pTaken;
    }
    // The first list in [k, kLast] that holds a chunk, or -1.
    int FindList(int k, int kLast) const
    {
        while (k <= kLast)
        {
            const uint64_t bits = mnNonEmpty[k >> 6] >> (k & 63);
            if (bits)
            {
                const int found = k + __builtin_ctzll(bits);
                return found <= kLast ? found : -1;
            }
            k = (k | 63) + 1;
        }
        return -1;
    }
};

namespace {

struct ThreadCacheSet
{
    enum State : int
    {
        kUnregistered, // no end-of-thread call arranged yet
        kRegistered,
        kEnded, // the thread is ending: nothing is cached any more
    };
    GeneralAllocator::ThreadCache mCaches[kCachesPerThread];
    int mnState = kUnregistered;
};

// Constant-initialised and trivially destroyed: usable at any time, from static start-up to
// the last end-of-thread call, with no guard on the fast path.
constinit thread_local ThreadCacheSet tCaches;

} // namespace

// ---------------------------------------------------------------------------------------
// Public entry points.

void* GeneralAllocator::Malloc(size_t nSize, int nAllocationFlags)
{
    if (nAllocationFlags == 0 && nSize <= kCacheMaxRequest)
        if (ThreadCache* const pCache = FindThreadCache())
        {
            const size_t nb = RequestToSize(nSize);
            const int k = CacheClass(nb);
            const int kFound = pCache->mpHeads[k] ? k : pCache->FindList(k + 1, LastListFor(k, nb));
            if (kFound >= 0)
            {
                Add(pCache->mnOperations, uint64_t(1));
                return UserFromChunk(pCache->Pop(kFound));
            }
        }

    if (!mbInitialised) // restarted after Shutdown
        Init(Parameters());
    LockHeap();
    ++mnOperationCount;
    void* const p = MallocInternal(nSize, nAllocationFlags & ~kSecondPassFlag);
    if (p && nAllocationFlags == 0 && nSize <= kCacheMaxRequest)
        if (ThreadCache* const pCache = LockedThreadCache())
            StashChunks(pCache, nSize);
    UnlockHeap();
    return p;
}

void* GeneralAllocator::MallocAligned(size_t nSize, size_t nAlignment, size_t nAlignmentOffset,
                                      int nAllocationFlags)
{
    if (nAlignment <= kAlignment && nAlignmentOffset == 0 && !(nAllocationFlags & kAllocationFlagForceAligned))
        return Malloc(nSize, nAllocationFlags);
    if (!mbInitialised)
        Init(Parameters());
    LockHeap();
    ++mnOperationCount;
    void* const p = MallocAlignedInternal(nSize, nAlignment, nAlignmentOffset,
                                          nAllocationFlags & ~kSecondPassFlag);
    UnlockHeap();
    return p;
}

int GeneralAllocator::Free(void* p)
{
    ThreadCache* const pCache = p ? FindThreadCache() : nullptr;
    if (pCache && CacheChunk(pCache, p))
    {
        Add(pCache->mnOperations, uint64_t(1));
        return 1;
    }
    LockHeap();
    ++mnOperationCount;
    FreeLocked(LockedThreadCache(), p);
    UnlockHeap();
    return 1;
}

bool GeneralAllocator::FreeIfOwned(void* p)
{
    if (!p)
        return false;
    if (ThreadCache* const pCache = FindThreadCache())
        if (InPublishedCore(p) && CacheChunk(pCache, p))
        {
            Add(pCache->mnOperations, uint64_t(1));
            return true;
        }
    LockHeap();
    const bool bOwned = HoldsAddress(p);
    if (bOwned)
    {
        ++mnOperationCount;
        FreeLocked(LockedThreadCache(), p);
    }
    UnlockHeap();
    return bOwned;
}

void* GeneralAllocator::Realloc(void* p, size_t nNewSize, int nAllocationFlags)
{
    if (!mbInitialised)
        Init(Parameters());
    LockHeap();
    ++mnOperationCount;
    void* const pResult = ReallocInternal(p, nNewSize, nAllocationFlags & ~kSecondPassFlag);
    UnlockHeap();
    return pResult;
}

// ---------------------------------------------------------------------------------------
// The calling thread's cache.

GeneralAllocator::ThreadCache* GeneralAllocator::FindThreadCache()
{
    for (ThreadCache& cache : tCaches.mCaches)
        if (cache.mpHeap.load(std::memory_order_relaxed) == this)
            return &cache;
    return nullptr;
}

// Under the lock: the calling thread's cache for this heap, registered now if the thread has
// a free one, and emptied first when a walk or a trim has asked for it since its last flush.
// Null when the heap has no lock (single-threaded use needs no cache) or the thread is ending.
GeneralAllocator::ThreadCache* GeneralAllocator::LockedThreadCache()
{
    if (!mpLock || !mbInitialised)
        return nullptr;
    ThreadCache* pCache = FindThreadCache();
    if (pCache)
    {
        if (pCache->mnGeneration != mnCacheGeneration)
        {
            FlushThreadCache(pCache);
            pCache->mnGeneration = mnCacheGeneration;
        }
        return pCache;
    }

    ThreadCacheSet& set = tCaches;
    if (set.mnState == ThreadCacheSet::kEnded)
        return nullptr;
    for (ThreadCache& cache : set.mCaches)
    {
        if (cache.mpHeap.load(std::memory_order_acquire) != nullptr)
            continue;
        if (set.mnState == ThreadCacheSet::kUnregistered)
        {
            // The end-of-thread call hands the caches back; without it nothing is cached.
            static pthread_key_t sKey;
            static const bool sbKeyMade = pthread_key_create(&sKey, EndThreadCaches) == 0;
            if (!sbKeyMade || pthread_setspecific(sKey, &set) != 0)
                return nullptr;
            set.mnState = ThreadCacheSet::kRegistered;
        }
        for (int k = 0; k < kCacheClassCount; ++k)
        {
            cache.mpHeads[k] = nullptr;
            cache.mnCounts[k] = 0;
        }
        for (uint64_t& bits : cache.mnNonEmpty)
            bits = 0;
        cache.mnOperations.store(0, std::memory_order_relaxed);
        cache.mnChunks.store(0, std::memory_order_relaxed);
        cache.mnBytes.store(0, std::memory_order_relaxed);
        cache.mnGeneration = mnCacheGeneration;
        cache.mpPrev = nullptr;
        cache.mpNext = mpThreadCaches;
        if (mpThreadCaches)
            mpThreadCaches->mpPrev = &cache;
        mpThreadCaches = &cache;
        cache.mpHeap.store(this, std::memory_order_release);
        return &cache;
    }
    return nullptr; // every cache of this thread serves another heap
}

// Puts a block on its list when it may go there: a chunk of a core (not a mapping), of a
// cached size, on the low side, with room left. False leaves the block to the heap.
bool GeneralAllocator::CacheChunk(ThreadCache* pCache, void* p)
{
    Chunk* const pChunk = ChunkFromUser(p);
    const size_t nWord = SizeWordOfBlockInUse(pChunk);
    const size_t nSize = nWord & kSizeMask;
    if (nSize > kCacheMaxChunkSize || (nWord & kIsMapped))
        return false;
    // High-side chunks are for high-side requests, which the cache never serves.
    char* const pBoundary = mpSharedBoundary.load(std::memory_order_relaxed);
    if (pBoundary && Address(pChunk) >= pBoundary)
        return false;
    const int k = CacheClass(nSize);
    if (pCache->mnCounts[k] >= ListLimit(k) ||
        pCache->mnBytes.load(std::memory_order_relaxed) + nSize > kCacheByteLimit)
        return false;
    pCache->Push(k, pChunk);
    return true;
}

// Under the lock, a free the cache could not take at once: a full list gives its older half
// back, and a cache with more than three quarters of its bytes the older halves of its
// largest lists; then the block goes on its list. Anything the cache cannot hold goes to the
// heap. One acquisition of the lock so pays for many frees.
void GeneralAllocator::FreeLocked(ThreadCache* pCache, void* p)
{
    if (!p)
        return;
    Chunk* const pFreed = ChunkFromUser(p);
    const size_t nSize = SizeOf(pFreed);
    if (pCache && nSize <= kCacheMaxChunkSize && !IsMapped(pFreed) && Qualifies(pFreed, nSize, false))
    {
        const int k = CacheClass(nSize);
        if (pCache->mnCounts[k] >= ListLimit(k))
            GiveBack(pCache->Take(k, ListLimit(k) / 2));
        // The largest sizes give back first: each is asked for seldom and holds many bytes.
        for (int j = kCacheClassCount - 1;
             j >= 0 && pCache->mnBytes.load(std::memory_order_relaxed) + nSize > kCacheByteLimit * 3 / 4; --j)
            GiveBack(pCache->Take(j, pCache->mnCounts[j] / 2));
        // The trims of those frees may have emptied the cache (it is still this thread's).
        if (CacheChunk(pCache, p))
            return;
    }
    FreeInternal(p);
}

// Under the lock: chunks taken off a cache go back to the heap. They left their lists before
// the first free, since a free may trim, and a trim flushes the caller's cache.
void GeneralAllocator::GiveBack(Chunk* pChunks)
{
    while (pChunks)
    {
        Chunk* const pNext = pChunks->mpNext;
        FreeInternal(UserFromChunk(pChunks));
        pChunks = pNext;
    }
}

// Under the lock, after a miss for a request of nSize bytes: chunks of its size that the heap
// holds ready (its fast bin, the exact small bin, low side) fill the list up to a quarter, so
// that the next misses take no lock. No chunk is carved for the cache: it only holds memory
// that was freed.
void GeneralAllocator::StashChunks(ThreadCache* pCache, size_t nSize)
{
    const size_t nb = RequestToSize(nSize);
    const int k = CacheClass(nb);
    const unsigned nTarget = ListLimit(k) / 4;
    auto room = [&] {
        return pCache->mnCounts[k] < nTarget && pCache->mnBytes.load(std::memory_order_relaxed) + nb <= kCacheByteLimit / 2;
    };
    auto stash = [&](Chunk* pChunk) { pCache->Push(k, pChunk); };
    if (nb <= (mnFastBinLimit & ~kFastChunksPresent))
    {
        Chunk*& pFast = mpFastBins[FastBinIndex(nb)];
        while (pFast && room())
        {
            Chunk* const pChunk = pFast;
            pFast = pChunk->mpPrev;
            pChunk->mnSize &= ~(kInFastBin | kHeldByHeap);
            stash(pChunk);
        }
    }
    if (IsSmallSize(nb))
    {
        Chunk* const pHead = BinAt(SmallBinIndex(nb));
        while (pHead->mpNext != pHead && room() && Qualifies(pHead->mpNext, nb, false))
        {
            Chunk* const pChunk = pHead->mpNext;
            SetInUseAt(pChunk, nb);
            pHead->mpNext = pChunk->mpNext;
            pChunk->mpNext->mpPrev = pHead;
            stash(pChunk);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Giving cached chunks back.

// Under the lock: every chunk of the cache goes back to the heap.
void GeneralAllocator::FlushThreadCache(ThreadCache* pCache)
{
    Chunk* pAll = nullptr;
    for (int k = 0; k < kCacheClassCount; ++k)
    {
        Chunk* pChunk = pCache->Take(k, 0);
        while (pChunk)
        {
            Chunk* const pNext = pChunk->mpNext;
            pChunk->mpNext = pAll;
            pAll = pChunk;
            pChunk = pNext;
        }
    }
    GiveBack(pAll);
}

// Under the lock: the calling thread's cache, before a walk or a trim.
void GeneralAllocator::FlushOwnThreadCache()
{
    if (ThreadCache* const pCache = FindThreadCache())
    {
        FlushThreadCache(pCache);
        pCache->mnGeneration = mnCacheGeneration;
    }
}

// Under the lock: the cache goes back and leaves the heap; its count of operations stays.
void GeneralAllocator::ReleaseThreadCache(ThreadCache* pCache)
{
    FlushThreadCache(pCache);
    mnOperationCount += pCache->mnOperations.load(std::memory_order_relaxed);
    UnlinkFromList(pCache, mpThreadCaches);
    pCache->mpHeap.store(nullptr, std::memory_order_release);
}

// Under the lock, when the heap shuts down or gives up its lock: no thread may be using it
// then, so every thread's cache can be taken back here.
void GeneralAllocator::ReleaseAllThreadCaches()
{
    while (mpThreadCaches)
        ReleaseThreadCache(mpThreadCaches);
}

// The end-of-thread call: each cache goes back to its heap.
void GeneralAllocator::EndThreadCaches(void* pCaches)
{
    ThreadCacheSet& set = *static_cast<ThreadCacheSet*>(pCaches);
    set.mnState = ThreadCacheSet::kEnded;
    for (ThreadCache& cache : set.mCaches)
    {
        GeneralAllocator* const pHeap = cache.mpHeap.load(std::memory_order_acquire);
        if (!pHeap)
            continue;
        pHeap->LockHeap();
        if (cache.mpHeap.load(std::memory_order_relaxed) == pHeap)
            pHeap->ReleaseThreadCache(&cache);
        pHeap->UnlockHeap();
    }
}

// Under the lock: what the registered caches hold and the operations they served.
void GeneralAllocator::CountThreadCaches(Statistics& statistics) const
{
    for (const ThreadCache* pCache = mpThreadCaches; pCache; pCache = pCache->mpNext)
    {
        statistics.mnOperationCount += pCache->mnOperations.load(std::memory_order_relaxed);
        statistics.mnCachedChunkCount += pCache->mnChunks.load(std::memory_order_relaxed);
        statistics.mnCachedBytes += pCache->mnBytes.load(std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------------------------------
// Core ranges for the lock-free ownership test.

// Under the lock, when a core is added or grows. A core beyond the table is simply not
// published: its blocks take the lock.
void GeneralAllocator::PublishCore(const CoreHeader* pCore)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(pCore);
    const uintptr_t end = start + pCore->mnSize;
    int nFree = -1;
    for (int i = 0; i < kPublishedCoreCount; ++i)
    {
        const uintptr_t current = mCoreStart[i].load(std::memory_order_relaxed);
        if (current == start) // grown in place: a longer range is safe to show at once
        {
            mCoreEnd[i].store(end, std::memory_order_release);
            return;
        }
        if (current == 0 && nFree < 0)
            nFree = i;
    }
    if (nFree < 0)
        return;
    mCoreEnd[nFree].store(end, std::memory_order_relaxed);
    mCoreStart[nFree].store(start, std::memory_order_release);
    if (mnPublishedCoreEnd.load(std::memory_order_relaxed) <= nFree)
        mnPublishedCoreEnd.store(nFree + 1, std::memory_order_release);
}

// Under the lock, before the core's memory goes: a wholly free core holds no block that
// anyone could still be freeing.
void GeneralAllocator::RetireCore(const CoreHeader* pCore)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(pCore);
    for (int i = 0; i < kPublishedCoreCount; ++i)
        if (mCoreStart[i].load(std::memory_order_relaxed) == start)
            mCoreStart[i].store(0, std::memory_order_release);
}

bool GeneralAllocator::InPublishedCore(const void* p) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    const int nEnd = mnPublishedCoreEnd.load(std::memory_order_acquire);
    for (int i = 0; i < nEnd; ++i)
    {
        const uintptr_t start = mCoreStart[i].load(std::memory_order_acquire);
        if (start && address >= start && address < mCoreEnd[i].load(std::memory_order_acquire))
            return true;
    }
    return false;
}

} // namespace Allocator
} // namespace Korv
