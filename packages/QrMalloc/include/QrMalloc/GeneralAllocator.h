#pragma once
// The general heap: large cores carved into boundary-tagged chunks, freed chunks kept in fast
// bins, an unsorted list, 62 small and 63 large bins, blocks above a threshold in mappings of
// their own. One instance, the root heap "Default", serves every global new and delete.
//
// Thread safety: every public operation takes the heap's recursive lock (option 1 removes it;
// the caller then guarantees single-threaded use). Internal operations assume it is held.
//
// In front of the lock each thread keeps a cache of the chunks it freed (chunks up to 4 KiB,
// at most 512 KiB in all), from which Malloc serves requests without flags at once: the common
// allocate/free pair takes no lock and writes no cache line that other threads use. A cached
// chunk stays this heap's and reads as in use to the walks (Statistics reports it as cached).
// A thread's cache goes back to the heap when the thread ends; the calling thread's own cache
// before the heap trims, validates, reports or consolidates its fast bins; after a
// validation or report, the other threads' caches at their next call that takes the lock.
// A heap is destroyed only once no other thread uses it any more.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Thread {
class Futex;
}

namespace Allocator {

class GeneralAllocator
{
public:
    // Releases a handed-in core; the result carries no meaning.
    typedef size_t (*CoreFreeFunction)(GeneralAllocator* pAllocator, void* pCore, size_t nSize,
                                       void* pContext);
    // Grows a core in place by at least nNeededSize bytes at its end, within nReservedSize;
    // returns the number of bytes added, 0 when it refuses.
    typedef size_t (*CoreExtendFunction)(GeneralAllocator* pAllocator, void* pCore,
                                         size_t nCurrentSize, size_t nNeededSize,
                                         size_t nReservedSize, void* pContext);

    // Construction parameters; a core pointer or a size adds an initial core.
    struct Parameters
    {
        void* mpCore = nullptr;
        void* mpCoreFreeContext = nullptr;
        void* mpCoreExtendContext = nullptr;
        size_t mnCoreSize = 0;
        size_t mnReservedSize = 0;
        bool mbShouldFree = false;
        bool mbShouldTrim = false;
        CoreFreeFunction mpCoreFreeFunction = nullptr;
        CoreExtendFunction mpCoreExtendFunction = nullptr;
    };

    // How a core was obtained, and so how it is released.
    enum CoreType : int
    {
        kCoreTypeUser = 1,      // handed in; never released by the heap without a free function
        kCoreTypeMalloc = 2,    // from the C library's malloc, released with free
        kCoreTypeNew = 3,       // from new[], released with delete[]
        kCoreTypeMMap = 4,      // mapped by the heap, released with munmap
        kCoreTypeUserFree = 32, // handed in together with a core free function
    };

    // The `flags` word of Malloc and MallocAligned (also what ICoreAllocator callers pass).
    enum AllocationFlags : int
    {
        kAllocationFlagHigh = 0x1,          // carve from the high side of the current core
        kAllocationFlagBestFit = 0x2,       // with 0x4: aligned requests search the bins first
        kAllocationFlagBestFitSearch = 0x4, //
        kAllocationFlagMMap = 0x8,          // a mapping of its own, no bins, top or cores
        kAllocationFlagPreferBins = 0x100,  // aligned search: bin chunk, else over-allocate
        kAllocationFlagTopFirst = 0x200,    // try the top chunk before the bins
        kAllocationFlagForceAligned = 0x400, // aligned path even for 16-byte alignment
    };

    enum Option : int
    {
        kOptionThreadSafety = 1,
        kOptionSystemAllocation = 3,
        kOptionCoreIncrement = 4,
        kOptionSecondSizeLimit = 5,
        kOptionFastBinLimit = 6,
        kOptionTrimThreshold = 7,
        kOptionTrimAmount = 8,
        kOptionMMapThreshold = 9,
        kOptionMMapMaxCount = 10,
        kOptionSwitch11 = 11,
        kOptionMMapGranularity = 12,
        kOptionSwitch13 = 13,
        kOptionOutOfMemoryRetryLimit = 14,
        kOptionUnsortedFrees = 15,
        kOptionSwitch16 = 16,
        kOptionLockSwitch = 17,
        kOptionExecutableMappings = 18,
        kOptionSwitch19 = 19,
    };

    static const int kInterfaceId = 0x34AB224B;
    // The largest request; anything larger gives null.
    static const size_t kMaxRequest = 0x3FFFFFFFFFFEFFDFull;
    // Defaults of the options that have sizes.
    static const size_t kDefaultCoreIncrement = 0x1000000;
    static const size_t kDefaultSecondSizeLimit = 0x400000;
    static const size_t kDefaultFastBinLimit = 80;
    static const size_t kDefaultTrimThreshold = 0x40000;
    static const size_t kDefaultTrimAmount = 0x10000;
    static const size_t kDefaultMMapThreshold = 0x20000;
    static const int kDefaultMMapMaxCount = 0x10000;
    static const size_t kDefaultMMapGranularity = 4096;

    // Totals for diagnostics and tests; gathered under the lock.
    struct Statistics
    {
        uint64_t mnOperationCount = 0;
        size_t mnCoreCount = 0;
        size_t mnCoreBytes = 0;
        size_t mnTopSize = 0;
        size_t mnFreeChunkCount = 0; // in the unsorted list and the bins (not top, not fast)
        size_t mnFreeBytes = 0;
        size_t mnFastChunkCount = 0;
        size_t mnFastBytes = 0;
        size_t mnUsedChunkCount = 0; // in cores, blocks held by callers or cached by threads
        size_t mnUsedBytes = 0;
        size_t mnCachedChunkCount = 0; // of those, cached by other threads than the caller
        size_t mnCachedBytes = 0;
        size_t mnMappedCount = 0;
        size_t mnMappedBytes = 0;
        bool mbMultiCore = false;
    };

    GeneralAllocator(void* pInitialCore = nullptr, size_t nInitialCoreSize = 0,
                     bool bShouldFreeInitialCore = false, bool bShouldTrimInitialCore = false,
                     CoreFreeFunction pInitialCoreFreeFunction = nullptr,
                     void* pInitialCoreFreeFunctionContext = nullptr,
                     CoreExtendFunction pInitialCoreExtendFunction = nullptr,
                     void* pInitialCoreExtendFunctionContext = nullptr);
    ~GeneralAllocator();

    GeneralAllocator(const GeneralAllocator&) = delete;
    GeneralAllocator& operator=(const GeneralAllocator&) = delete;

    int Init(const Parameters& parameters);
    int Shutdown();

    void* Malloc(size_t nSize, int nAllocationFlags = 0);
    // (result + offset') is a multiple of alignment', where alignment' is max(32, alignment)
    // rounded up to a power of two and offset' is the offset rounded up to 16.
    void* MallocAligned(size_t nSize, size_t nAlignment, size_t nAlignmentOffset = 0,
                        int nAllocationFlags = 0);
    int Free(void* p);
    // Frees p when it lies in one of this heap's cores or mapped blocks (what ValidateAddress
    // at level -1 accepts) and says whether it did; anything else is left alone. One lock
    // around both steps, so a foreign pointer costs one acquisition, a block of the heap no
    // second one.
    bool FreeIfOwned(void* p);
    // Resizes a block of this heap, in place when it can (shrinking, or growing into a free
    // neighbour or the top chunk), else by moving it; the contents up to the smaller size are
    // kept. Null p allocates. On failure null is returned and the block is left as it was.
    void* Realloc(void* p, size_t nNewSize, int nAllocationFlags = 0);

    void* AsInterface(int id);

    int AddCoreEx(void* pCore, size_t nSize, int nCoreType, size_t nReservedSize,
                  bool bShouldFreeCore, bool bShouldTrimCore, CoreFreeFunction pCoreFreeFunction,
                  void* pCoreFreeFunctionContext, CoreExtendFunction pCoreExtendFunction,
                  void* pCoreExtendFunctionContext);

    int SetOption(int option, long long nValue);
    // The stored value of an option (0 for ids that are ignored).
    long long GetOption(int option) const;

    // Level -1: p anywhere in a core or a mapped block. Level 1: p is the user address of a
    // block in use. Other levels: p inside a block in use; the block's user address is returned.
    const void* ValidateAddress(const void* p, int nLevel = 0);

    // Walks every core, bin and mapped block and checks the heap's invariants. Returns true
    // when they all hold; otherwise false and, if asked, a description of the first breach.
    bool ValidateHeap(const char** ppFailure = nullptr);
    void GetStatistics(Statistics& statistics);

    struct Chunk;
    struct CoreHeader;
    struct MappedFooter;
    struct ThreadCache;

private:
    // Bin heads: four words each; a large bin's size-list links lie in the first two words of
    // the next head, so one spare half-head follows the last.
    static const int kBinCount = 128;
    static const int kFastBinCount = 11;
    static const size_t kLockStorageSize = 128;

    // The per-thread caches (GeneralAllocatorCache.cpp).
    ThreadCache* FindThreadCache();
    ThreadCache* LockedThreadCache();
    bool CacheChunk(ThreadCache* pCache, void* p);
    void FreeLocked(ThreadCache* pCache, void* p);
    void GiveBack(Chunk* pChunks);
    void StashChunks(ThreadCache* pCache, size_t nSize);
    void FlushThreadCache(ThreadCache* pCache);
    void FlushOwnThreadCache();
    void ReleaseThreadCache(ThreadCache* pCache);
    void ReleaseAllThreadCaches();
    static void EndThreadCaches(void* pCaches);
    void CountThreadCaches(Statistics& statistics) const;
    void PublishCore(const CoreHeader* pCore);
    void RetireCore(const CoreHeader* pCore);
    bool InPublishedCore(const void* p) const;

    // Allocation engine.
    void* MallocInternal(size_t nSize, int nAllocationFlags);
    void* MallocAlignedInternal(size_t nSize, size_t nAlignment, size_t nAlignmentOffset,
                                int nAllocationFlags);
    void FreeInternal(void* p);
    void* ReallocInternal(void* p, size_t nNewSize, int nAllocationFlags);
    void ClearFastBins();
    void PlaceUnsortedChunkInBin(Chunk* pChunk, size_t nChunkSize, bool bInUnsortedList);
    void UnlinkChunkFromBin(Chunk* pChunk);
    void* SplitChunkAligned(Chunk* pChunk, char* pAlignedChunk, size_t nChunkSize);

    // Cores, mappings, trimming.
    Chunk* AddCoreInternal(size_t nSize, bool bEnlarge);
    Chunk* ExtendCoreInternal(size_t nChunkSize);
    void* MMapMalloc(size_t nSize);
    void MMapFree(Chunk* pChunk);
    size_t TrimCore(size_t nAmount);
    size_t FreeCore(CoreHeader* pCore, bool bShuttingDown);
    void WriteCoreChunks(CoreHeader* pCore, char* pEnd);
    void LinkCoreTail(Chunk* pFirstChunk);

    // Small helpers over the members below.
    Chunk* BinAt(int i);
    Chunk* UnsortedChunks();
    void AppendToUnsorted(Chunk* pChunk);
    void MarkBin(int i);
    void UnmarkBin(int i);
    bool BinIsMarked(int i) const;
    void SetTop(Chunk* pChunk, size_t nSize);
    void RecomputeBoundary();
    void SetBoundary(char* pBoundary);
    bool Qualifies(const Chunk* pChunk, size_t nChunkSize, bool bHigh) const;
    Chunk* CarveFromTop(size_t nChunkSize, bool bHigh);
    Chunk* CoalesceFreed(Chunk* pChunk, size_t nSize, bool& bBecameTop);
    CoreHeader* FindCore(const void* p);
    bool HoldsAddress(const void* p);
    void InitBins();
    void LockHeap();
    void UnlockHeap();
    void CreateLock();
    void DestroyLock();
    void SetDefaultOptions();

    // Allocation engine state.
    uint64_t mnOperationCount;    // counted under the lock: an atomic count outside it would
                                  // pull the fast bins' cache line away from the lock holder
    bool mbInitialised;
    size_t mnFastBinLimit;        // largest fast chunk size; bit 0: fast chunks present
    Chunk* mpFastBins[kFastBinCount];
    alignas(16) unsigned char mBinStorage[(kBinCount * 4 + 2) * sizeof(size_t)];
    uint32_t mBinMap[kBinCount / 32];
    Chunk* mpTop;
    Chunk* mpLastRemainder;
    CoreHeader* mpCoreList;       // front of the list of cores; new cores are linked here
    char* mpBoundary;             // low side below, high side at or above; null: not in force
    bool mbMultiCore;

    // Options.
    bool mbSystemAllocation;
    size_t mnCoreIncrement;
    size_t mnSecondSizeLimit;
    size_t mnTrimThreshold;
    size_t mnTrimAmount;
    size_t mnMMapThreshold;
    int mnMMapMaxCount;
    bool mbSwitch11;
    size_t mnMMapGranularity;
    bool mbSwitch13;
    unsigned mnOutOfMemoryRetryLimit;
    bool mbUnsortedFrees;
    bool mbSwitch16;
    bool mbLockSwitch;
    bool mbExecutableMappings;
    bool mbSwitch19;

    // Separately mapped blocks, listed by their footers.
    int mnMMapCount;
    size_t mnMMapTotal;
    MappedFooter* mpMappedList;
    size_t mnPageSize;

    // The lock, constructed in place in its storage; null when thread safety is off.
    Thread::Futex* mpLock;
    alignas(16) unsigned char mLockStorage[kLockStorageSize];

    // Per-thread caches registered with the heap (under the lock), and a count of the walks,
    // which a cache that saw an older count answers by flushing.
    ThreadCache* mpThreadCaches;
    uint32_t mnCacheGeneration;
    // Read without the lock by the threads' frees: mpBoundary as last set, on a line of its
    // own, and the address ranges of the cores (start 0: unused), as many as fit.
    static const int kPublishedCoreCount = 32;
    alignas(64) std::atomic<char*> mpSharedBoundary;
    std::atomic<int> mnPublishedCoreEnd; // entries below it may be in use
    std::atomic<uintptr_t> mCoreStart[kPublishedCoreCount];
    std::atomic<uintptr_t> mCoreEnd[kPublishedCoreCount];

    Parameters mParameters;
};

} // namespace Allocator
} // namespace Korv
