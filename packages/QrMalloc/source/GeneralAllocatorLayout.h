#pragma once
// Memory layout of the general heap: chunks, core headers, mapped-block footers, and the
// arithmetic on them. All sizes in bytes, all words 64-bit.

#include <QrMalloc/GeneralAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Allocator {

// A chunk starts at a multiple of 16. The user block starts 16 bytes in; a block in use may
// also use the first word of the next chunk. The link words exist only while the chunk is
// free: fast-bin chunks use only mpPrev, large-bin chunks also the two size-list links.
struct GeneralAllocator::Chunk
{
    size_t mnPrevSize; // size of the previous chunk while it is free (mapping offset if mapped)
    size_t mnSize;     // size | flag bits
    Chunk* mpNext;
    Chunk* mpPrev;
    Chunk* mpNextSize;
    Chunk* mpPrevSize;
};

// At the start of every core; the first chunk starts at core + 111 rounded down to 16.
struct GeneralAllocator::CoreHeader
{
    Chunk* mpFirstChunk;
    size_t mnSize; // bytes of the core, header included
    size_t mnZero;
    uint32_t mnType;
    uint32_t mnPad;
    size_t mnReservedSize;
    bool mbFlag;
    bool mbMayFree;
    bool mbFreeAtShutdown;
    bool mbMayTrim;
    uint32_t mnZero2;
    CoreFreeFunction mpCoreFreeFunction;
    void* mpCoreFreeContext;
    CoreExtendFunction mpCoreExtendFunction;
    void* mpCoreExtendContext;
    CoreHeader* mpNext;
    CoreHeader* mpPrev;
};

// The last 32 bytes of a separate mapping: a pseudo-chunk that reads as in use.
struct GeneralAllocator::MappedFooter
{
    size_t mnChunkSize; // size of the mapped chunk in front of the footer
    size_t mnSize;      // kMappedFooterSizeWord
    MappedFooter* mpNext;
    MappedFooter* mpPrev;
};

namespace QrMallocLayout {

typedef GeneralAllocator::Chunk Chunk;

static_assert(sizeof(void*) == 8, "the heap's chunk layout assumes 64-bit words");
static_assert(sizeof(GeneralAllocator::CoreHeader) == 96, "core header takes 96 bytes");
static_assert(sizeof(GeneralAllocator::MappedFooter) == 32, "mapped footer takes 32 bytes");

// Size word flag bits.
constexpr size_t kPrevInUse = 0x1;
constexpr size_t kIsMapped = 0x2;
constexpr size_t kHeldByHeap = 0x4;
constexpr size_t kInLargeBin = 0x4000000000000000ull;
constexpr size_t kInFastBin = 0x8000000000000000ull;
constexpr size_t kSizeMask = 0x3FFFFFFFFFFFFFF8ull;

constexpr size_t kAlignment = 16;
constexpr size_t kAlignMask = kAlignment - 1;
constexpr size_t kMinChunkSize = 32;
constexpr size_t kHeaderSize = 16;        // previous-size and size words
constexpr size_t kCoreHeaderSize = 96;
constexpr size_t kCoreFirstChunkOffset = 111; // rounded down to 16 from the core address
constexpr size_t kEndFenceSize = 32;      // two pseudo-chunks of size 16
constexpr size_t kFencePseudoChunkSize = 16;
constexpr size_t kMinCoreSize = 128;
constexpr size_t kMappedOverhead = 63;    // added to a request before rounding a mapping
constexpr size_t kMappedFooterSize = 32;
constexpr size_t kMappedFooterSizeWord = 35; // 32 | mapped | previous in use
constexpr size_t kSmallRequestLimit = 512;   // chunk sizes below it are small
constexpr size_t kMaxFastChunkSize = 96;
constexpr size_t kFastChunksPresent = 0x1;   // bit 0 of the fast-bin limit word
constexpr size_t kTrimCheckMinimum = 0x10000;
constexpr size_t kAlignedNearTopDistance = 0x1400000;
constexpr size_t kAlignedLargeTop = 0x1400008;
constexpr size_t kNewTopSizeAtOnce = 8192;
constexpr size_t kMaxCoreIncrement = 0x3FFFFFFFFFFE0000ull;
constexpr uintptr_t kSharedBoundaryMask = 0xFFFF; // 64 KiB, as a mask
constexpr int kSecondPassFlag = 0x40000000;
constexpr int kUnsortedBin = 1;
constexpr int kFirstLargeBin = 64;
constexpr int kLastLargeBin = 126;

inline Chunk* ChunkAt(void* p) { return static_cast<Chunk*>(p); }
inline Chunk* ChunkAt(char* p) { return reinterpret_cast<Chunk*>(p); }
inline char* Address(const Chunk* c) { return reinterpret_cast<char*>(const_cast<Chunk*>(c)); }
inline Chunk* ChunkFromUser(const void* p)
{
    return reinterpret_cast<Chunk*>(static_cast<char*>(const_cast<void*>(p)) - kHeaderSize);
}
inline void* UserFromChunk(const Chunk* c) { return Address(c) + kHeaderSize; }

inline size_t SizeOf(const Chunk* c) { return c->mnSize & kSizeMask; }
inline Chunk* ChunkPlus(const Chunk* c, size_t n) { return ChunkAt(Address(c) + n); }
inline Chunk* NextChunk(const Chunk* c) { return ChunkPlus(c, SizeOf(c)); }
inline Chunk* PrevChunk(const Chunk* c) { return ChunkAt(Address(c) - c->mnPrevSize); }
inline bool PrevInUse(const Chunk* c) { return (c->mnSize & kPrevInUse) != 0; }
inline bool IsMapped(const Chunk* c) { return (c->mnSize & kIsMapped) != 0; }
inline bool InFastBin(const Chunk* c) { return (c->mnSize & kInFastBin) != 0; }

// Whether a chunk is in use is read from bit 0 of the following chunk's size word.
inline bool InUse(const Chunk* c) { return PrevInUse(NextChunk(c)); }

// The size word of a block in use is read without the lock by the thread that frees it, while
// the heap may flip the word's bit 0 as the chunk in front changes state: those two accesses
// are single atomic words (plain moves, no locked instruction).
inline size_t SizeWordOfBlockInUse(Chunk* c)
{
    return std::atomic_ref<size_t>(c->mnSize).load(std::memory_order_relaxed);
}
inline void SetPrevInUseBit(Chunk* c, bool bInUse)
{
    std::atomic_ref<size_t> word(c->mnSize);
    const size_t value = word.load(std::memory_order_relaxed);
    word.store(bInUse ? value | kPrevInUse : value & ~kPrevInUse, std::memory_order_relaxed);
}
inline void SetInUseAt(const Chunk* c, size_t n) { SetPrevInUseBit(ChunkPlus(c, n), true); }
inline void ClearInUseAt(const Chunk* c, size_t n) { SetPrevInUseBit(ChunkPlus(c, n), false); }

// A free chunk repeats its size in the first word of the next chunk.
inline void SetFoot(Chunk* c, size_t n) { ChunkPlus(c, n)->mnPrevSize = n; }
// Header of a free chunk: size, previous-in-use bit set, footer written, and the next chunk
// told that this one is free.
inline void MakeFree(Chunk* c, size_t n)
{
    c->mnSize = n | kPrevInUse;
    SetFoot(c, n);
    ClearInUseAt(c, n);
}

// A request of n bytes needs n + 8 rounded up to 16, at least 32.
constexpr size_t RequestToSize(size_t n)
{
    size_t nb = (n + kHeaderSize + 7) & ~kAlignMask;
    return nb < kMinChunkSize ? kMinChunkSize : nb;
}

inline size_t RoundUp(size_t n, size_t granularity)
{
    return ((n + granularity - 1) / granularity) * granularity;
}

// Removes a node from a null-terminated doubly linked list (mpNext, mpPrev) headed by head.
template <typename Node>
inline void UnlinkFromList(Node* pNode, Node*& pHead)
{
    if (pNode->mpPrev)
        pNode->mpPrev->mpNext = pNode->mpNext;
    else
        pHead = pNode->mpNext;
    if (pNode->mpNext)
        pNode->mpNext->mpPrev = pNode->mpPrev;
}

inline bool IsSmallSize(size_t nb) { return nb < kSmallRequestLimit; }
inline int SmallBinIndex(size_t nb) { return static_cast<int>(nb >> 3); }
inline int LargeBinIndex(size_t nb)
{
    if ((nb >> 6) <= 32) // below 2112
        return 56 + static_cast<int>(nb >> 6);
    if ((nb >> 9) <= 20)
        return 91 + static_cast<int>(nb >> 9);
    if ((nb >> 12) <= 10)
        return 110 + static_cast<int>(nb >> 12);
    if ((nb >> 15) <= 4)
        return 119 + static_cast<int>(nb >> 15);
    if ((nb >> 18) <= 2)
        return 124 + static_cast<int>(nb >> 18);
    return 126;
}
inline int BinIndex(size_t nb) { return IsSmallSize(nb) ? SmallBinIndex(nb) : LargeBinIndex(nb); }
inline int FastBinIndex(size_t nb) { return static_cast<int>(nb >> 3) - 2; }

} // namespace QrMallocLayout
} // namespace Allocator
} // namespace Korv
