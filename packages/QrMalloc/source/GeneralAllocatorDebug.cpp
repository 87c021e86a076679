// Diagnostics of the general heap: a full check of its invariants and its totals.

#include <QrMalloc/GeneralAllocator.h>

#include "GeneralAllocatorLayout.h"

namespace Korv {
namespace Allocator {

using namespace QrMallocLayout;

namespace {

// Holds the text of the first broken rule. A step may run several checks after one has failed, and
// the later ones must not replace the first text.
struct ValidationFailure
{
    const char* mpText = nullptr;
    // Returns false every time, so a caller records the text and clears its result in one
    // assignment.
    bool Fail(const char* pText)
    {
        if (!mpText)
            mpText = pText;
        return false;
    }
};

} // namespace

// Walks the cores first, because their counts of free and fast chunks are what the bin walks are
// then measured against. Once a check fails, the later sections are skipped. The heap stays locked
// from the first walk to the last, so the counts describe one state. Returns true when every check
// passed.
bool GeneralAllocator::ValidateHeap(const char** ppFailure)
{
    LockHeap();
    FlushOwnThreadCache();
    ++mnCacheGeneration;
    ValidationFailure failure;
    bool bOk = true;

    size_t nFreeInCores = 0; // free chunks other than top
    size_t nFastInCores = 0;
    // While mpTop points at the unsorted list's head there is no real top chunk to find in a core,
    // so the search counts as done.
    bool bTopFound = mpTop == UnsortedChunks();

    // Cores: chunk by chunk up to the fence.
    for (CoreHeader* pCore = mpCoreList; pCore && bOk; pCore = pCore->mpNext)
    {
        char* const pStart = reinterpret_cast<char*>(pCore);
        char* const pEnd = pStart + pCore->mnSize;
        if (pCore->mpNext && pCore->mpNext->mpPrev != pCore)
            bOk = failure.Fail("core list links broken");
        Chunk* pChunk = pCore->mpFirstChunk;
        // Nothing precedes the first chunk, so its bit must be set; the walk starts with bPrevFree
        // false to match.
        if (!PrevInUse(pChunk))
            bOk = failure.Fail("first chunk of a core without its previous-in-use bit");
        bool bPrevFree = false;
        while (bOk)
        {
            const size_t nSize = SizeOf(pChunk);
            if ((reinterpret_cast<uintptr_t>(pChunk) & kAlignMask) != 0)
            {
                bOk = failure.Fail("chunk not 16-byte aligned");
                break;
            }
            // A size of 16 is below the 32-byte minimum of a real chunk, so it can only mean the
            // fence, and it ends the walk.
            if (nSize == kFencePseudoChunkSize)
            {
                // The second pseudo-chunk's size word must be 17: size 16 plus the bit that makes
                // the first one read as in use.
                Chunk* const pFence2 = ChunkPlus(pChunk, kFencePseudoChunkSize);
                if (pFence2->mnSize != (kFencePseudoChunkSize | kPrevInUse) ||
                    Address(pFence2) + kFencePseudoChunkSize > pEnd)
                    bOk = failure.Fail("end fence broken");
                // The bit and bPrevFree are opposites, so equal values are the error: a set bit
                // after a free chunk, or a clear bit after one in use.
                if (PrevInUse(pChunk) == bPrevFree)
                    bOk = failure.Fail("end fence disagrees with the last chunk's state");
                break;
            }
            // Must pass before NextChunk is followed. It leaves 32 bytes for the fence, so the
            // next header read still lies inside the core.
            if (nSize < kMinChunkSize || (nSize & kAlignMask) != 0 ||
                Address(pChunk) + nSize + kEndFenceSize > pEnd)
            {
                bOk = failure.Fail("chunk size out of range");
                break;
            }
            if (PrevInUse(pChunk) == bPrevFree)
            {
                bOk = failure.Fail("previous-in-use bit disagrees with the previous chunk");
                break;
            }
            Chunk* const pNext = NextChunk(pChunk);
            // A chunk's own size word tells only about the chunk before it; its own state is read
            // from its successor.
            const bool bFree = !PrevInUse(pNext);
            if (IsMapped(pChunk))
                bOk = failure.Fail("mapped bit on a core chunk");
            if (InFastBin(pChunk))
            {
                // A chunk in a fast bin still reads as in use to its neighbours, and two flag bits
                // in its own size word set it apart.
                if (bFree || !(pChunk->mnSize & kHeldByHeap))
                    bOk = failure.Fail("fast-bin chunk flags broken");
                ++nFastInCores;
            }
            else if (pChunk->mnSize & kHeldByHeap)
            {
                bOk = failure.Fail("held-by-heap bit outside a fast bin");
            }
            if (bFree)
            {
                if (bPrevFree)
                    bOk = failure.Fail("two free chunks side by side");
                if (pNext->mnPrevSize != nSize)
                    bOk = failure.Fail("free chunk's size not repeated after it");
                // The top chunk belongs to no bin, so it is left out of the count that the bins
                // must match.
                if (pChunk == mpTop)
                    bTopFound = true;
                else
                    ++nFreeInCores;
            }
            else if (pChunk == mpTop)
            {
                bOk = failure.Fail("top chunk marked in use");
            }
            bPrevFree = bFree;
            pChunk = pNext;
        }
    }
    if (bOk && !bTopFound)
        bOk = failure.Fail("top chunk lies in no core");

    // Bins: well-linked lists of free chunks of the right sizes.
    size_t nFreeInBins = 0;
    // Bounds the walk of a list that loops without returning to its head. With 3 free chunks the
    // limit is 4, and the fifth node fails.
    const size_t nWalkLimit = nFreeInCores + 1;
    for (int i = kUnsortedBin; i < kBinCount && bOk; ++i)
    {
        Chunk* const pHead = BinAt(i);
        size_t nCount = 0;
        size_t nPrevSize = 0;
        for (Chunk* p = pHead->mpNext; p != pHead && bOk; p = p->mpNext)
        {
            if (++nCount > nWalkLimit || !FindCore(p))
            {
                bOk = failure.Fail("bin holds a chunk outside the cores");
                break;
            }
            if (p->mpNext->mpPrev != p)
                bOk = failure.Fail("bin links broken");
            const size_t nSize = SizeOf(p);
            if (p == mpTop || InUse(p) || InFastBin(p))
                bOk = failure.Fail("bin holds a chunk that is not free");
            // The unsorted list takes chunks of any size in any order, so only the large-bin bit
            // is checked here.
            if (i == kUnsortedBin)
            {
                if (p->mnSize & kInLargeBin)
                    bOk = failure.Fail("large-bin bit in the unsorted list");
            }
            else if (BinIndex(nSize) != i)
            {
                // For example, size 112 belongs in bin 112 >> 3 = 14, and size 1024 in bin 56 +
                // (1024 >> 6) = 72.
                bOk = failure.Fail("chunk in the wrong bin");
            }
            else if (i >= kFirstLargeBin)
            {
                if (!(p->mnSize & kInLargeBin))
                    bOk = failure.Fail("large-bin chunk without its bit");
                if (nSize < nPrevSize)
                    bOk = failure.Fail("large bin out of order");
                // Only the first chunk of each size is on the size list; repeats have a null
                // mpNextSize. With sizes 1024, 1024, 1040 in bin 72, the first and third carry
                // links. nPrevSize starts at 0, so the first chunk in a bin counts as a new size.
                const bool bFirstOfSize = nSize != nPrevSize;
                if (bFirstOfSize != (p->mpNextSize != nullptr))
                    bOk = failure.Fail("size list misses a size or holds a repeat");
                // The size list must climb strictly and close at the bin head, whose mpPrevSize
                // leads back to the last size.
                if (bFirstOfSize && (p->mpNextSize->mpPrevSize != p ||
                                     (p->mpNextSize != pHead && SizeOf(p->mpNextSize) <= nSize)))
                    bOk = failure.Fail("size list links broken");
            }
            else if (p->mnSize & kInLargeBin)
            {
                bOk = failure.Fail("large-bin bit in a small bin");
            }
            nPrevSize = nSize;
        }
        // Checked one way only: a marked bin that is empty passes.
        if (nCount && i != kUnsortedBin && !BinIsMarked(i))
            bOk = failure.Fail("non-empty bin not marked in the bin map");
        nFreeInBins += nCount;
    }
    // Catches a free chunk that is in no bin, which the bin walks alone would not notice.
    if (bOk && nFreeInBins != nFreeInCores)
        bOk = failure.Fail("free chunks and binned chunks differ in number");

    // Fast bins.
    size_t nFastInBins = 0;
    for (int i = 0; i < kFastBinCount && bOk; ++i)
    {
        // Fast bins are singly linked through mpPrev and end in null. The count runs on across all
        // the bins, so a loop soon exceeds the number found in the cores.
        for (Chunk* p = mpFastBins[i]; p && bOk; p = p->mpPrev)
        {
            if (++nFastInBins > nFastInCores || !FindCore(p))
                bOk = failure.Fail("fast bin holds a chunk outside the cores");
            else if (!InFastBin(p) || FastBinIndex(SizeOf(p)) != i)
                bOk = failure.Fail("fast bin holds a wrong chunk");
        }
    }
    if (bOk && nFastInBins != nFastInCores)
        bOk = failure.Fail("fast chunks and fast-binned chunks differ in number");
    // A flag left set with no fast chunks is accepted.
    if (bOk && nFastInBins && !(mnFastBinLimit & kFastChunksPresent))
        bOk = failure.Fail("fast chunks present but not flagged");

    // Mapped blocks.
    int nMapped = 0;
    size_t nMappedBytes = 0;
    for (MappedFooter* f = mpMappedList; f && bOk; f = f->mpNext)
    {
        // The list links the footers, and each chunk is found by stepping back from its footer by
        // the recorded size.
        Chunk* const pChunk = ChunkAt(reinterpret_cast<char*>(f) - f->mnChunkSize);
        if (f->mnSize != kMappedFooterSizeWord || !IsMapped(pChunk) ||
            SizeOf(pChunk) != f->mnChunkSize || (f->mpNext && f->mpNext->mpPrev != f))
            bOk = failure.Fail("mapped block broken");
        // mnPrevSize holds the chunk's offset into its mapping. A chunk of 4064 bytes at offset 0
        // with its 32-byte footer gives 4096.
        nMappedBytes += SizeOf(pChunk) + pChunk->mnPrevSize + kMappedFooterSize;
        // Stops one past the expected count, so a looped list ends here and the comparison below
        // reports it.
        if (++nMapped > mnMMapCount)
            break;
    }
    if (bOk && (nMapped != mnMMapCount || nMappedBytes != mnMMapTotal))
        bOk = failure.Fail("mapped-block count or total wrong");

    // The boundary follows the top chunk while the heap has a single core.
    if (bOk && !mbMultiCore)
    {
        // With a top chunk of 4096 bytes the boundary lies 2048 bytes after its start; without a
        // top chunk it must be null.
        char* const pExpected =
            mpTop == UnsortedChunks() ? nullptr : Address(mpTop) + SizeOf(mpTop) / 2;
        if (mpBoundary != pExpected)
            bOk = failure.Fail("boundary is not the middle of the top chunk");
    }
    if (bOk && mbMultiCore && mpBoundary)
        bOk = failure.Fail("boundary in force on a multi-core heap");

    UnlockHeap();
    // Receives null when the heap passed.
    if (ppFailure)
        *ppFailure = failure.mpText;
    return bOk;
}

// Unlike ValidateHeap it checks nothing on the way: each walk relies on intact sizes and stops
// only at a fence.
void GeneralAllocator::GetStatistics(Statistics& statistics)
{
    LockHeap();
    FlushOwnThreadCache();
    ++mnCacheGeneration;
    // Cleared first, because the totals below are added up in place and would otherwise include
    // the caller's old values.
    statistics = Statistics();
    statistics.mnOperationCount = mnOperationCount;
    CountThreadCaches(statistics);
    statistics.mbMultiCore = mbMultiCore;
    statistics.mnTopSize = SizeOf(mpTop);
    for (CoreHeader* pCore = mpCoreList; pCore; pCore = pCore->mpNext)
    {
        ++statistics.mnCoreCount;
        statistics.mnCoreBytes += pCore->mnSize;
        for (Chunk* p = pCore->mpFirstChunk; SizeOf(p) != kFencePseudoChunkSize; p = NextChunk(p))
        {
            const size_t nSize = SizeOf(p);
            // Reported as mnTopSize instead, so the free totals leave it out.
            if (p == mpTop)
                continue;
            // Must be tested before InUse, which is also true for fast-bin chunks and would count
            // them as used.
            if (InFastBin(p))
            {
                ++statistics.mnFastChunkCount;
                statistics.mnFastBytes += nSize;
            }
            else if (InUse(p))
            {
                ++statistics.mnUsedChunkCount;
                statistics.mnUsedBytes += nSize;
            }
            else
            {
                ++statistics.mnFreeChunkCount;
                statistics.mnFreeBytes += nSize;
            }
        }
    }
    // Mapped blocks lie outside the cores, so their figures come from the running counters that
    // ValidateHeap compares with the footer list.
    statistics.mnMappedCount = static_cast<size_t>(mnMMapCount);
    statistics.mnMappedBytes = mnMMapTotal;
    UnlockHeap();
}

} // namespace Allocator
} // namespace Korv
