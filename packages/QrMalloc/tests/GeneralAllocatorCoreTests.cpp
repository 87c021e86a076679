// Cores and separately mapped blocks of the general heap: handed-in regions, growth in place
// and by new cores, the mapping threshold, trimming, release by core type, Shutdown and
// address validation.

#include "HeapTestSupport.h"

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace HeapTest;

namespace {

// Whether any page of [p, p + size) is still mapped.
bool IsMapped(void* p, size_t size)
{
    const size_t page = static_cast<size_t>(getpagesize());
    std::vector<unsigned char> pages((size + page - 1) / page);
    return mincore(p, size, pages.data()) == 0;
}

struct CoreCallbacks
{
    int frees = 0;
    void* freedCore = nullptr;
    size_t freedSize = 0;
    int extends = 0;
    size_t lastNeeded = 0;
};

size_t RecordFree(GeneralAllocator*, void* core, size_t size, void* context)
{
    CoreCallbacks* const callbacks = static_cast<CoreCallbacks*>(context);
    ++callbacks->frees;
    callbacks->freedCore = core;
    callbacks->freedSize = size;
    return 1;
}

// Grants what is asked, in 64 KiB steps, within the reserved size.
size_t GrantExtension(GeneralAllocator*, void*, size_t current, size_t needed, size_t reserved,
                      void* context)
{
    CoreCallbacks* const callbacks = static_cast<CoreCallbacks*>(context);
    ++callbacks->extends;
    callbacks->lastNeeded = needed;
    const size_t step = 64 << 10;
    const size_t grant = (needed + step - 1) / step * step;
    return grant <= reserved - current ? grant : 0;
}

} // namespace

TEST(GeneralAllocatorCore, AddCoreExRefusesRegionsWithoutRoomForAChunk)
{
    struct Case
    {
        size_t size;
        int expected;
    };
    // 96 bytes of header and 32 of fence leave nothing below 160 bytes for a 32-byte chunk.
    const Case cases[] = {{100, 0}, {127, 0}, {128, 0}, {159, 0}, {160, 1}, {4096, 1}};
    for (const Case& c : cases)
    {
        GeneralAllocator heap;
        alignas(16) static char region[4096];
        const GeneralAllocator::Statistics before = StatisticsOf(heap);
        EXPECT_EQ(heap.AddCoreEx(region, c.size, GeneralAllocator::kCoreTypeUser, c.size, false,
                                 false, nullptr, nullptr, nullptr, nullptr),
                  c.expected)
            << "size " << c.size;
        const GeneralAllocator::Statistics after = StatisticsOf(heap);
        EXPECT_EQ(after.mnCoreCount, before.mnCoreCount + c.expected);
        EXPECT_TRUE(heap.ValidateHeap());
    }
    GeneralAllocator heap;
    EXPECT_EQ(heap.AddCoreEx(nullptr, 0, GeneralAllocator::kCoreTypeUser, 0, false, false, nullptr,
                             nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 0u);
}

TEST(GeneralAllocatorCore, LargeRequestsTheCoreCannotServeGetMappingsOfTheirOwn)
{
    alignas(4096) static char region[64 << 10];
    GeneralAllocator heap(region, sizeof(region));

    // Chunk size 0x20000 or more: a mapping, gone again the moment it is freed.
    char* const big = static_cast<char*>(heap.Malloc(0x20000));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 1u);
    EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 1u);
    EXPECT_EQ(heap.ValidateAddress(big, 1), big);
    EXPECT_EQ(heap.ValidateAddress(big + 0x1000, -1), big + 0x1000);
    EXPECT_EQ(heap.ValidateAddress(big + 0x1000, 0), big);
    std::memset(big, 0x5A, 0x20000);
    heap.Free(big);
    EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 0u);
    EXPECT_EQ(StatisticsOf(heap).mnMappedBytes, 0u);
    EXPECT_FALSE(IsMapped(big - 16, 0x20000));

    // No mapping once the maximum number of mapped blocks is reached: the heap grows.
    heap.SetOption(GeneralAllocator::kOptionMMapMaxCount, 0);
    void* const capped = heap.Malloc(0x40000);
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 0u);
    EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 2u);
    heap.Free(capped);

    // Flag 0x8 maps even a small block, whatever the count.
    void* const forced = heap.Malloc(10, GeneralAllocator::kAllocationFlagMMap);
    EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 1u);
    EXPECT_EQ(heap.ValidateAddress(forced, 1), forced);
    heap.Free(forced);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorCore, RequestsBelowTheMappingThresholdGrowTheHeapByACore)
{
    alignas(4096) static char region[64 << 10];
    GeneralAllocator heap(region, sizeof(region));
    void* const medium = heap.Malloc(0x20000 - 64); // chunk size just below 0x20000
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 0u);
    EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 2u);
    heap.Free(medium);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorCore, ALargeRequestTheTopChunkHoldsGetsNoMapping)
{
    GeneralAllocator heap;
    heap.Free(heap.Malloc(8)); // the first core: 16 MiB
    void* const big = heap.Malloc(0x40000);
    EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 0u);
    EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 1u);
    heap.Free(big);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorCore, WhollyFreeCoresGoBackToTheSystem)
{
    struct Case
    {
        size_t trimThreshold;
        size_t coresAfterFree;
    };
    const Case cases[] = {{0x10000, 1}, {size_t(1) << 30, 2}};
    for (const Case& c : cases)
    {
        GeneralAllocator heap;
        heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 256 << 10);
        heap.SetOption(GeneralAllocator::kOptionTrimThreshold, static_cast<long long>(c.trimThreshold));
        void* const first = heap.Malloc(120 << 10);
        void* const next = heap.Malloc(120 << 10);
        ASSERT_EQ(StatisticsOf(heap).mnCoreCount, 1u);
        void* const second = heap.Malloc(120 << 10); // does not fit the first core
        ASSERT_EQ(StatisticsOf(heap).mnCoreCount, 2u);
        EXPECT_EQ(StatisticsOf(heap).mnMappedCount, 0u);
        EXPECT_TRUE(StatisticsOf(heap).mbMultiCore);
        heap.Free(second);
        EXPECT_EQ(StatisticsOf(heap).mnCoreCount, c.coresAfterFree) << c.trimThreshold;
        EXPECT_TRUE(heap.ValidateHeap());
        if (c.coresAfterFree == 1)
        {
            // The released core's range is no longer the heap's: the ownership test must not
            // even look at the memory, which is gone.
            EXPECT_FALSE(heap.FreeIfOwned(second));
            EXPECT_EQ(heap.ValidateAddress(second, -1), nullptr);
        }
        // The first core is never trimmed: the heap keeps at least the core it started with.
        heap.Free(first);
        heap.Free(next);
        EXPECT_EQ(StatisticsOf(heap).mnCoreCount, c.coresAfterFree);
        ExpectAllFree(heap);
        // With the top chunk's core released a new top was chosen in the remaining core.
        EXPECT_GT(StatisticsOf(heap).mnTopSize, 0u);
        void* const again = heap.Malloc(100 << 10);
        EXPECT_NE(again, nullptr);
        heap.Free(again);
    }
}

TEST(GeneralAllocatorCore, HandedInCoreGrowsInPlaceThroughItsExtendFunction)
{
    const size_t reserved = 1 << 20;
    char* const region = static_cast<char*>(std::aligned_alloc(4096, reserved));
    CoreCallbacks callbacks;
    {
        GeneralAllocator heap;
        // The constructor's core has no room to grow (reserved = size); this one reserves 1 MiB.
        ASSERT_EQ(heap.AddCoreEx(region, 64 << 10, GeneralAllocator::kCoreTypeUser, reserved, false,
                                 false, RecordFree, &callbacks, GrantExtension, &callbacks),
                  1);
        heap.SetOption(GeneralAllocator::kOptionMMapThreshold, 1 << 30);
        std::vector<char*> blocks;
        for (int i = 0; i < 6; ++i)
        {
            char* const p = static_cast<char*>(heap.Malloc(100 << 10));
            ASSERT_NE(p, nullptr);
            EXPECT_GE(p, region);
            EXPECT_LE(p + (100 << 10), region + reserved);
            std::memset(p, i, 100 << 10);
            blocks.push_back(p);
        }
        EXPECT_GT(callbacks.extends, 0);
        EXPECT_GE(callbacks.lastNeeded, size_t(100 << 10));
        const GeneralAllocator::Statistics s = StatisticsOf(heap);
        EXPECT_EQ(s.mnCoreCount, 1u) << "grown in place, no second core";
        EXPECT_GT(s.mnCoreBytes, size_t(600 << 10));
        EXPECT_TRUE(heap.ValidateHeap());
        for (char* p : blocks)
            heap.Free(p);
        ExpectAllFree(heap);
    }
    // Handed in with should-free false: its free function is not called, even at Shutdown.
    EXPECT_EQ(callbacks.frees, 0);
    std::free(region);
}

TEST(GeneralAllocatorCore, ShutdownReleasesCoresByTheirType)
{
    // A core handed in with a free function and should-free set goes to that function.
    {
        alignas(4096) static char region[64 << 10];
        CoreCallbacks callbacks;
        {
            GeneralAllocator heap(region, sizeof(region), true, true, RecordFree, &callbacks);
            heap.Free(heap.Malloc(100));
        }
        EXPECT_EQ(callbacks.frees, 1);
        EXPECT_EQ(callbacks.freedCore, region);
        EXPECT_EQ(callbacks.freedSize, sizeof(region));
    }
    // Cores from malloc, new[] and mmap are released with free, delete[] and munmap.
    {
        GeneralAllocator heap;
        void* const fromMalloc = std::malloc(64 << 10);
        char* const fromNew = new char[64 << 10];
        void* const fromMMap =
            mmap(nullptr, 64 << 10, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_EQ(heap.AddCoreEx(fromMalloc, 64 << 10, GeneralAllocator::kCoreTypeMalloc, 64 << 10,
                                 true, false, nullptr, nullptr, nullptr, nullptr),
                  1);
        ASSERT_EQ(heap.AddCoreEx(fromNew, 64 << 10, GeneralAllocator::kCoreTypeNew, 64 << 10, true,
                                 false, nullptr, nullptr, nullptr, nullptr),
                  1);
        ASSERT_EQ(heap.AddCoreEx(fromMMap, 64 << 10, GeneralAllocator::kCoreTypeMMap, 64 << 10,
                                 true, false, nullptr, nullptr, nullptr, nullptr),
                  1);
        EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 3u);
        EXPECT_FALSE(StatisticsOf(heap).mbMultiCore) << "handed-in cores keep the two sides";
        EXPECT_EQ(heap.Shutdown(), 1);
        EXPECT_EQ(StatisticsOf(heap).mnCoreCount, 0u);
        EXPECT_FALSE(IsMapped(fromMMap, 64 << 10));
    }
}

TEST(GeneralAllocatorCore, ShutdownLeavesAnUnownedCoreIntactAndTheHeapCanStartAgain)
{
    alignas(4096) static char region[64 << 10];
    GeneralAllocator heap(region, sizeof(region));
    char* const p = static_cast<char*>(heap.Malloc(1000));
    char* const mapped = static_cast<char*>(heap.Malloc(1 << 20));
    ASSERT_GE(p, region);
    ASSERT_LT(p, region + sizeof(region));
    Fill(p, 1000, 9);
    EXPECT_EQ(heap.Shutdown(), 1);
    EXPECT_EQ(FirstMismatch(p, 1000, 9), 1000u);
    EXPECT_FALSE(IsMapped(mapped - 16, 1 << 20)) << "mapped blocks are released";
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionThreadSafety), 0) << "the lock is gone";
    EXPECT_EQ(heap.ValidateAddress(p, -1), nullptr);

    // Used again, it sets itself up afresh, with its lock, and grows by a core of its own.
    char* const q = static_cast<char*>(heap.Malloc(1000));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q < region || q >= region + sizeof(region));
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionThreadSafety), 1);
    heap.Free(q);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorCore, ValidateAddressTellsBlocksFromEverythingElse)
{
    alignas(4096) static char region[64 << 10];
    GeneralAllocator heap(region, sizeof(region));
    char* const used = static_cast<char*>(heap.Malloc(200));
    char* const fast = static_cast<char*>(heap.Malloc(40));
    char* const freed = static_cast<char*>(heap.Malloc(300));
    char* const guard = static_cast<char*>(heap.Malloc(8));
    heap.Free(fast);
    heap.Free(freed);
    int local = 0;
    char* const foreign = static_cast<char*>(std::malloc(64));

    struct Case
    {
        const char* what;
        const void* p;
        int level;
        const void* expected;
    };
    const Case cases[] = {
        {"block", used, 1, used},
        {"block, any level", used, 0, used},
        {"inside a block", used + 100, 0, used},
        {"inside a block, level 1", used + 100, 1, nullptr},
        {"inside a block, level -1", used + 100, -1, used + 100},
        {"core header", region + 8, -1, region + 8},
        {"core header, level 0", region + 8, 0, nullptr},
        {"free chunk, level -1", freed, -1, freed},
        {"freed block", freed, 1, nullptr},
        {"freed block, level 0", freed + 10, 0, nullptr},
        {"block in a fast bin", fast, 1, nullptr},
        {"block in a fast bin, level -1", fast, -1, fast},
        {"top chunk", guard + 64, 0, nullptr},
        {"end fence", region + sizeof(region) - 16, 1, nullptr},
        {"stack", &local, -1, nullptr},
        {"C library heap", foreign, -1, nullptr},
        {"past the core", region + sizeof(region), -1, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heap.ValidateAddress(c.p, c.level), c.expected) << c.what;
    std::free(foreign);
    heap.Free(used);
    heap.Free(guard);
    ExpectAllFree(heap);
}

// What the global delete relies on: the heap's own blocks, mapped or not, are freed; a pointer
// from elsewhere is refused and left alone.
TEST(GeneralAllocatorCore, FreeIfOwnedFreesOnlyTheHeapsOwnBlocks)
{
    alignas(4096) static char region[64 << 10];
    GeneralAllocator heap(region, sizeof(region));
    void* const small = heap.Malloc(200);
    void* const mapped = heap.Malloc(100, GeneralAllocator::kAllocationFlagMMap);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(mapped, nullptr);
    int local = 0;
    char* const foreign = static_cast<char*>(std::malloc(64));
    std::strcpy(foreign, "kept");

    const uint64_t before = StatisticsOf(heap).mnOperationCount;
    struct Case
    {
        const char* what;
        void* p;
        bool owned;
    };
    const Case cases[] = {
        {"block of a core", small, true},
        {"mapped block", mapped, true},
        {"C library heap", foreign, false},
        {"stack", &local, false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heap.FreeIfOwned(c.p), c.owned) << c.what;
    EXPECT_EQ(StatisticsOf(heap).mnOperationCount, before + 2) << "only the frees are counted";
    EXPECT_STREQ(foreign, "kept");
    std::free(foreign);
    ExpectAllFree(heap);
}
