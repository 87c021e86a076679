// Where the general heap's memory comes from and goes back to: cores (handed in or mapped),
// separately mapped blocks, the release of wholly free cores, construction, Init, Shutdown,
// options and address validation.

#include <QrMalloc/GeneralAllocator.h>

#include "GeneralAllocatorLayout.h"

#include <KorvThread/Futex.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Korv {
namespace Allocator {

using namespace QrMallocLayout;

// Keeps the heap supplied with memory and hands it back. A core is one region with a CoreHeader, a
// run of chunks and an end fence. AddCoreEx and AddCoreInternal lay cores out and link them into
// mpCoreList, and ExtendCoreInternal grows or maps one and carves the requested chunk from it.
// MMapMalloc gives a block its own mapping, tracked through a footer in mpMappedList. TrimCore and
// Shutdown unlink a core and call RetireCore before FreeCore releases it. The lists, the top and
// the counters are shared state under the optional heap lock; public entry points take it, while
// most helpers expect it held.
static_assert(sizeof(Thread::Futex) <= 128, "the heap lock's storage is too small");
static_assert(alignof(Thread::Futex) <= 16, "the heap lock's storage is not aligned enough");

namespace {

// round_up that reports overflow as 0.
size_t CheckedRoundUp(size_t n, size_t granularity)
{
    // Tests before adding, since the sum inside RoundUp would wrap. With a granularity of 4096,
    // 5000 becomes 8192, while anything above SIZE_MAX - 4095 yields 0. An n of 0 also yields 0,
    // so callers treat 0 as failure.
    if (n > SIZE_MAX - (granularity - 1))
        return 0;
    return RoundUp(n, granularity);
}

size_t SystemPageSize()
{
    const long n = getpagesize();
    return n > 0 ? static_cast<size_t>(n) : 4096;
}

// The chunk that starts the end fence of a core.
Chunk* CoreFenceFor(char* pCoreStart, size_t nCoreSize, Chunk* pFirstChunk)
{
    // Must use the same arithmetic as WriteCoreChunks, or the fence would be looked for where none
    // was written. The span is rounded down to the chunk alignment: 4007 bytes between the first
    // chunk and the fence's room put the fence 4000 bytes after the first chunk.
    const size_t nFirstSize =
        (static_cast<size_t>(pCoreStart + nCoreSize - kEndFenceSize - Address(pFirstChunk))) &
        ~kAlignMask;
    return ChunkPlus(pFirstChunk, nFirstSize);
}

char* FirstChunkAddress(char* pCoreStart)
{
    // Masks the final address, not the offset, because a core handed in by a caller may start at
    // any alignment. Rounding goes down, so kCoreFirstChunkOffset has to leave enough slack behind
    // the header.
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(pCoreStart) + kCoreFirstChunkOffset) &
                                   ~static_cast<uintptr_t>(kAlignMask));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction, Init, Shutdown.

GeneralAllocator::GeneralAllocator(void* pInitialCore, size_t nInitialCoreSize,
                                   bool bShouldFreeInitialCore, bool bShouldTrimInitialCore,
                                   CoreFreeFunction pInitialCoreFreeFunction,
                                   void* pInitialCoreFreeFunctionContext,
                                   CoreExtendFunction pInitialCoreExtendFunction,
                                   void* pInitialCoreExtendFunctionContext)
    : mnOperationCount(0)
    , mbInitialised(false)
    , mnFastBinLimit(kDefaultFastBinLimit)
    , mpFastBins()
    , mBinStorage()
    , mBinMap()
    , mpTop(nullptr)
    , mpLastRemainder(nullptr)
    , mpCoreList(nullptr)
    , mpBoundary(nullptr)
    , mbMultiCore(false)
    , mbSystemAllocation(true)
    , mnCoreIncrement(kDefaultCoreIncrement)
    , mnSecondSizeLimit(kDefaultSecondSizeLimit)
    , mnTrimThreshold(kDefaultTrimThreshold)
    , mnTrimAmount(kDefaultTrimAmount)
    , mnMMapThreshold(kDefaultMMapThreshold)
    , mnMMapMaxCount(kDefaultMMapMaxCount)
    , mbSwitch11(true)
    , mnMMapGranularity(kDefaultMMapGranularity)
    , mbSwitch13(false)
    , mnOutOfMemoryRetryLimit(256)
    , mbUnsortedFrees(true)
    , mbSwitch16(true)
    , mbLockSwitch(false)
    , mbExecutableMappings(false)
    , mbSwitch19(false)
    , mnMMapCount(0)
    , mnMMapTotal(0)
    , mpMappedList(nullptr)
    , mnPageSize(SystemPageSize())
    , mpLock(nullptr)
    , mLockStorage()
    , mpThreadCaches(nullptr)
    , mnCacheGeneration(0)
    , mpSharedBoundary(nullptr)
    , mnPublishedCoreEnd(0)
    , mCoreStart()
    , mCoreEnd()
    , mParameters()
{
    // Pointing mpTop at the unsorted list's own head is the mark for "no top chunk"; code that
    // takes the top compares against it first.
    mpTop = UnsortedChunks();
    Parameters parameters;
    parameters.mpCore = pInitialCore;
    parameters.mnCoreSize = nInitialCoreSize;
    parameters.mnReservedSize = nInitialCoreSize;
    parameters.mbShouldFree = bShouldFreeInitialCore;
    parameters.mbShouldTrim = bShouldTrimInitialCore;
    parameters.mpCoreFreeFunction = pInitialCoreFreeFunction;
    parameters.mpCoreFreeContext = pInitialCoreFreeFunctionContext;
    parameters.mpCoreExtendFunction = pInitialCoreExtendFunction;
    parameters.mpCoreExtendContext = pInitialCoreExtendFunctionContext;
    // With a null core and size 0 this sets up an empty heap; the first core then arrives through
    // AddCoreEx or ExtendCoreInternal.
    Init(parameters);
}

GeneralAllocator::~GeneralAllocator()
{
    Shutdown();
}

void GeneralAllocator::CreateLock()
{
    // Built in place in member storage, so the allocator needs no allocation to get its own lock.
    // The assertions at the top of the file guarantee that it fits.
    mpLock = new (mLockStorage) Thread::Futex();
}

// The caller must hold the lock exactly once. mpLock is cleared first, so LockHeap and UnlockHeap
// do nothing from then on, and the futex is released before it is destroyed.
void GeneralAllocator::DestroyLock()
{
    Thread::Futex* const pLock = mpLock;
    mpLock = nullptr;
    pLock->Unlock();
    pLock->~Futex();
}

void GeneralAllocator::LockHeap()
{
    if (mpLock)
        mpLock->Lock();
}

void GeneralAllocator::UnlockHeap()
{
    if (mpLock)
        mpLock->Unlock();
}

// Resets just these seven settings. Others, such as the core increment, the mapping granularity
// and the retry limit, keep what SetOption gave them across a Shutdown and a new Init.
void GeneralAllocator::SetDefaultOptions()
{
    mnFastBinLimit = kDefaultFastBinLimit;
    mnTrimThreshold = kDefaultTrimThreshold;
    mnTrimAmount = kDefaultTrimAmount;
    mnMMapThreshold = kDefaultMMapThreshold;
    mnMMapMaxCount = kDefaultMMapMaxCount;
    mbSwitch11 = true;
    mbSwitch16 = true;
}

// The reset runs on the first call and again after a Shutdown. On a heap already running, Init
// leaves options and lists alone and merely adds the given core, so it can be called repeatedly to
// supply more memory.
int GeneralAllocator::Init(const Parameters& parameters)
{
    if (!mbInitialised)
    {
        mbInitialised = true;
        if (!mpLock)
            CreateLock();
        LockHeap();
        InitBins();
        mpTop = UnsortedChunks();
        mpLastRemainder = nullptr;
        mpCoreList = nullptr;
        mpMappedList = nullptr;
        SetBoundary(nullptr);
        mbMultiCore = false;
        SetDefaultOptions();
        mnMMapCount = 0;
        mnMMapTotal = 0;
        mnPageSize = SystemPageSize();
        mParameters = parameters;
        UnlockHeap();
    }

    // Runs after the lock is released because AddCoreEx takes it itself. A size without a core
    // asks the heap to map one of that size.
    if (parameters.mpCore || parameters.mnCoreSize)
        return AddCoreEx(parameters.mpCore, parameters.mnCoreSize, kCoreTypeUser,
                         parameters.mnReservedSize, parameters.mbShouldFree,
                         parameters.mbShouldTrim, parameters.mpCoreFreeFunction,
                         parameters.mpCoreFreeContext, parameters.mpCoreExtendFunction,
                         parameters.mpCoreExtendContext);
    return 1;
}

// Safe to repeat: a second call finds mbInitialised false and no lock, and returns 1. Blocks still
// held by callers become invalid, since mappings and releasable cores go regardless of what is in
// use.
int GeneralAllocator::Shutdown()
{
    LockHeap();
    if (mbInitialised)
    {
        // Comes before any memory is released, because the cached chunks lie inside the cores
        // about to go.
        ReleaseAllThreadCaches();
        mbInitialised = false;
        // The limit word also carries a flag bit saying that fast bins hold chunks; without it
        // there is nothing to consolidate.
        if (mnFastBinLimit & kFastChunksPresent)
            ClearFastBins();

        while (mpMappedList)
        {
            // The footer stores its distance to the chunk, which leads back to the chunk header.
            // MMapFree unlinks the footer, so the head advances and the loop ends.
            MappedFooter* const pFooter = mpMappedList;
            MMapFree(ChunkAt(reinterpret_cast<char*>(pFooter) - pFooter->mnChunkSize));
        }

        while (CoreHeader* const pCore = mpCoreList)
        {
            // The next pointer is read first because the header lives in the memory FreeCore may
            // release.
            mpCoreList = pCore->mpNext;
            if (mpCoreList)
                mpCoreList->mpPrev = nullptr;
            RetireCore(pCore);
            // The result is ignored on purpose of the loop's progress: a core without a way to be
            // freed stays with whoever supplied it, but the heap no longer refers to it.
            FreeCore(pCore, true);
        }

        // No list may keep pointing into the memory just released: a heap used again after
        // Shutdown starts from empty bins.
        InitBins();
        mpTop = UnsortedChunks();
        mpLastRemainder = nullptr;
        SetBoundary(nullptr);
        mbMultiCore = false;
    }
    if (mpLock)
        DestroyLock();
    return 1;
}

// ---------------------------------------------------------------------------------------
// Cores.

GeneralAllocator::CoreHeader* GeneralAllocator::FindCore(const void* p)
{
    const char* const pAddress = static_cast<const char*>(p);
    for (CoreHeader* pCore = mpCoreList; pCore; pCore = pCore->mpNext)
    {
        const char* const pStart = reinterpret_cast<const char*>(pCore);
        if (pAddress >= pStart && pAddress < pStart + pCore->mnSize)
            return pCore;
    }
    return nullptr;
}

// The first chunk spans everything between the header and the end fence; the fence's two
// pseudo-chunks of size 16 keep the last real chunk from merging past the end and always
// read as in use.
void GeneralAllocator::WriteCoreChunks(CoreHeader* pCore, char* pEnd)
{
    Chunk* const pFirst = ChunkAt(FirstChunkAddress(reinterpret_cast<char*>(pCore)));
    const size_t nFirstSize =
        static_cast<size_t>(pEnd - kEndFenceSize - Address(pFirst)) & ~kAlignMask;
    pCore->mpFirstChunk = pFirst;
    pFirst->mnPrevSize = 0;
    // Nothing precedes the first chunk, so it claims its predecessor is in use; otherwise a merge
    // would step backwards into the header.
    pFirst->mnSize = nFirstSize | kPrevInUse;
    Chunk* const pFence = ChunkPlus(pFirst, nFirstSize);
    // The fence leaves kPrevInUse clear and records the size before it, because the first chunk
    // starts out free. TrimCore relies on both to step back from the fence and recognise an empty
    // core.
    pFence->mnPrevSize = nFirstSize;
    pFence->mnSize = kFencePseudoChunkSize;
    Chunk* const pFence2 = ChunkPlus(pFence, kFencePseudoChunkSize);
    pFence2->mnPrevSize = 0;
    pFence2->mnSize = kFencePseudoChunkSize | kPrevInUse;
}

// A new core's first chunk becomes the top; the previous top joins the unsorted list.
void GeneralAllocator::LinkCoreTail(Chunk* pFirstChunk)
{
    Chunk* const pOldTop = mpTop;
    mpTop = pFirstChunk;
    // The top sits in no bin, so a replaced top would be lost to searches unless queued here. The
    // "no top" mark is the list head itself and must not be appended to its own list.
    if (pOldTop != UnsortedChunks())
        AppendToUnsorted(pOldTop);
    RecomputeBoundary();
}

int GeneralAllocator::AddCoreEx(void* pCore, size_t nSize, int nCoreType, size_t nReservedSize,
                                bool bShouldFreeCore, bool bShouldTrimCore,
                                CoreFreeFunction pCoreFreeFunction, void* pCoreFreeFunctionContext,
                                CoreExtendFunction pCoreExtendFunction,
                                void* pCoreExtendFunctionContext)
{
    LockHeap();
    int result = 0;
    if (pCore)
    {
        // Drops the partial page at the end: with 4096-byte pages, 10000 bytes become 8192. A core
        // of one page or less keeps its exact size, so 3000 stays 3000.
        if (nSize > mnPageSize && (nSize % mnPageSize) != 0)
            nSize -= nSize % mnPageSize;
        char* const pStart = static_cast<char*>(pCore);
        char* const pFirst = FirstChunkAddress(pStart);
        // Under 128 bytes there is no room for the header and the fence; a region that leaves
        // no room for one chunk between them is refused as well, since a chunk of size 0
        // would stop every walk over the core.
        if (nSize >= kMinCoreSize &&
            pStart + nSize >= pFirst + kEndFenceSize + kMinChunkSize &&
            static_cast<size_t>(pStart + nSize - kEndFenceSize - pFirst) >= kMinChunkSize)
        {
            CoreHeader* const pHeader = static_cast<CoreHeader*>(pCore);
            std::memset(pHeader, 0, sizeof(CoreHeader));
            pHeader->mnSize = nSize;
            // A free function turns a type below kCoreTypeMalloc into kCoreTypeUserFree.
            // ExtendCoreInternal filters on this type, so it affects growing as well as releasing.
            pHeader->mnType = static_cast<uint32_t>(
                (pCoreFreeFunction && nCoreType < kCoreTypeMalloc) ? kCoreTypeUserFree : nCoreType);
            pHeader->mnReservedSize = nReservedSize;
            pHeader->mbMayFree = bShouldFreeCore;
            pHeader->mbFreeAtShutdown = bShouldFreeCore;
            pHeader->mbMayTrim = bShouldTrimCore;
            pHeader->mpCoreFreeFunction = pCoreFreeFunction;
            pHeader->mpCoreFreeContext = pCoreFreeFunctionContext;
            pHeader->mpCoreExtendFunction = pCoreExtendFunction;
            pHeader->mpCoreExtendContext = pCoreExtendFunctionContext;
            pHeader->mpNext = mpCoreList;
            pHeader->mpPrev = nullptr;
            if (mpCoreList)
                mpCoreList->mpPrev = pHeader;
            mpCoreList = pHeader;
            WriteCoreChunks(pHeader, pStart + nSize);
            LinkCoreTail(pHeader->mpFirstChunk);
            // Published after the header and chunks are complete.
            PublishCore(pHeader);
            result = 1;
        }
    }
    else if (nSize)
    {
        // Here the heap maps the core itself, and the caller's flags, reserved size and callbacks
        // are not used. The size is not enlarged, so the first chunk is smaller than nSize by the
        // header and fence. With neither core nor size the result stays 0.
        if (Chunk* const pFirst = AddCoreInternal(nSize, false))
        {
            LinkCoreTail(pFirst);
            result = 1;
        }
    }
    UnlockHeap();
    return result;
}

// Maps a core and returns its single free chunk, or null. The chunk is not yet the top or in any
// list: the caller must link it or hand it out. The heap lock must be held.
GeneralAllocator::Chunk* GeneralAllocator::AddCoreInternal(size_t nSize, bool bEnlarge)
{
    // Makes room for the header and fence around a chunk of nSize. For 100000 bytes and 4096-byte
    // pages, 100128 rounds to 102400; a granularity of 65536 then raises it to 131072.
    if (bEnlarge)
        nSize = CheckedRoundUp(nSize + kMinCoreSize, mnPageSize);
    if (nSize)
        nSize = CheckedRoundUp(nSize, mnMMapGranularity);
    // Also catches the 0 that CheckedRoundUp reports on overflow, so no mapping is attempted for
    // it.
    if (nSize < kMinCoreSize + kMinChunkSize)
        return nullptr;

    const int prot = PROT_READ | PROT_WRITE | (mbExecutableMappings ? PROT_EXEC : 0);
    void* const p = mmap(nullptr, nSize, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;

    CoreHeader* const pCore = static_cast<CoreHeader*>(p);
    std::memset(pCore, 0, sizeof(CoreHeader));
    pCore->mnSize = nSize;
    pCore->mnType = kCoreTypeMMap;
    pCore->mnReservedSize = 0;
    // Evaluated before this core is linked: a core mapped while the list is empty stays until
    // Shutdown, and TrimCore may release later ones. mbFreeAtShutdown covers the first.
    pCore->mbMayFree = mpCoreList != nullptr;
    pCore->mbFreeAtShutdown = true;
    pCore->mbMayTrim = pCore->mbMayFree;
    pCore->mpNext = mpCoreList;
    pCore->mpPrev = nullptr;
    if (mpCoreList)
        mpCoreList->mpPrev = pCore;
    mpCoreList = pCore;

    // A second core obtained by the heap ends the two-sided layout for good.
    if (!mbMultiCore && pCore->mpNext)
    {
        mbMultiCore = true;
        SetBoundary(nullptr);
    }

    WriteCoreChunks(pCore, static_cast<char*>(p) + nSize);
    PublishCore(pCore);
    return pCore->mpFirstChunk;
}

// Obtains a chunk of at least nb bytes, first by growing an existing core and then by mapping a
// new one, and splits off what is left over. Returns null when neither works. The chunk handed
// back is in no bin and is not the top.
GeneralAllocator::Chunk* GeneralAllocator::ExtendCoreInternal(size_t nb)
{
    Chunk* pChunk = nullptr;
    bool bIsTop = false;

    // In place, through a core's extend function.
    for (CoreHeader* pCore = mpCoreList; pCore && !pChunk; pCore = pCore->mpNext)
    {
        if (!(pCore->mnType == kCoreTypeMMap || pCore->mnType >= kCoreTypeUserFree))
            continue;
        // The size comparison comes before the subtraction, which would wrap if the reserved size
        // were smaller. Cores from AddCoreInternal have a reserved size of 0 and no extend
        // function, so they are passed over.
        if (!pCore->mpCoreExtendFunction || pCore->mnReservedSize <= pCore->mnSize ||
            pCore->mnReservedSize - pCore->mnSize < nb)
            continue;
        // The callback returns the number of bytes it added directly after the core's current end,
        // or 0 when it refuses.
        const size_t nAdded =
            pCore->mpCoreExtendFunction(this, pCore, pCore->mnSize, nb, pCore->mnReservedSize,
                                        pCore->mpCoreExtendContext);
        if (!nAdded)
            continue;

        char* const pCoreStart = reinterpret_cast<char*>(pCore);
        // Has to be found while mnSize still holds the old size, since the fence's place is
        // derived from it.
        Chunk* const pOldFence = CoreFenceFor(pCoreStart, pCore->mnSize, pCore->mpFirstChunk);
        char* const pNewEnd = pCoreStart + pCore->mnSize + nAdded;
        if (static_cast<size_t>(pNewEnd - Address(pOldFence)) < kEndFenceSize + kMinChunkSize)
            continue; // too few bytes for a chunk: the core keeps its old size and fence
        pCore->mnSize += nAdded;
        PublishCore(pCore);

        // The old fence and the new bytes become one free chunk, merged with the core's last
        // chunk when that one is free; a new fence closes the core.
        const size_t nNewSize =
            static_cast<size_t>(pNewEnd - kEndFenceSize - Address(pOldFence)) & ~kAlignMask;
        // The old fence's header becomes the new chunk's header. When the core size is aligned,
        // 65536 added bytes give a chunk of exactly 65536: the old fence's room is gained and the
        // new fence's is given up.
        Chunk* pNew = pOldFence;
        size_t nTotal = nNewSize;
        // The old fence knew whether the core's last real chunk was in use. Keeping that bit lets
        // the check below decide on a backward merge.
        pNew->mnSize = nNewSize | (pOldFence->mnSize & kPrevInUse);
        Chunk* const pFence = ChunkPlus(pNew, nNewSize);
        pFence->mnSize = kFencePseudoChunkSize;
        Chunk* const pFence2 = ChunkPlus(pFence, kFencePseudoChunkSize);
        pFence2->mnPrevSize = 0;
        pFence2->mnSize = kFencePseudoChunkSize | kPrevInUse;
        if (!PrevInUse(pNew))
        {
            Chunk* const pLast = PrevChunk(pNew);
            nTotal += SizeOf(pLast);
            // The top is in no bin, so unlinking it would corrupt the lists; any other free
            // neighbour has to leave its bin before it grows.
            if (pLast == mpTop)
                bIsTop = true;
            else
                UnlinkChunkFromBin(pLast);
            pNew = pLast;
        }
        if (bIsTop)
        {
            SetTop(pNew, nTotal);
            RecomputeBoundary();
        }
        else
        {
            MakeFree(pNew, nTotal);
        }
        // A core may grow by less than nb. The bytes are kept in the heap for later requests, and
        // the loop goes on to the next core.
        if (nTotal >= nb)
        {
            pChunk = pNew;
        }
        else if (!bIsTop)
        {
            AppendToUnsorted(pNew);
        }
    }

    // Otherwise a new core: the core increment when it holds the request with room to spare,
    // else just enough for the request.
    if (!pChunk)
    {
        bIsTop = false;
        // With an increment of 1048576, a request of 200000 maps the full increment, while 2000000
        // takes the enlarging path: 2000128 rounded to 2002944 for 4096-byte pages, before the
        // mapping granularity applies.
        Chunk* const pFirst = mnCoreIncrement >= nb + kMinCoreSize
                                  ? AddCoreInternal(RoundUp(mnCoreIncrement, mnPageSize), false)
                                  : AddCoreInternal(nb, true);
        if (!pFirst)
            return nullptr;
        // A core with room to spare replaces the top. One that barely fits leaves the present top
        // in place, and at exactly nb + kMinChunkSize the split below sends the remainder to the
        // unsorted list.
        if (SizeOf(pFirst) > nb + kMinChunkSize)
        {
            LinkCoreTail(pFirst);
            bIsTop = true;
        }
        pChunk = pFirst;
    }

    const size_t nChunkSize = SizeOf(pChunk);
    // Splits only when the rest can stand as a chunk of its own. A chunk of 4096 with nb 1024
    // leaves 3072 starting 1024 bytes on; a smaller rest stays with the request as slack.
    if (nChunkSize >= nb + kMinChunkSize)
    {
        Chunk* const pRemainder = ChunkPlus(pChunk, nb);
        pChunk->mnSize = nb | (pChunk->mnSize & kPrevInUse);
        if (bIsTop)
        {
            SetTop(pRemainder, nChunkSize - nb);
            RecomputeBoundary();
        }
        else
        {
            MakeFree(pRemainder, nChunkSize - nb);
            AppendToUnsorted(pRemainder);
        }
    }
    else if (bIsTop)
    {
        // The whole top chunk serves the request; the heap has no top until its next change.
        mpTop = UnsortedChunks();
        RecomputeBoundary();
    }
    return pChunk;
}

// ---------------------------------------------------------------------------------------
// Separately mapped blocks.

void* GeneralAllocator::MMapMalloc(size_t nSize)
{
    // The sum itself may wrap before it is rounded, which leaves a tiny size; the comparison with
    // nSize below catches that, and the zero test catches overflow in the rounding. With a
    // granularity of 65536, a sum of 70000 maps 131072 bytes.
    const size_t nMapSize = CheckedRoundUp(nSize + kMappedOverhead, mnMMapGranularity);
    if (nMapSize == 0 || nMapSize < nSize)
        return nullptr;

    const int prot = PROT_READ | PROT_WRITE | (mbExecutableMappings ? PROT_EXEC : 0);
    void* const p = mmap(nullptr, nMapSize, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;

    Chunk* const pChunk = ChunkAt(p);
    const size_t nChunkSize = nMapSize - kMappedFooterSize;
    // For a mapped chunk mnPrevSize holds the distance back to the start of the mapping, 0 here.
    // MMapFree subtracts it to find the address to unmap.
    pChunk->mnPrevSize = 0;
    pChunk->mnSize = nChunkSize | kIsMapped;

    MappedFooter* const pFooter =
        reinterpret_cast<MappedFooter*>(static_cast<char*>(p) + nChunkSize);
    pFooter->mnChunkSize = nChunkSize;
    pFooter->mnSize = kMappedFooterSizeWord;
    pFooter->mpNext = mpMappedList;
    pFooter->mpPrev = nullptr;
    if (mpMappedList)
        mpMappedList->mpPrev = pFooter;
    mpMappedList = pFooter;

    ++mnMMapCount;
    mnMMapTotal += nMapSize;
    return UserFromChunk(pChunk);
}

void GeneralAllocator::MMapFree(Chunk* pChunk)
{
    const size_t nOffset = pChunk->mnPrevSize;
    // Rebuilds the whole mapping's length from its parts. For a block fresh from MMapMalloc this
    // is nMapSize again, so mnMMapTotal drops by exactly what was added.
    const size_t nLength = SizeOf(pChunk) + nOffset + kMappedFooterSize;
    MappedFooter* const pFooter = reinterpret_cast<MappedFooter*>(NextChunk(pChunk));
    // Both the footer and the chunk header lie in the mapping, so unlinking and all reads happen
    // before munmap.
    UnlinkFromList(pFooter, mpMappedList);
    mnMMapTotal -= nLength;
    --mnMMapCount;
    munmap(Address(pChunk) - nOffset, nLength);
}

// ---------------------------------------------------------------------------------------
// Trimming.

size_t GeneralAllocator::TrimCore(size_t /*nAmount*/)
{
    LockHeap();
    // Chunks cached by the calling thread may be all that keeps a core from going back. The
    // flush may trim in turn; the cores are looked at afterwards.
    bool bAnyFreeable = false;
    for (CoreHeader* pCore = mpCoreList; pCore && !bAnyFreeable; pCore = pCore->mpNext)
        bAnyFreeable = pCore->mbMayFree;
    if (bAnyFreeable)
        FlushOwnThreadCache();
    size_t nReleased = 0;
    CoreHeader* pCore = mpCoreList;
    while (pCore)
    {
        // Saved now because pCore may be unmapped before the loop advances.
        CoreHeader* const pNextCore = pCore->mpNext;
        if (pCore->mbMayFree)
        {
            Chunk* const pFence =
                CoreFenceFor(reinterpret_cast<char*>(pCore), pCore->mnSize, pCore->mpFirstChunk);
            // The previous size is meaningful only when the fence says its predecessor is free. If
            // stepping back from the fence lands on the first chunk, a single free chunk spans the
            // core and nothing in it is in use.
            if (!PrevInUse(pFence) && PrevChunk(pFence) == pCore->mpFirstChunk)
            {
                Chunk* const pChunk = pCore->mpFirstChunk;
                const bool bWasTop = pChunk == mpTop;
                if (!bWasTop)
                    UnlinkChunkFromBin(pChunk);

                CoreHeader* const pPrevCore = pCore->mpPrev;
                if (pPrevCore)
                    pPrevCore->mpNext = pNextCore;
                else
                    mpCoreList = pNextCore;
                if (pNextCore)
                    pNextCore->mpPrev = pPrevCore;

                const size_t nCoreSize = pCore->mnSize;
                // Withdraws the core before its memory can disappear; if FreeCore declines,
                // PublishCore below reverses this.
                RetireCore(pCore);
                if (FreeCore(pCore, false))
                {
                    nReleased += nCoreSize;
                    if (bWasTop)
                    {
                        // A new top: the first free chunk over 8192 bytes or at the end of
                        // its core, else the largest free chunk, else none.
                        mpTop = UnsortedChunks();
                        Chunk* pBest = nullptr;
                        // The released core has already left the list, so this walk cannot touch
                        // its memory.
                        for (CoreHeader* c = mpCoreList; c; c = c->mpNext)
                        {
                            Chunk* p = c->mpFirstChunk;
                            while (SizeOf(p) != kFencePseudoChunkSize)
                            {
                                Chunk* const pNext = NextChunk(p);
                                // A chunk's free state is stored in its successor's kPrevInUse
                                // bit, which is why the walk looks one chunk ahead. The fence
                                // serves as successor for the last chunk.
                                if (!PrevInUse(pNext))
                                {
                                    const bool bLast = SizeOf(pNext) == kFencePseudoChunkSize;
                                    if (SizeOf(p) > kNewTopSizeAtOnce || bLast)
                                    {
                                        pBest = p;
                                        goto chosen;
                                    }
                                    if (!pBest || SizeOf(p) > SizeOf(pBest))
                                        pBest = p;
                                }
                                p = pNext;
                            }
                        }
                    chosen:
                        if (pBest)
                        {
                            // The chosen chunk was binned as an ordinary free chunk, and the top
                            // must not be in a bin.
                            UnlinkChunkFromBin(pBest);
                            mpTop = pBest;
                        }
                        RecomputeBoundary();
                    }
                }
                else
                {
                    // FreeCore can decline even with mbMayFree set, for example for a handed-in
                    // core with no free function. The core returns to its old place in the list
                    // and its chunk to a bin; a chunk that was the top is still the top.
                    PublishCore(pCore);
                    if (!bWasTop)
                        PlaceUnsortedChunkInBin(pChunk, SizeOf(pChunk), false);
                    pCore->mpPrev = pPrevCore;
                    pCore->mpNext = pNextCore;
                    if (pPrevCore)
                        pPrevCore->mpNext = pCore;
                    else
                        mpCoreList = pCore;
                    if (pNextCore)
                        pNextCore->mpPrev = pCore;
                }
            }
        }
        pCore = pNextCore;
    }
    UnlockHeap();
    return nReleased;
}

// Returns 1 when the core was handed back and 0 when it was left alone, not a byte count. The
// caller must have unlinked the core already, because its header is gone afterwards.
size_t GeneralAllocator::FreeCore(CoreHeader* pCore, bool bShuttingDown)
{
    if (!pCore || !(pCore->mbMayFree || (bShuttingDown && pCore->mbFreeAtShutdown)))
        return 0;
    // A free function takes precedence over the type, so it must release the memory however it was
    // obtained.
    if (pCore->mpCoreFreeFunction)
    {
        pCore->mpCoreFreeFunction(this, pCore, pCore->mnSize, pCore->mpCoreFreeContext);
        return 1;
    }
    switch (pCore->mnType)
    {
    case kCoreTypeMMap:
        munmap(pCore, pCore->mnSize);
        return 1;
    case kCoreTypeNew:
        delete[] reinterpret_cast<char*>(pCore);
        return 1;
    case kCoreTypeMalloc:
        std::free(pCore);
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Options.

int GeneralAllocator::SetOption(int option, long long nValue)
{
    // Handled before LockHeap, since this option creates or destroys the very lock. Switch it
    // while no other thread is using the heap.
    if (option == kOptionThreadSafety)
    {
        if (nValue)
        {
            if (!mpLock)
                CreateLock();
        }
        else if (mpLock)
        {
            // Single-threaded from here on: the threads' caches go back to the heap.
            mpLock->Lock();
            ReleaseAllThreadCaches();
            DestroyLock();
        }
        return 1;
    }

    LockHeap();
    // A negative value turns into a huge size: -1 as a trim or mapping threshold becomes SIZE_MAX,
    // while the increment options clamp it to kMaxCoreIncrement.
    const size_t nBytes = static_cast<size_t>(nValue);
    switch (option)
    {
    case kOptionSystemAllocation:
        mbSystemAllocation = nValue != 0;
        break;
    case kOptionCoreIncrement:
        if (nValue == 0)
            mnCoreIncrement = kDefaultCoreIncrement;
        else
            mnCoreIncrement = RoundUp(std::min(std::max(nBytes, mnPageSize), kMaxCoreIncrement),
                                      mnPageSize);
        break;
    case kOptionSecondSizeLimit:
        if (nValue == 0)
            mnSecondSizeLimit = kDefaultSecondSizeLimit;
        else
            mnSecondSizeLimit =
                RoundUp(std::min(std::max(nBytes, mnPageSize), kMaxCoreIncrement), mnPageSize);
        // The cap uses the increment in force now, so set the core increment first when changing
        // both.
        mnSecondSizeLimit = std::min(mnSecondSizeLimit, mnCoreIncrement);
        break;
    case kOptionFastBinLimit:
        // The caller's cached chunks are its own fast chunks: they are consolidated too.
        FlushOwnThreadCache();
        // Emptying the bins must precede the assignment below, which overwrites the
        // kFastChunksPresent bit along with the limit.
        ClearFastBins();
        if (nValue == 0)
            mnFastBinLimit = 0;
        else
            mnFastBinLimit = RequestToSize(static_cast<size_t>(
                std::min<long long>(std::max<long long>(nValue, 0), kDefaultFastBinLimit)));
        break;
    case kOptionTrimThreshold:
        mnTrimThreshold = nBytes;
        break;
    case kOptionTrimAmount:
        mnTrimAmount = nBytes;
        break;
    case kOptionMMapThreshold:
        mnMMapThreshold = nBytes;
        break;
    case kOptionMMapMaxCount:
        mnMMapMaxCount = static_cast<int>(nValue);
        break;
    case kOptionSwitch11:
        mbSwitch11 = nValue != 0;
        break;
    case kOptionMMapGranularity:
        // Mapping sizes must stay multiples of 16 so that the chunks in them do; a value that
        // is not is rounded up to one.
        mnMMapGranularity = RoundUp(std::min(std::max<size_t>(nBytes, 1), kMaxCoreIncrement),
                                    kAlignment);
        if (nValue <= 0)
            mnMMapGranularity = kDefaultMMapGranularity;
        break;
    case kOptionSwitch13:
        mbSwitch13 = nValue != 0;
        break;
    case kOptionOutOfMemoryRetryLimit:
        mnOutOfMemoryRetryLimit = static_cast<unsigned>(nValue);
        break;
    case kOptionUnsortedFrees:
        mbUnsortedFrees = nValue != 0;
        break;
    case kOptionSwitch16:
        mbSwitch16 = nValue != 0;
        break;
    case kOptionLockSwitch:
        mbLockSwitch = nValue != 0;
        break;
    case kOptionExecutableMappings:
        mbExecutableMappings = nValue != 0;
        break;
    case kOptionSwitch19:
        mbSwitch19 = nValue != 0;
        break;
    default:
        break; // every other id is accepted and ignored
    }
    UnlockHeap();
    return 1;
}

// Reads without taking the lock. An unknown id returns 0, the same as a switch that is off.
long long GeneralAllocator::GetOption(int option) const
{
    switch (option)
    {
    case kOptionThreadSafety: return mpLock != nullptr;
    case kOptionSystemAllocation: return mbSystemAllocation;
    case kOptionCoreIncrement: return static_cast<long long>(mnCoreIncrement);
    case kOptionSecondSizeLimit: return static_cast<long long>(mnSecondSizeLimit);
    // Masks out the flag bit stored with the limit. The result is the chunk size SetOption
    // computed, not the request size passed to it.
    case kOptionFastBinLimit: return static_cast<long long>(mnFastBinLimit & ~kFastChunksPresent);
    case kOptionTrimThreshold: return static_cast<long long>(mnTrimThreshold);
    case kOptionTrimAmount: return static_cast<long long>(mnTrimAmount);
    case kOptionMMapThreshold: return static_cast<long long>(mnMMapThreshold);
    case kOptionMMapMaxCount: return mnMMapMaxCount;
    case kOptionSwitch11: return mbSwitch11;
    case kOptionMMapGranularity: return static_cast<long long>(mnMMapGranularity);
    case kOptionSwitch13: return mbSwitch13;
    case kOptionOutOfMemoryRetryLimit: return mnOutOfMemoryRetryLimit;
    case kOptionUnsortedFrees: return mbUnsortedFrees;
    case kOptionSwitch16: return mbSwitch16;
    case kOptionLockSwitch: return mbLockSwitch;
    case kOptionExecutableMappings: return mbExecutableMappings;
    case kOptionSwitch19: return mbSwitch19;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Address validation.

// Level -1 of ValidateAddress: p anywhere in a core or a mapped block.
bool GeneralAllocator::HoldsAddress(const void* p)
{
    if (FindCore(p))
        return true;
    const char* const pAddress = static_cast<const char*>(p);
    for (MappedFooter* pFooter = mpMappedList; pFooter; pFooter = pFooter->mpNext)
    {
        Chunk* const pChunk = ChunkAt(reinterpret_cast<char*>(pFooter) - pFooter->mnChunkSize);
        const char* const pUser = static_cast<const char*>(UserFromChunk(pChunk));
        if (pAddress >= pUser && pAddress < pUser + SizeOf(pChunk))
            return true;
    }
    return false;
}

// Level -1 returns p if it lies in heap memory, level 1 returns p only if it is the exact start of
// a block, and other levels return the start of the block holding p. For a block at 0x1010 and p
// at 0x1030, that gives 0x1030, null and 0x1010. Null means no match.
const void* GeneralAllocator::ValidateAddress(const void* p, int nLevel)
{
    LockHeap();
    if (nLevel != -1)
    {
        // The caller's freed blocks must read as free; other threads' cached ones read as in
        // use until those threads flush, at their next call that takes the lock.
        FlushOwnThreadCache();
        ++mnCacheGeneration;
    }
    const void* pResult = nullptr;
    const char* const pAddress = static_cast<const char*>(p);

    if (CoreHeader* const pCore = FindCore(p))
    {
        if (nLevel == -1)
        {
            pResult = p;
        }
        else
        {
            // Walk to the chunk that holds p; the fence ends the walk.
            Chunk* pChunk = pCore->mpFirstChunk;
            // Chunks can only be found by walking from the first one, so the cost grows with the
            // number of chunks in the core. An address in the core header stops at the first chunk
            // and fails the range test below.
            while (SizeOf(pChunk) >= kMinChunkSize && Address(pChunk) + SizeOf(pChunk) <= pAddress)
                pChunk = NextChunk(pChunk);
            // Chunks in fast bins still read as in use, so they need a test of their own; the top
            // and the fence are not blocks either.
            if (SizeOf(pChunk) >= kMinChunkSize && pChunk != mpTop && InUse(pChunk) &&
                !InFastBin(pChunk))
            {
                const char* const pUser = static_cast<const char*>(UserFromChunk(pChunk));
                if (nLevel == 1)
                    pResult = pAddress == pUser ? p : nullptr;
                else if (pAddress >= pUser && pAddress < Address(pChunk) + SizeOf(pChunk))
                    pResult = pUser;
            }
        }
    }
    else
    {
        for (MappedFooter* pFooter = mpMappedList; pFooter; pFooter = pFooter->mpNext)
        {
            Chunk* const pChunk = ChunkAt(reinterpret_cast<char*>(pFooter) - pFooter->mnChunkSize);
            const char* const pUser = static_cast<const char*>(UserFromChunk(pChunk));
            if (nLevel == 1)
            {
                if (pAddress == pUser)
                {
                    pResult = p;
                    break;
                }
            }
            else if (pAddress >= pUser && pAddress < pUser + SizeOf(pChunk))
            {
                // Level 1 was dealt with above, so what remains is either the plain containment
                // test or the lookup of the block's start.
                pResult = nLevel == -1 ? p : pUser;
                break;
            }
        }
    }

    UnlockHeap();
    return pResult;
}

} // namespace Allocator
} // namespace Korv
