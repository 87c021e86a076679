// The general heap's option table: value rules, ignored ids, the lock switch and the options
// that Init resets.

#include "HeapTestSupport.h"

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace HeapTest;

namespace {

// Reads ids 1 to 19 in order, so id n is at index n - 1 and two snapshots compare with one ==. Ids
// that name no option, such as 2, are read as well, so a change in what they report also shows.
std::vector<long long> AllOptions(const GeneralAllocator& heap)
{
    std::vector<long long> values;
    for (int option = 1; option <= 19; ++option)
        values.push_back(heap.GetOption(option));
    return values;
}

} // namespace

TEST(GeneralAllocatorOption, ValuesFollowTheirRules)
{
    // Asked at run time, since limits are rounded up to whole pages: an increment of page + 1
    // gives 2 * page on systems of any page size.
    const long long page = getpagesize();
    struct Case
    {
        int option;
        long long value;
        long long expected;
    };
    // Zero restores the default for the increment, the second limit and the granularity, but is
    // kept as 0 for the fast-bin limit. That limit is held as a chunk size: 72 + 8 bytes is 80 and
    // stays, 80 + 8 is 88 and rounds up to 96. Results below 32 are raised to 32 and those above
    // 96 are cut to 96.
    const Case cases[] = {
        {GeneralAllocator::kOptionCoreIncrement, 0, 0x1000000},
        {GeneralAllocator::kOptionCoreIncrement, 1, page},
        {GeneralAllocator::kOptionCoreIncrement, page + 1, 2 * page},
        {GeneralAllocator::kOptionCoreIncrement, 0x100000, 0x100000},
        {GeneralAllocator::kOptionCoreIncrement, -1, 0x3FFFFFFFFFFE0000},
        {GeneralAllocator::kOptionSecondSizeLimit, 0, 0x400000},
        {GeneralAllocator::kOptionSecondSizeLimit, 1, page},
        {GeneralAllocator::kOptionSecondSizeLimit, 0x4000000, 0x1000000}, // at most the increment
        {GeneralAllocator::kOptionFastBinLimit, 0, 0},
        {GeneralAllocator::kOptionFastBinLimit, 200, 96},
        {GeneralAllocator::kOptionFastBinLimit, 80, 96}, // the chunk size of an 80-byte request
        {GeneralAllocator::kOptionFastBinLimit, 72, 80},
        {GeneralAllocator::kOptionFastBinLimit, 8, 32},
        {GeneralAllocator::kOptionFastBinLimit, -5, 32},
        {GeneralAllocator::kOptionTrimThreshold, 12345, 12345},
        {GeneralAllocator::kOptionTrimAmount, 777, 777},
        {GeneralAllocator::kOptionMMapThreshold, 0x80000, 0x80000},
        {GeneralAllocator::kOptionMMapMaxCount, 3, 3},
        {GeneralAllocator::kOptionMMapGranularity, 8192, 8192},
        {GeneralAllocator::kOptionMMapGranularity, 100, 112}, // chunk sizes stay multiples of 16
        {GeneralAllocator::kOptionMMapGranularity, 0, 4096},
        {GeneralAllocator::kOptionSystemAllocation, 5, 1},
        {GeneralAllocator::kOptionUnsortedFrees, 0, 0},
        {GeneralAllocator::kOptionExecutableMappings, 2, 1},
        {GeneralAllocator::kOptionOutOfMemoryRetryLimit, 9, 9},
    };
    for (const Case& c : cases)
    {
        // A new heap for each row keeps rows independent; the cap of 0x1000000 on the second limit
        // holds only while the increment is still the default.
        GeneralAllocator heap;
        heap.SetOption(c.option, c.value);
        EXPECT_EQ(heap.GetOption(c.option), c.expected)
            << "option " << c.option << " value " << c.value;
    }

    // The second limit follows a smaller core increment set before it.
    GeneralAllocator heap;
    // The order matters: against the default increment of 0x1000000 a limit of 0x100000 would
    // stand, but with 0x10000 already set it is cut to that.
    heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 0x10000);
    heap.SetOption(GeneralAllocator::kOptionSecondSizeLimit, 0x100000);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionSecondSizeLimit), 0x10000);
}

TEST(GeneralAllocatorOption, UnknownIdsChangeNothing)
{
    GeneralAllocator heap;
    const std::vector<long long> before = AllOptions(heap);
    // The ids lie below the table, in a gap inside it and beyond its end.
    for (int option : {0, 2, 20, 1000, -1})
    {
        // The result is 1 even for an unknown id, so a caller can't detect one from it.
        EXPECT_EQ(heap.SetOption(option, 1), 1);
        EXPECT_EQ(AllOptions(heap), before) << "option " << option;
    }
}

TEST(GeneralAllocatorOption, FastBinLimitZeroDisablesFastBinsAndConsolidatesThem)
{
    GeneralAllocator heap;
    void* const small = heap.Malloc(16);
    // Stands between the small block and the top chunk. Without it the freed block would merge
    // into the top on consolidation and not be counted as a free chunk.
    void* const guard = heap.Malloc(8);
    heap.Free(small);
    GeneralAllocator::Statistics s;
    heap.GetStatistics(s);
    // A 16-byte request needs 24 bytes with its overhead, rounded up to a 32-byte chunk, which is
    // within the default limit of 80.
    EXPECT_EQ(s.mnFastChunkCount, 1u);

    heap.SetOption(GeneralAllocator::kOptionFastBinLimit, 0);
    heap.GetStatistics(s);
    EXPECT_EQ(s.mnFastChunkCount, 0u) << "changing the limit consolidates first";
    EXPECT_EQ(s.mnFreeChunkCount, 1u);

    void* const again = heap.Malloc(16);
    void* const guard2 = heap.Malloc(8);
    heap.Free(again);
    heap.GetStatistics(s);
    EXPECT_EQ(s.mnFastChunkCount, 0u);
    heap.Free(guard);
    heap.Free(guard2);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorOption, ThreadSafetyRemovesAndRecreatesTheLock)
{
    GeneralAllocator heap;
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionThreadSafety), 1) << "on by default";
    heap.SetOption(GeneralAllocator::kOptionThreadSafety, 0);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionThreadSafety), 0);
    // Allocated without a lock and freed under the new one: the switch must leave existing blocks
    // as they are.
    void* const p = heap.Malloc(100);
    EXPECT_EQ(heap.ValidateAddress(p, 1), p);
    heap.SetOption(GeneralAllocator::kOptionThreadSafety, 1);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionThreadSafety), 1);
    heap.Free(p);
    ExpectAllFree(heap);
}

TEST(GeneralAllocatorOption, InitAfterShutdownResetsTheTuningOptionsOnly)
{
    GeneralAllocator heap;
    // Each value set here differs from its default, so the checks after Init can tell a reset
    // option from a kept one.
    heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 0x100000);
    heap.SetOption(GeneralAllocator::kOptionFastBinLimit, 0);
    heap.SetOption(GeneralAllocator::kOptionTrimThreshold, 1);
    heap.SetOption(GeneralAllocator::kOptionMMapThreshold, 1);
    heap.SetOption(GeneralAllocator::kOptionMMapMaxCount, 1);
    heap.SetOption(GeneralAllocator::kOptionSwitch16, 0);
    heap.Shutdown();
    EXPECT_EQ(heap.Init(GeneralAllocator::Parameters()), 1);

    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionFastBinLimit), 80);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionTrimThreshold), 0x40000);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionMMapThreshold), 0x20000);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionMMapMaxCount), 0x10000);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionSwitch16), 1);
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionCoreIncrement), 0x100000) << "kept";
    // Shutdown removed the lock; Init with default parameters creates it again.
    EXPECT_EQ(heap.GetOption(GeneralAllocator::kOptionThreadSafety), 1);
}
