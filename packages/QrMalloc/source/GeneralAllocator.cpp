// The allocation engine of the general heap: bins, fast bins, the unsorted list, the top
// chunk with its high and low sides, freeing with coalescing, and aligned allocation.
// Every function here runs with the heap lock held (taken by the public entry points).

#include <QrMalloc/GeneralAllocator.h>

#include "GeneralAllocatorLayout.h"

#include <KorvThread/Futex.h>

#include <cstring>

namespace Korv {
namespace Allocator {

using namespace QrMallocLayout;

// ---------------------------------------------------------------------------------------
// Public entry points (Malloc, MallocAligned, Free, FreeIfOwned and Realloc are in
// GeneralAllocatorCache.cpp, in front of the per-thread caches).

void* GeneralAllocator::AsInterface(int id)
{
    return id == kInterfaceId ? this : nullptr;
}

// ---------------------------------------------------------------------------------------
// Bins.

GeneralAllocator::Chunk* GeneralAllocator::BinAt(int i)
{
    return reinterpret_cast<Chunk*>(mBinStorage + static_cast<size_t>(i) * 4 * sizeof(size_t));
}

GeneralAllocator::Chunk* GeneralAllocator::UnsortedChunks()
{
    return BinAt(kUnsortedBin);
}

void GeneralAllocator::MarkBin(int i)
{
    mBinMap[i >> 5] |= (1u << (i & 31));
}

void GeneralAllocator::UnmarkBin(int i)
{
    mBinMap[i >> 5] &= ~(1u << (i & 31));
}

bool GeneralAllocator::BinIsMarked(int i) const
{
    return (mBinMap[i >> 5] & (1u << (i & 31))) != 0;
}

void GeneralAllocator::InitBins()
{
    for (int i = 0; i < kBinCount; ++i)
    {
        Chunk* const pHead = BinAt(i);
        pHead->mpNext = pHead;
        pHead->mpPrev = pHead;
    }
    // Written after the list links: a large head's size links are the next head's first words.
    for (int i = kFirstLargeBin; i < kBinCount; ++i)
    {
        Chunk* const pHead = BinAt(i);
        pHead->mpNextSize = pHead;
        pHead->mpPrevSize = pHead;
    }
    for (uint32_t& word : mBinMap)
        word = 0;
    for (Chunk*& pFast : mpFastBins)
        pFast = nullptr;
}

// Freed chunks and split remainders enter at the back; the unsorted pass takes the front,
// so the oldest is looked at first.
void GeneralAllocator::AppendToUnsorted(Chunk* pChunk)
{
    Chunk* const pHead = UnsortedChunks();
    Chunk* const pLast = pHead->mpPrev;
    pChunk->mpNext = pHead;
    pChunk->mpPrev = pLast;
    pLast->mpNext = pChunk;
    pHead->mpPrev = pChunk;
}

void GeneralAllocator::PlaceUnsortedChunkInBin(Chunk* pChunk, size_t nChunkSize,
                                               bool bInUnsortedList)
{
    if (bInUnsortedList)
    {
        pChunk->mpPrev->mpNext = pChunk->mpNext;
        pChunk->mpNext->mpPrev = pChunk->mpPrev;
    }

    if (IsSmallSize(nChunkSize))
    {
        // Small bins are first-in first-out: append at the back, take from the front.
        const int i = SmallBinIndex(nChunkSize);
        Chunk* const pHead = BinAt(i);
        Chunk* const pLast = pHead->mpPrev;
        pChunk->mpNext = pHead;
        pChunk->mpPrev = pLast;
        pLast->mpNext = pChunk;
        pHead->mpPrev = pChunk;
        MarkBin(i);
        return;
    }

    // Large bins keep ascending sizes; the size list links the first chunk of each size.
    const int i = LargeBinIndex(nChunkSize);
    Chunk* const pHead = BinAt(i);
    pChunk->mnSize |= kInLargeBin;

    Chunk* pNode = pHead->mpNextSize;
    if (pHead->mpPrevSize != pHead && nChunkSize > SizeOf(pHead->mpPrevSize))
        pNode = pHead; // larger than every size present: goes last
    else
        while (pNode != pHead && SizeOf(pNode) < nChunkSize)
            pNode = pNode->mpNextSize;

    if (pNode != pHead && SizeOf(pNode) == nChunkSize)
    {
        // Behind the first chunk of its size, outside the size list.
        pChunk->mpNextSize = nullptr;
        pChunk->mpPrevSize = nullptr;
        pChunk->mpPrev = pNode;
        pChunk->mpNext = pNode->mpNext;
        pNode->mpNext->mpPrev = pChunk;
        pNode->mpNext = pChunk;
    }
    else
    {
        // A new size, in front of the next larger size (or at the end).
        pChunk->mpNext = pNode;
        pChunk->mpPrev = pNode->mpPrev;
        pNode->mpPrev->mpNext = pChunk;
        pNode->mpPrev = pChunk;
        pChunk->mpNextSize = pNode;
        pChunk->mpPrevSize = pNode->mpPrevSize;
        pNode->mpPrevSize->mpNextSize = pChunk;
        pNode->mpPrevSize = pChunk;
    }
    MarkBin(i);
}

void GeneralAllocator::UnlinkChunkFromBin(Chunk* pChunk)
{
    Chunk* const pNext = pChunk->mpNext;
    Chunk* const pPrev = pChunk->mpPrev;
    pNext->mpPrev = pPrev;
    pPrev->mpNext = pNext;

    if (pChunk->mnSize & kInLargeBin)
    {
        if (pChunk->mpNextSize) // heads the run of its size
        {
            const size_t nSize = SizeOf(pChunk);
            Chunk* const pHead = BinAt(LargeBinIndex(nSize));
            if (pNext != pHead && SizeOf(pNext) == nSize)
            {
                pNext->mpNextSize = pChunk->mpNextSize;
                pNext->mpPrevSize = pChunk->mpPrevSize;
                pChunk->mpNextSize->mpPrevSize = pNext;
                pChunk->mpPrevSize->mpNextSize = pNext;
            }
            else
            {
                pChunk->mpNextSize->mpPrevSize = pChunk->mpPrevSize;
                pChunk->mpPrevSize->mpNextSize = pChunk->mpNextSize;
            }
        }
        pChunk->mnSize &= ~kInLargeBin;
        pChunk->mpNextSize = nullptr;
        pChunk->mpPrevSize = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Top chunk and sides.

void GeneralAllocator::SetTop(Chunk* pChunk, size_t nSize)
{
    mpTop = pChunk;
    MakeFree(pChunk, nSize);
}

void GeneralAllocator::RecomputeBoundary()
{
    if (mbMultiCore)
        return;
    SetBoundary(mpTop == UnsortedChunks() ? nullptr : Address(mpTop) + SizeOf(mpTop) / 2);
}

void GeneralAllocator::SetBoundary(char* pBoundary)
{
    mpBoundary = pBoundary;
    // The threads' frees read the boundary rounded down to a granule, which moves far less
    // often than the boundary itself, so that their line is seldom written: a chunk between
    // the two goes to the heap, which tells its side exactly.
    char* const pShared = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(pBoundary) & ~kSharedBoundaryMask);
    if (mpSharedBoundary.load(std::memory_order_relaxed) != pShared)
        mpSharedBoundary.store(pShared, std::memory_order_relaxed);
}

bool GeneralAllocator::Qualifies(const Chunk* pChunk, size_t nChunkSize, bool bHigh) const
{
    if (!mpBoundary)
        return true;
    if (bHigh)
        return Address(pChunk) + nChunkSize >= mpBoundary;
    return Address(pChunk) < mpBoundary;
}

// Low requests take the front of the top chunk, high requests its end.
GeneralAllocator::Chunk* GeneralAllocator::CarveFromTop(size_t nb, bool bHigh)
{
    const size_t nTopSize = SizeOf(mpTop);
    if (nTopSize < nb + kMinChunkSize)
        return nullptr;

    Chunk* pChunk;
    if (!bHigh)
    {
        pChunk = mpTop;
        pChunk->mnSize = nb | (pChunk->mnSize & kPrevInUse);
        SetTop(ChunkPlus(pChunk, nb), nTopSize - nb);
    }
    else
    {
        const size_t nRest = nTopSize - nb;
        pChunk = ChunkPlus(mpTop, nRest);
        mpTop->mnSize = nRest | (mpTop->mnSize & kPrevInUse);
        pChunk->mnPrevSize = nRest;
        pChunk->mnSize = nb; // the top chunk in front of it is free
        SetInUseAt(pChunk, nb);
    }
    RecomputeBoundary();
    return pChunk;
}

// Merges a chunk being freed with its free neighbours. The result is either the new top
// chunk or a free chunk (header and footer written) that is in no list yet.
GeneralAllocator::Chunk* GeneralAllocator::CoalesceFreed(Chunk* pChunk, size_t nSize,
                                                         bool& bBecameTop)
{
    bBecameTop = false;
    Chunk* pStart = pChunk;
    size_t nTotal = nSize;

    if (!PrevInUse(pChunk))
    {
        Chunk* const pPrev = PrevChunk(pChunk);
        nTotal += pChunk->mnPrevSize;
        if (pPrev == mpTop)
            bBecameTop = true;
        else
            UnlinkChunkFromBin(pPrev);
        pStart = pPrev;
    }

    Chunk* const pNext = ChunkPlus(pChunk, nSize);
    if (pNext == mpTop)
    {
        nTotal += SizeOf(pNext);
        bBecameTop = true;
    }
    else if (!InUse(pNext))
    {
        nTotal += SizeOf(pNext);
        UnlinkChunkFromBin(pNext);
    }

    if (bBecameTop)
    {
        SetTop(pStart, nTotal);
        RecomputeBoundary();
    }
    else
    {
        MakeFree(pStart, nTotal);
    }
    return pStart;
}

// ---------------------------------------------------------------------------------------
// Allocation.

void* GeneralAllocator::MallocInternal(size_t nSize, int nAllocationFlags)
{
    if (nSize > kMaxRequest)
        return nullptr;
    if (nAllocationFlags & kAllocationFlagMMap)
        return MMapMalloc(nSize);

    const size_t nb = RequestToSize(nSize);
    const bool bSmall = IsSmallSize(nb);
    int flags = nAllocationFlags;

    for (;;) // one turn per pass: the top-first pass, the first pass, the other side's pass
    {
        const bool bHigh = (flags & kAllocationFlagHigh) != 0;

        if (!(flags & kAllocationFlagTopFirst))
        {
            int nSearchStart;
            if (!bHigh && nb <= (mnFastBinLimit & ~kFastChunksPresent))
            {
                Chunk*& pFast = mpFastBins[FastBinIndex(nb)];
                if (Chunk* const pChunk = pFast)
                {
                    pFast = pChunk->mpPrev;
                    pChunk->mnSize &= ~(kInFastBin | kHeldByHeap);
                    return UserFromChunk(pChunk);
                }
            }
            if (bSmall)
            {
                nSearchStart = SmallBinIndex(nb);
                Chunk* const pHead = BinAt(nSearchStart);
                Chunk* const pChunk = pHead->mpNext;
                if (pChunk != pHead && Qualifies(pChunk, nb, bHigh))
                {
                    SetInUseAt(pChunk, nb);
                    pHead->mpNext = pChunk->mpNext;
                    pChunk->mpNext->mpPrev = pHead;
                    return UserFromChunk(pChunk);
                }
            }
            else
            {
                nSearchStart = LargeBinIndex(nb);
                if (mnFastBinLimit & kFastChunksPresent)
                    ClearFastBins();
            }

            for (;;) // restarts after a consolidation of the fast bins
            {
                // Unsorted pass: every chunk leaves the list, served at once or binned.
                Chunk* const pUnsorted = UnsortedChunks();
                while (pUnsorted->mpNext != pUnsorted)
                {
                    Chunk* const pChunk = pUnsorted->mpNext;
                    const size_t nChunkSize = SizeOf(pChunk);

                    if (bSmall && pChunk == mpLastRemainder && pChunk->mpNext == pUnsorted &&
                        nChunkSize > nb + kMinChunkSize && Qualifies(pChunk, nChunkSize, bHigh))
                    {
                        // Runs of small requests are carved from one remainder.
                        Chunk* const pRemainder = ChunkPlus(pChunk, nb);
                        pRemainder->mpNext = pUnsorted;
                        pRemainder->mpPrev = pUnsorted;
                        pUnsorted->mpNext = pRemainder;
                        pUnsorted->mpPrev = pRemainder;
                        mpLastRemainder = pRemainder;
                        pChunk->mnSize = nb | (pChunk->mnSize & kPrevInUse);
                        MakeFree(pRemainder, nChunkSize - nb);
                        return UserFromChunk(pChunk);
                    }

                    pUnsorted->mpNext = pChunk->mpNext;
                    pChunk->mpNext->mpPrev = pUnsorted;

                    if (nChunkSize == nb && Qualifies(pChunk, nChunkSize, bHigh))
                    {
                        SetInUseAt(pChunk, nChunkSize);
                        return UserFromChunk(pChunk);
                    }
                    PlaceUnsortedChunkInBin(pChunk, nChunkSize, false);
                }

                Chunk* pVictim = nullptr;
                bool bFromBinMap = false;

                // Own large bin: best fit through the size list.
                if (!bSmall)
                {
                    Chunk* const pHead = BinAt(nSearchStart);
                    for (Chunk* pSize = pHead->mpNextSize; pSize != pHead;
                         pSize = pSize->mpNextSize)
                    {
                        if (SizeOf(pSize) < nb)
                            continue;
                        for (Chunk* p = pSize; p != pHead; p = p->mpNext)
                            if (Qualifies(p, SizeOf(p), bHigh))
                            {
                                pVictim = p;
                                break;
                            }
                        break;
                    }
                }

                // Larger bins, found through the bin map.
                if (!pVictim)
                {
                    int i = nSearchStart + 1;
                    while (i < kBinCount)
                    {
                        const int word = i >> 5;
                        const uint32_t bits = mBinMap[word] & (~0u << (i & 31));
                        if (!bits)
                        {
                            i = (word + 1) << 5;
                            continue;
                        }
                        i = (word << 5) + __builtin_ctz(bits);
                        Chunk* const pHead = BinAt(i);
                        if (pHead->mpNext == pHead)
                        {
                            UnmarkBin(i);
                            ++i;
                            continue;
                        }
                        for (Chunk* p = pHead->mpNext; p != pHead; p = p->mpNext)
                            if (Qualifies(p, SizeOf(p), bHigh))
                            {
                                pVictim = p;
                                break;
                            }
                        if (pVictim)
                        {
                            bFromBinMap = true;
                            break;
                        }
                        ++i;
                    }
                }

                if (pVictim)
                {
                    const size_t nChunkSize = SizeOf(pVictim);
                    UnlinkChunkFromBin(pVictim);
                    if (nChunkSize - nb < kMinChunkSize)
                    {
                        SetInUseAt(pVictim, nChunkSize);
                        return UserFromChunk(pVictim);
                    }
                    Chunk* const pRemainder = ChunkPlus(pVictim, nb);
                    pVictim->mnSize = nb | (pVictim->mnSize & kPrevInUse);
                    MakeFree(pRemainder, nChunkSize - nb);
                    AppendToUnsorted(pRemainder);
                    if (bSmall && bFromBinMap)
                        mpLastRemainder = pRemainder;
                    return UserFromChunk(pVictim);
                }

                if (Chunk* const pChunk = CarveFromTop(nb, bHigh))
                    return UserFromChunk(pChunk);

                if (mnFastBinLimit & kFastChunksPresent)
                {
                    ClearFastBins();
                    continue;
                }
                break;
            }
        }
        else if (Chunk* const pChunk = CarveFromTop(nb, bHigh))
        {
            return UserFromChunk(pChunk);
        }

        // Fallbacks, in order.
        if (flags & kAllocationFlagTopFirst)
        {
            flags &= ~kAllocationFlagTopFirst;
            continue;
        }
        if (mbSystemAllocation && nb >= mnMMapThreshold && mnMMapCount < mnMMapMaxCount)
        {
            if (void* const p = MMapMalloc(nSize))
                return p;
        }
        if (!(flags & kSecondPassFlag) && !mbMultiCore)
        {
            flags ^= kAllocationFlagHigh;
            flags |= kSecondPassFlag;
            continue;
        }
        if (mbSystemAllocation)
        {
            if (Chunk* const pChunk = ExtendCoreInternal(nb))
            {
                SetInUseAt(pChunk, SizeOf(pChunk));
                return UserFromChunk(pChunk);
            }
        }
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Freeing.

void GeneralAllocator::FreeInternal(void* p)
{
    if (!p)
        return;

    Chunk* const pChunk = ChunkFromUser(p);
    const size_t nSize = SizeOf(pChunk);

    // A mapped block is tested first: with a fine mapping granularity it may be small enough
    // for a fast bin, and a fast bin must only ever hold chunks of a core.
    if (IsMapped(pChunk))
    {
        MMapFree(pChunk);
        return;
    }

    if (nSize <= (mnFastBinLimit & ~kFastChunksPresent) &&
        (!mpBoundary || Address(pChunk) < mpBoundary))
    {
        mnFastBinLimit |= kFastChunksPresent;
        pChunk->mnSize |= kInFastBin | kHeldByHeap;
        Chunk*& pFast = mpFastBins[FastBinIndex(nSize)];
        pChunk->mpPrev = pFast;
        pFast = pChunk;
        return;
    }

    bool bBecameTop;
    Chunk* const pMerged = CoalesceFreed(pChunk, nSize, bBecameTop);
    const size_t nMergedSize = SizeOf(pMerged);
    if (!bBecameTop)
    {
        if (mbUnsortedFrees)
            AppendToUnsorted(pMerged);
        else
            PlaceUnsortedChunkInBin(pMerged, nMergedSize, false);
    }

    // A large free space at a core's end may let a wholly free core go back to the system.
    if (nMergedSize >= kTrimCheckMinimum && SizeOf(NextChunk(pMerged)) == kFencePseudoChunkSize &&
        nMergedSize >= mnTrimThreshold)
        TrimCore(mnTrimAmount);
}

void* GeneralAllocator::ReallocInternal(void* p, size_t nNewSize, int nAllocationFlags)
{
    if (!p)
        return MallocInternal(nNewSize, nAllocationFlags);
    if (nNewSize > kMaxRequest)
        return nullptr;

    Chunk* const pChunk = ChunkFromUser(p);
    const size_t nSize = SizeOf(pChunk);
    const size_t nb = RequestToSize(nNewSize);
    size_t nUsable; // bytes the caller may use now

    if (IsMapped(pChunk))
    {
        // A mapping is kept while it still fits and is not more than twice too large. Its
        // footer's first word is the heap's, so the block ends where the footer starts.
        nUsable = nSize - kHeaderSize;
        if (nNewSize <= nUsable && nb >= nSize / 2)
            return p;
    }
    else
    {
        nUsable = nSize - sizeof(size_t); // a block in use also owns the next chunk's first word
        const size_t nPrevBit = pChunk->mnSize & kPrevInUse;
        Chunk* const pNext = ChunkPlus(pChunk, nSize);
        size_t nTotal = 0;
        if (nb <= nSize)
        {
            nTotal = nSize;
        }
        else if (pNext == mpTop)
        {
            const size_t nTopSize = SizeOf(mpTop);
            if (nSize + nTopSize >= nb + kMinChunkSize)
            {
                pChunk->mnSize = nb | nPrevBit;
                SetTop(ChunkPlus(pChunk, nb), nSize + nTopSize - nb);
                RecomputeBoundary();
                return p;
            }
        }
        else if (!InUse(pNext) && nSize + SizeOf(pNext) >= nb)
        {
            nTotal = nSize + SizeOf(pNext);
            UnlinkChunkFromBin(pNext);
            pChunk->mnSize = nTotal | nPrevBit;
            SetInUseAt(pChunk, nTotal);
        }

        if (nTotal)
        {
            if (nTotal - nb >= kMinChunkSize)
            {
                // The spare tail is freed like any block (it merges with a free neighbour).
                Chunk* const pTail = ChunkPlus(pChunk, nb);
                pChunk->mnSize = nb | nPrevBit;
                pTail->mnSize = (nTotal - nb) | kPrevInUse;
                FreeInternal(UserFromChunk(pTail));
            }
            return p;
        }
    }

    void* const q = MallocInternal(nNewSize, nAllocationFlags);
    if (!q)
        return nullptr;
    std::memcpy(q, p, nUsable < nNewSize ? nUsable : nNewSize);
    FreeInternal(p);
    return q;
}

void GeneralAllocator::ClearFastBins()
{
    if (mnFastBinLimit == 0)
    {
        // A never-initialised heap has a zero limit word; this sets it up.
        Init(Parameters());
        return;
    }

    for (Chunk*& pFast : mpFastBins)
    {
        Chunk* pChunk = pFast;
        pFast = nullptr;
        while (pChunk)
        {
            Chunk* const pNextFast = pChunk->mpPrev;
            pChunk->mnSize &= ~(kInFastBin | kHeldByHeap);
            bool bBecameTop;
            Chunk* const pMerged = CoalesceFreed(pChunk, SizeOf(pChunk), bBecameTop);
            if (!bBecameTop)
                AppendToUnsorted(pMerged);
            pChunk = pNextFast;
        }
    }
    mnFastBinLimit &= ~kFastChunksPresent;
}

// ---------------------------------------------------------------------------------------
// Aligned allocation.

namespace {

// The lowest chunk start in [pChunk, pChunk + nChunkSize) at which (start + 16 + O) is a
// multiple of A, with no gap or at least 32 bytes in front and nothing or at least 32 bytes
// behind nb; null when there is none.
char* LowestAlignedStart(char* pChunk, size_t nChunkSize, size_t nb, size_t A, size_t O)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(pChunk);
    uintptr_t start = ((base + kHeaderSize + O + A - 1) & ~(A - 1)) - kHeaderSize - O;
    if (start < base)
        start += A;
    if (start != base && start - base < kMinChunkSize)
        start += A;
    if (start + nb > base + nChunkSize)
        return nullptr;
    const size_t nTail = base + nChunkSize - (start + nb);
    if (nTail != 0 && nTail < kMinChunkSize)
        return nullptr;
    return reinterpret_cast<char*>(start);
}

// The highest such start.
char* HighestAlignedStart(char* pChunk, size_t nChunkSize, size_t nb, size_t A, size_t O)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(pChunk);
    if (nChunkSize < nb)
        return nullptr;
    uintptr_t start = ((base + nChunkSize - nb + kHeaderSize + O) & ~(A - 1)) - kHeaderSize - O;
    if (start > base + nChunkSize - nb) // O larger than the chunk's address: no such start
        return nullptr;
    const size_t nTail = base + nChunkSize - (start + nb);
    if (nTail != 0 && nTail < kMinChunkSize)
        start -= A;
    if (start < base || (start != base && start - base < kMinChunkSize))
        return nullptr;
    return reinterpret_cast<char*>(start);
}

} // namespace

void* GeneralAllocator::SplitChunkAligned(Chunk* pChunk, char* pAlignedChunk, size_t nb)
{
    UnlinkChunkFromBin(pChunk);
    const size_t nChunkSize = SizeOf(pChunk);
    const size_t nLead = static_cast<size_t>(pAlignedChunk - Address(pChunk));
    Chunk* const pAligned = ChunkAt(pAlignedChunk);
    size_t nAlignedSize = nChunkSize - nLead;
    size_t nPrevBit = pChunk->mnSize & kPrevInUse;

    if (nLead)
    {
        MakeFree(pChunk, nLead);
        AppendToUnsorted(pChunk);
        if (IsSmallSize(nLead))
            mpLastRemainder = pChunk;
        nPrevBit = 0;
    }
    if (nAlignedSize - nb >= kMinChunkSize)
    {
        Chunk* const pTail = ChunkPlus(pAligned, nb);
        MakeFree(pTail, nAlignedSize - nb);
        AppendToUnsorted(pTail);
        if (IsSmallSize(nAlignedSize - nb))
            mpLastRemainder = pTail;
        nAlignedSize = nb;
    }
    pAligned->mnSize = nAlignedSize | nPrevBit;
    SetInUseAt(pAligned, nAlignedSize);
    return UserFromChunk(pAligned);
}

void* GeneralAllocator::MallocAlignedInternal(size_t nSize, size_t nAlignment,
                                              size_t nAlignmentOffset, int nAllocationFlags)
{
    if (nAlignment <= kAlignment && nAlignmentOffset == 0 &&
        !(nAllocationFlags & kAllocationFlagForceAligned))
        return MallocInternal(nSize, nAllocationFlags);

    // Beyond these the over-allocation below could not be sized; such requests cannot be met.
    if (nSize > kMaxRequest || nAlignment > (kMaxRequest >> 1) + 1 || nAlignmentOffset > kMaxRequest)
        return nullptr;

    size_t A = kMinChunkSize;
    while (A < nAlignment)
        A <<= 1;
    const size_t O = (nAlignmentOffset + kAlignMask) & ~kAlignMask;
    const size_t nb = RequestToSize(nSize);
    const bool bHigh = (nAllocationFlags & kAllocationFlagHigh) != 0;
    int flags = nAllocationFlags;

    const int kSearch = kAllocationFlagBestFit | kAllocationFlagBestFitSearch;
    if ((flags & kSearch) == kSearch)
    {
        Chunk* const pDummyTop = UnsortedChunks();
        char* const pTop = Address(mpTop);
        Chunk* pLow = nullptr;
        char* pLowStart = nullptr;
        Chunk* pHighChunk = nullptr;
        char* pHighStart = nullptr;

        auto consider = [&](Chunk* p) {
            const size_t nChunkSize = SizeOf(p);
            if (nChunkSize < nb)
                return;
            char* const pAddress = Address(p);
            const bool bAtOrAboveTop = mpTop != pDummyTop && pAddress >= pTop;
            if (!bAtOrAboveTop)
            {
                const bool bNearTop = mpTop == pDummyTop ||
                                      static_cast<size_t>(pTop - pAddress) < kAlignedNearTopDistance;
                if (bNearTop && (!pLow || pAddress < Address(pLow)))
                    if (char* const s = LowestAlignedStart(pAddress, nChunkSize, nb, A, O))
                    {
                        pLow = p;
                        pLowStart = s;
                    }
            }
            else if (!pHighChunk || pAddress > Address(pHighChunk))
            {
                if (char* const s = HighestAlignedStart(pAddress, nChunkSize, nb, A, O))
                {
                    pHighChunk = p;
                    pHighStart = s;
                }
            }
        };

        Chunk* const pUnsorted = UnsortedChunks();
        for (Chunk* p = pUnsorted->mpNext; p != pUnsorted; p = p->mpNext)
            consider(p);
        for (int i = BinIndex(nb); i < kBinCount; ++i)
        {
            Chunk* const pHead = BinAt(i);
            for (Chunk* p = pHead->mpNext; p != pHead; p = p->mpNext)
                consider(p);
        }

        if (bHigh && pHighChunk)
            return SplitChunkAligned(pHighChunk, pHighStart, nb);
        const size_t nTopSize = SizeOf(mpTop);
        if (nTopSize >= kAlignedLargeTop)
            flags &= ~kAllocationFlagPreferBins;
        if (pLow && (!bHigh || (flags & kAllocationFlagPreferBins)))
            return SplitChunkAligned(pLow, pLowStart, nb);
        if (pLow || !(flags & kAllocationFlagPreferBins))
        {
            char* const pStart =
                (bHigh && nTopSize >= O + nb + A + kMinChunkSize)
                    ? HighestAlignedStart(Address(mpTop), nTopSize, nb, A, O)
                    : nullptr;
            // The size test leaves the top chunk at least 32 bytes in front of the block.
            if (pStart && static_cast<size_t>(pStart - Address(mpTop)) >= kMinChunkSize)
            {
                // Carved from the end of the top chunk at the highest aligned position.
                char* const pEnd = Address(mpTop) + nTopSize;
                Chunk* const pBlock = ChunkAt(pStart);
                const size_t nRest = static_cast<size_t>(pStart - Address(mpTop));
                size_t nBlockSize = static_cast<size_t>(pEnd - pStart);
                mpTop->mnSize = nRest | (mpTop->mnSize & kPrevInUse);
                pBlock->mnPrevSize = nRest;
                Chunk* pTail = nullptr;
                if (nBlockSize - nb >= kMinChunkSize)
                {
                    pTail = ChunkPlus(pBlock, nb);
                    pTail->mnSize = (nBlockSize - nb) | kPrevInUse;
                    nBlockSize = nb;
                }
                pBlock->mnSize = nBlockSize; // the top chunk in front of it is free
                SetInUseAt(pBlock, nBlockSize);
                if (pTail) // in use until freed below, so that it may enter a fast bin
                    SetInUseAt(pTail, SizeOf(pTail));
                RecomputeBoundary();
                if (pTail)
                    FreeInternal(UserFromChunk(pTail));
                return UserFromChunk(pBlock);
            }
        }
    }

    // Over-allocate and cut the aligned block out.
    void* const q = MallocInternal(O + nb + A + kMinChunkSize, flags);
    if (!q)
        return nullptr;
    Chunk* pChunk = ChunkFromUser(q);

    if (((reinterpret_cast<uintptr_t>(q) + O) & (A - 1)) != 0)
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(pChunk);
        uintptr_t start = ((base + kHeaderSize + O + A - 1) & ~(A - 1)) - kHeaderSize - O;
        if (start < base + kMinChunkSize)
            start += A;
        const size_t nGap = start - base;
        Chunk* const pAligned = ChunkAt(reinterpret_cast<char*>(start));

        if (IsMapped(pChunk))
        {
            // The distance to the mapping's start grows by the gap; the footer follows.
            pAligned->mnPrevSize = pChunk->mnPrevSize + nGap;
            pAligned->mnSize = (SizeOf(pChunk) - nGap) | kIsMapped;
            reinterpret_cast<MappedFooter*>(NextChunk(pAligned))->mnChunkSize = SizeOf(pAligned);
            return UserFromChunk(pAligned);
        }

        const size_t nTotal = SizeOf(pChunk);
        pAligned->mnSize = (nTotal - nGap) | kPrevInUse; // the leading part is in use until freed
        pChunk->mnSize = nGap | (pChunk->mnSize & kPrevInUse);
        FreeInternal(UserFromChunk(pChunk));
        pChunk = pAligned;
    }

    if (!IsMapped(pChunk))
    {
        const size_t nChunkSize = SizeOf(pChunk);
        if (nChunkSize > nb + kMinChunkSize)
        {
            Chunk* const pTail = ChunkPlus(pChunk, nb);
            const size_t nTailSize = nChunkSize - nb;
            pChunk->mnSize = nb | (pChunk->mnSize & kPrevInUse);
            Chunk* const pAfter = ChunkPlus(pTail, nTailSize);
            if (pAfter != mpTop && InUse(pAfter))
            {
                pTail->mnSize = nTailSize | kPrevInUse;
                FreeInternal(UserFromChunk(pTail));
            }
            else if (pAfter == mpTop)
            {
                SetTop(pTail, nTailSize + SizeOf(pAfter));
                RecomputeBoundary();
            }
            else
            {
                UnlinkChunkFromBin(pAfter);
                MakeFree(pTail, nTailSize + SizeOf(pAfter));
                AppendToUnsorted(pTail);
            }
        }
    }
    return UserFromChunk(pChunk);
}

} // namespace Allocator
} // namespace Korv
