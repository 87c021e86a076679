// Allocation paths of the general heap: minimum blocks, fast bins, the high and low sides,
// the second pass, the top-first flag, aligned allocation, reallocation and requests that
// cannot be served.

#include "HeapTestSupport.h"

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace HeapTest;

namespace {

// A 16-aligned region handed to a heap as its only core, released with the test.
struct Region
{
    explicit Region(size_t size)
        : size(size)
        , p(static_cast<char*>(std::aligned_alloc(4096, size)))
    {
    }
    ~Region() { std::free(p); }
    size_t size;
    char* p;
};

// The heap's single core starts with a 96-byte header and ends with a 32-byte fence.
constexpr size_t kCoreOverhead = 128;

} // namespace

TEST(GeneralAllocatorAllocation, ZeroSizeGivesDistinctMinimumBlocks)
{
    GeneralAllocator heap;
    void* const p = heap.Malloc(0, 0);
    void* const q = heap.Malloc(0, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(p, q);
    EXPECT_TRUE(IsAlignedAsPromised(p, 16, 0));
    EXPECT_TRUE(IsAlignedAsPromised(q, 16, 0));
    const GeneralAllocator::Statistics s = StatisticsOf(heap);
    EXPECT_EQ(s.mnUsedChunkCount, 2u);
    EXPECT_EQ(s.mnUsedBytes, 64u) << "each is a 32-byte chunk";
    heap.Free(p);
    heap.Free(q);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, FastBinsTakeChunksUpToTheLimit)
{
    struct Case
    {
        size_t size;
        bool fast; // chunk size within the default limit of 80
    };
    const Case cases[] = {{1, true}, {24, true}, {25, true}, {56, true}, {72, true}, {73, false},
                          {200, false}};
    for (const Case& c : cases)
    {
        GeneralAllocator heap;
        void* const p = heap.Malloc(c.size);
        void* const guard = heap.Malloc(8); // keeps p from merging into the top chunk
        heap.Free(p);
        const GeneralAllocator::Statistics s = StatisticsOf(heap);
        EXPECT_EQ(s.mnFastChunkCount, c.fast ? 1u : 0u) << "size " << c.size;
        EXPECT_EQ(s.mnFreeChunkCount, c.fast ? 0u : 1u) << "size " << c.size;
        EXPECT_EQ(heap.ValidateAddress(p, 1), nullptr) << "a freed block is no block";
        EXPECT_EQ(heap.Malloc(c.size), p) << "the same size comes back at once, size " << c.size;
        heap.Free(p);
        heap.Free(guard);
        ExpectAllFree(heap);
    }
}

TEST(GeneralAllocatorAllocation, HighRequestsComeFromTheEndLowFromTheStart)
{
    Region region(1 << 20);
    GeneralAllocator heap(region.p, region.size);
    char* const high = static_cast<char*>(heap.Malloc(100, GeneralAllocator::kAllocationFlagHigh));
    char* const low = static_cast<char*>(heap.Malloc(100, 0));
    // Chunks of 112 bytes: the high one ends at the fence, the low one starts after the header.
    EXPECT_EQ(high, region.p + region.size - 32 - 112 + 16);
    EXPECT_EQ(low, region.p + 96 + 16);
    // High blocks are never taken by the fast bins: freed, it goes back into the top chunk.
    heap.Free(high);
    EXPECT_EQ(StatisticsOf(heap).mnFastChunkCount, 0u);
    heap.Free(low);
    ExpectAllFree(heap);
    EXPECT_EQ(StatisticsOf(heap).mnTopSize, region.size - kCoreOverhead);
}

TEST(GeneralAllocatorAllocation, SecondPassServesTheOtherSideBeforeGrowing)
{
    Region region(64 << 10);
    GeneralAllocator heap(region.p, region.size);
    heap.SetOption(GeneralAllocator::kOptionSystemAllocation, 0); // no growth, no mappings

    void* const a = heap.Malloc(2000, GeneralAllocator::kAllocationFlagHigh);
    void* const b = heap.Malloc(100, GeneralAllocator::kAllocationFlagHigh);
    // Nearly all the rest goes to one low block, leaving a small top chunk between them.
    const size_t topSize = StatisticsOf(heap).mnTopSize;
    void* const filler = heap.Malloc(topSize - 600 - 8, 0);
    ASSERT_NE(filler, nullptr);
    ASSERT_LT(StatisticsOf(heap).mnTopSize, 1000u);
    heap.Free(a); // a high-side free chunk

    // A low request that neither the low side nor the top chunk can serve.
    void* const c = heap.Malloc(1500, 0);
    EXPECT_EQ(c, a);
    EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 1u);
    EXPECT_EQ(heap.Malloc(1500, 0), nullptr) << "with both sides exhausted and no growth: null";

    heap.Free(c);
    heap.Free(b);
    heap.Free(filler);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, FreeingEveryBlockMergesTheCoreBackIntoTheTopChunk)
{
    Region region(1 << 20);
    GeneralAllocator heap(region.p, region.size);
    std::vector<void*> blocks;
    for (size_t i = 0; i < 300; ++i)
        blocks.push_back(heap.Malloc(16 + (i * 37) % 3000, i % 3 == 0 ? 1 : 0));
    for (size_t i = 0; i < blocks.size(); i += 2) // every other block first
        heap.Free(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2)
        heap.Free(blocks[i]);
    ExpectAllFree(heap);
    const GeneralAllocator::Statistics s = StatisticsOf(heap);
    EXPECT_EQ(s.mnFreeChunkCount, 0u);
    EXPECT_EQ(s.mnTopSize, region.size - kCoreOverhead);
}

TEST(GeneralAllocatorAllocation, TopFirstFlagPassesOverABinnedFit)
{
    GeneralAllocator heap;
    void* const p = heap.Malloc(200);
    void* const guard = heap.Malloc(8);
    heap.Free(p);
    void* const fromTop = heap.Malloc(200, GeneralAllocator::kAllocationFlagTopFirst);
    EXPECT_NE(fromTop, p);
    EXPECT_EQ(heap.Malloc(200), p) << "without the flag the freed chunk fits exactly";
    heap.Free(p);
    heap.Free(fromTop);
    heap.Free(guard);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, AlignedBlocksMeetTheRoundedAlignmentAndOffset)
{
    struct Case
    {
        size_t size, alignment, offset;
        int flags;
    };
    const int kSearch =
        GeneralAllocator::kAllocationFlagBestFit | GeneralAllocator::kAllocationFlagBestFitSearch;
    const Case cases[] = {
        {100, 64, 0, 0},       {100, 64, 8, 0},    {100, 48, 0, 0},       {1, 8, 0, 0},
        {40, 16, 16, 0},       {5000, 4096, 0, 0}, {300, 256, 24, 1},     {300, 256, 0, kSearch},
        {300, 1024, 40, kSearch | 1}, {64, 32, 0, GeneralAllocator::kAllocationFlagForceAligned},
        {300 << 10, 1 << 16, 0, 0}, {100, 128, 0, GeneralAllocator::kAllocationFlagMMap},
        {0, 1 << 20, 0, 0},
    };
    GeneralAllocator heap;
    std::vector<Block> blocks;
    uint32_t id = 1;
    for (const Case& c : cases)
    {
        char* const p = static_cast<char*>(heap.MallocAligned(c.size, c.alignment, c.offset, c.flags));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAlignedAsPromised(p, c.alignment, c.offset))
            << p << " size " << c.size << " alignment " << c.alignment << " offset " << c.offset;
        EXPECT_EQ(heap.ValidateAddress(p, 1), p);
        Fill(p, c.size, id);
        blocks.push_back(Block{p, c.size, id++});
    }
    // The 64-with-offset-8 case in figures: the offset rounds up to 16.
    EXPECT_EQ((reinterpret_cast<uintptr_t>(blocks[1].p) + 16) % 64, 0u);
    for (const Block& b : blocks)
    {
        EXPECT_EQ(FirstMismatch(b.p, b.size, b.id), b.size);
        heap.Free(b.p);
    }
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, AlignedSearchUsesABinnedChunkOrTheTopsEnd)
{
    const int kSearch =
        GeneralAllocator::kAllocationFlagBestFit | GeneralAllocator::kAllocationFlagBestFitSearch;
    GeneralAllocator heap;
    char* const hole = static_cast<char*>(heap.Malloc(5000));
    void* const guard = heap.Malloc(8);
    heap.Free(hole);

    // A low request finds the freed chunk below the top.
    char* const low = static_cast<char*>(heap.MallocAligned(1000, 256, 0, kSearch));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(low) % 256, 0u);
    EXPECT_GE(low, hole);
    EXPECT_LE(low + 1000, hole + 5000);

    // A high request with no free chunk above the top is cut from the top chunk's end.
    char* const top = static_cast<char*>(heap.Malloc(8));
    char* const high = static_cast<char*>(heap.MallocAligned(1000, 256, 0, kSearch | 1));
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(high) % 256, 0u);
    EXPECT_GT(high, top + (8 << 20)) << "from the far end of a 16 MiB core";

    heap.Free(low);
    heap.Free(high);
    heap.Free(top);
    heap.Free(guard);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, ReallocationResizesInPlaceWhenItCanAndKeepsContents)
{
    GeneralAllocator heap;

    // Null allocates.
    char* const fresh = static_cast<char*>(heap.Realloc(nullptr, 100));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(heap.ValidateAddress(fresh, 1), fresh);

    // Growing a block that borders the top chunk takes from the top.
    Fill(fresh, 100, 1);
    EXPECT_EQ(heap.Realloc(fresh, 5000), fresh);
    EXPECT_EQ(FirstMismatch(fresh, 100, 1), 100u);

    // Shrinking keeps the address and frees the tail.
    void* const guard = heap.Malloc(8);
    EXPECT_EQ(heap.Realloc(fresh, 100), fresh);
    EXPECT_EQ(FirstMismatch(fresh, 100, 1), 100u);
    EXPECT_EQ(StatisticsOf(heap).mnFreeChunkCount, 1u);

    // Growing into the free neighbour just made.
    EXPECT_EQ(heap.Realloc(fresh, 3000), fresh);
    EXPECT_EQ(FirstMismatch(fresh, 100, 1), 100u);

    // A block whose neighbour is in use moves, with its contents.
    char* const boxed = static_cast<char*>(heap.Malloc(100));
    void* const neighbour = heap.Malloc(100);
    Fill(boxed, 100, 2);
    char* const moved = static_cast<char*>(heap.Realloc(boxed, 20000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, boxed);
    EXPECT_EQ(FirstMismatch(moved, 100, 2), 100u);
    EXPECT_EQ(heap.ValidateAddress(boxed, 1), nullptr);

    // A mapped block stays while the request fits before its footer.
    char* const mapped = static_cast<char*>(heap.Malloc(100, GeneralAllocator::kAllocationFlagMMap));
    Fill(mapped, 100, 3);
    EXPECT_EQ(heap.Realloc(mapped, 4096 - 32 - 16), mapped);
    char* const remapped = static_cast<char*>(heap.Realloc(mapped, 4096 - 32 - 15));
    EXPECT_NE(remapped, mapped);
    EXPECT_EQ(FirstMismatch(remapped, 100, 3), 100u);

    heap.Free(fresh);
    heap.Free(guard);
    heap.Free(moved);
    heap.Free(neighbour);
    heap.Free(remapped);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, RequestsThatCannotBeServedFailCleanly)
{
    GeneralAllocator heap;
    char* const kept = static_cast<char*>(heap.Malloc(1000));
    Fill(kept, 1000, 7);
    const GeneralAllocator::Statistics before = StatisticsOf(heap);

    EXPECT_EQ(heap.Malloc(GeneralAllocator::kMaxRequest + 1), nullptr);
    EXPECT_EQ(heap.Malloc(SIZE_MAX), nullptr);
    EXPECT_EQ(heap.Malloc(GeneralAllocator::kMaxRequest), nullptr);
    EXPECT_EQ(heap.Malloc(size_t(1) << 60), nullptr);
    EXPECT_EQ(heap.Malloc(size_t(1) << 60, GeneralAllocator::kAllocationFlagMMap), nullptr);
    EXPECT_EQ(heap.MallocAligned(size_t(1) << 60, 64), nullptr);
    EXPECT_EQ(heap.MallocAligned(100, size_t(1) << 63), nullptr);
    EXPECT_EQ(heap.MallocAligned(100, SIZE_MAX), nullptr);
    EXPECT_EQ(heap.MallocAligned(100, 64, SIZE_MAX), nullptr);
    EXPECT_EQ(heap.MallocAligned(SIZE_MAX, 64, 8), nullptr);
    EXPECT_EQ(heap.Realloc(kept, SIZE_MAX), nullptr);
    EXPECT_EQ(heap.Realloc(kept, size_t(1) << 60), nullptr);

    EXPECT_EQ(FirstMismatch(kept, 1000, 7), 1000u) << "a failed reallocation keeps the block";
    const GeneralAllocator::Statistics after = StatisticsOf(heap);
    EXPECT_EQ(after.mnCoreCount, before.mnCoreCount);
    EXPECT_EQ(after.mnUsedChunkCount, before.mnUsedChunkCount);
    EXPECT_EQ(after.mnMappedCount, 0u);
    heap.Free(kept);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorAllocation, AsInterfaceAnswersOnlyTheHeapsOwnId)
{
    GeneralAllocator heap;
    const int ids[] = {0, 1, -1, GeneralAllocator::kInterfaceId + 1, 0x34AB224A};
    EXPECT_EQ(heap.AsInterface(0x34AB224B), &heap);
    for (int id : ids)
        EXPECT_EQ(heap.AsInterface(id), nullptr) << id;
}
