// Long random sequences of allocations, frees, reallocations and aligned allocations of mixed
// sizes and flags against a model of the live blocks: blocks never overlap, keep their
// contents and alignment, the heap's own validation agrees at every check, and freeing
// everything leaves every core one free chunk.

#include "HeapTestSupport.h"

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace HeapTest;

namespace {

// One parameterized run: a seed, the limits of its operation mix and the options its heap starts
// with.
struct RandomConfig
{
    // Also the suffix of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    uint64_t seed;
    int operations;
    // Checked before an operation, not after, so one request may overshoot it by just under 1 MiB.
    // From then on only frees happen until the total is below it again.
    size_t liveByteCap;     // allocations pause above it
    // With 6 MiB live at most, plus that overshoot, the default 16 MiB core has ample room for
    // fragmentation.
    bool expectSingleCore;  // the heap never needs a second core
    // Called on the new heap before its first allocation. The end of the test also compares this
    // pointer to recognise one configuration.
    void (*setUp)(GeneralAllocator& heap);
};

// Test output names the configuration, not the bytes of the record.
void PrintTo(const RandomConfig& config, std::ostream* os)
{
    *os << config.name;
}

// A global because the core is registered with a null context, leaving the callback nowhere else
// to count. Each run sets it back to 0.
size_t gHandedInFrees = 0;

size_t FreeHandedInCore(GeneralAllocator*, void* core, size_t, void*)
{
    // The core address is the one aligned_alloc returned, so it can go straight to free.
    ++gHandedInFrees;
    std::free(core);
    return 1;
}

// The order matters: the end of the test refers to the handed-in core's entry as index 3.
const RandomConfig kConfigs[] = {
    {"DefaultSingleCore", 0x5eed0001, 150000, 6u << 20, true, [](GeneralAllocator&) {}},
    {"SmallCoresWithTrimming", 0x5eed0002, 100000, 24u << 20, false,
     [](GeneralAllocator& heap) {
         // Small cores and a low trim threshold make the heap take and release cores throughout
         // the run, not just at the end.
         heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 256 << 10);
         heap.SetOption(GeneralAllocator::kOptionTrimThreshold, 0x10000);
     }},
    {"NoFastBinsSortedFrees", 0x5eed0003, 100000, 6u << 20, true,
     [](GeneralAllocator& heap) {
         heap.SetOption(GeneralAllocator::kOptionFastBinLimit, 0);
         heap.SetOption(GeneralAllocator::kOptionUnsortedFrees, 0);
     }},
    {"HandedInCoreThenGrowth", 0x5eed0004, 100000, 12u << 20, false,
     [](GeneralAllocator& heap) {
         // 4 MiB against a live cap of 12 MiB, so the heap has to add cores of its own. The
         // reserved size equals the size and there is no extend function, so this core can't grow
         // in place. Should-free is true, which passes the region's release to the heap.
         void* region = std::aligned_alloc(4096, 4 << 20);
         ASSERT_EQ(heap.AddCoreEx(region, 4 << 20, GeneralAllocator::kCoreTypeUser, 4 << 20, true,
                                  true, FreeHandedInCore, nullptr, nullptr, nullptr),
                   1);
         heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 1 << 20);
     }},
    {"NoLockLargestFastBinsFineMappings", 0x5eed0005, 100000, 8u << 20, false,
     [](GeneralAllocator& heap) {
         heap.SetOption(GeneralAllocator::kOptionThreadSafety, 0);
         // Cut to 96, the largest limit the option accepts.
         heap.SetOption(GeneralAllocator::kOptionFastBinLimit, 200);
         heap.SetOption(GeneralAllocator::kOptionMMapThreshold, 64 << 10);
         heap.SetOption(GeneralAllocator::kOptionMMapGranularity, 16);
         heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 2 << 20);
     }},
};

class GeneralAllocatorRandom : public ::testing::TestWithParam<RandomConfig>
{
};

// Weighted towards small blocks: 40% are 0 to 96 bytes, 30% up to 1024, 20% up to 17408, 8.5% from
// 16 KiB to just under 128 KiB, and 1.5% from there to just under 1 MiB. Taking the engine's
// output modulo a range gives the same sequence with every standard library, which the standard
// distributions don't promise.
size_t RandomSize(std::mt19937_64& rng)
{
    const unsigned r = rng() % 1000;
    if (r < 400)
        return rng() % 97; // fast-bin and small sizes, 0 included
    if (r < 700)
        return 97 + rng() % 928;
    if (r < 900)
        return 1025 + rng() % (16 << 10);
    if (r < 985)
        return (16 << 10) + rng() % (112 << 10);
    return (128 << 10) + rng() % (896 << 10); // around and above the mapping threshold
}

int RandomPlainFlags(std::mt19937_64& rng)
{
    const unsigned r = rng() % 100;
    if (r < 60)
        return 0;
    if (r < 78)
        return GeneralAllocator::kAllocationFlagHigh;
    if (r < 90)
        return GeneralAllocator::kAllocationFlagTopFirst;
    if (r < 98)
        return GeneralAllocator::kAllocationFlagTopFirst | GeneralAllocator::kAllocationFlagHigh;
    // Only 2 in 100, since this flag gives even a tiny block a mapping of its own.
    return GeneralAllocator::kAllocationFlagMMap;
}

// Picks one of eight combinations with equal chance. The best-fit flag is always paired with its
// search flag.
int RandomAlignedFlags(std::mt19937_64& rng)
{
    static const int kFlags[] = {
        0,
        GeneralAllocator::kAllocationFlagHigh,
        GeneralAllocator::kAllocationFlagBestFit | GeneralAllocator::kAllocationFlagBestFitSearch,
        GeneralAllocator::kAllocationFlagBestFit | GeneralAllocator::kAllocationFlagBestFitSearch |
            GeneralAllocator::kAllocationFlagHigh,
        GeneralAllocator::kAllocationFlagBestFit | GeneralAllocator::kAllocationFlagBestFitSearch |
            GeneralAllocator::kAllocationFlagPreferBins,
        GeneralAllocator::kAllocationFlagBestFit | GeneralAllocator::kAllocationFlagBestFitSearch |
            GeneralAllocator::kAllocationFlagPreferBins | GeneralAllocator::kAllocationFlagHigh,
        GeneralAllocator::kAllocationFlagForceAligned,
        GeneralAllocator::kAllocationFlagMMap,
    };
    return kFlags[rng() % (sizeof(kFlags) / sizeof(kFlags[0]))];
}

// The heap's answers about every live block agree with the model.
void CheckAgreement(GeneralAllocator& heap, const LiveBlocks& live, std::mt19937_64& rng)
{
    const char* failure = nullptr;
    // A failed assertion leaves only this function, so callers must test HasFatalFailure
    // afterwards.
    ASSERT_TRUE(heap.ValidateHeap(&failure)) << failure;

    GeneralAllocator::Statistics s;
    heap.GetStatistics(s);
    // Mapped blocks are counted apart from used chunks, and freed blocks waiting in fast bins must
    // be in neither count, or the sum would exceed the model's.
    ASSERT_EQ(s.mnUsedChunkCount + s.mnMappedCount, live.Count());

    // A sample of 40 limits the cost, as up to 4000 blocks may be live and each one's whole
    // contents are compared.
    for (int k = 0; k < 40 && live.Count(); ++k)
    {
        const Block& b = live[rng() % live.Count()];
        ASSERT_EQ(heap.ValidateAddress(b.p, 1), b.p);
        ASSERT_EQ(heap.ValidateAddress(b.p, -1), b.p);
        // An inner address (the last 8 bytes may lie in the next chunk's first word, which
        // the heap counts as that chunk's).
        ASSERT_EQ(heap.ValidateAddress(b.p + (b.size > 16 ? b.size / 2 : 0), 0), b.p);
        ASSERT_EQ(FirstMismatch(b.p, b.size, b.id), b.size) << "block " << b.id;
    }
}

} // namespace

TEST_P(GeneralAllocatorRandom, MixedOperationsKeepBlocksIntactAndHeapConsistent)
{
    const RandomConfig& config = GetParam();
    gHandedInFrees = 0;
    // HEAP_SEED_OFFSET and HEAP_CHECK_EVERY widen a local search; the defaults are the fixed runs.
    const char* const seedOffset = std::getenv("HEAP_SEED_OFFSET");
    const char* const checkEvery = std::getenv("HEAP_CHECK_EVERY");
    // At least 1, because atoi gives 0 for text that is no number and the interval is used as a
    // divisor.
    const int checkInterval = checkEvery ? std::max(1, std::atoi(checkEvery)) : 2500;
    std::mt19937_64 rng(config.seed + (seedOffset ? std::strtoull(seedOffset, nullptr, 10) : 0));
    LiveBlocks live;
    size_t liveBytes = 0;
    uint32_t nextId = 1;

    {
        // The inner scope destroys the heap before the count of handed-in frees is read.
        GeneralAllocator heap;
        config.setUp(heap);
        // An assertion that fails inside the set-up function returns from that function only, so
        // the test has to stop here itself.
        if (HasFatalFailure())
            return;

        for (int op = 0; op < config.operations; ++op)
        {
            const unsigned r = rng() % 100;
            const bool mayAllocate = liveBytes < config.liveByteCap && live.Count() < 4000;
            // An empty model forces an allocation, since the other branches need a block to pick.
            // While allocation is allowed, 45% of operations are plain allocations, 12% aligned
            // ones, 31% frees and 12% reallocations, so the heap fills up to its cap and then
            // hovers there.
            if (live.Count() == 0 || (mayAllocate && r < 45))
            {
                // Plain allocation.
                const size_t size = RandomSize(rng);
                char* const p = static_cast<char*>(heap.Malloc(size, RandomPlainFlags(rng)));
                ASSERT_NE(p, nullptr) << "size " << size;
                ASSERT_TRUE(IsAlignedAsPromised(p, 16, 0));
                const Block b{p, size, nextId++};
                // Added before it is filled, so an overlap is reported before the new pattern
                // overwrites the other block.
                ASSERT_TRUE(live.Add(b)) << "block overlaps a live block, op " << op;
                Fill(p, size, b.id);
                liveBytes += size;
            }
            else if (mayAllocate && r < 57)
            {
                // Aligned allocation.
                static const size_t kAlignments[] = {8, 16, 32, 64, 128, 256, 1024, 4096, 65536};
                static const size_t kOffsets[] = {0, 0, 0, 8, 16, 24, 40, 100};
                const size_t alignment = kAlignments[rng() % 9];
                const size_t offset = kOffsets[rng() % 8];
                // A quarter of the usual size, at most 262143 bytes.
                const size_t size = RandomSize(rng) / 4;
                char* const p = static_cast<char*>(
                    heap.MallocAligned(size, alignment, offset, RandomAlignedFlags(rng)));
                ASSERT_NE(p, nullptr);
                ASSERT_TRUE(IsAlignedAsPromised(p, alignment, offset))
                    << p << " alignment " << alignment << " offset " << offset;
                const Block b{p, size, nextId++};
                ASSERT_TRUE(live.Add(b)) << "aligned block overlaps a live block, op " << op;
                Fill(p, size, b.id);
                liveBytes += size;
            }
            else if (r < 88 || !mayAllocate)
            {
                // Free, after checking the contents.
                const Block b = live.Remove(rng() % live.Count());
                // Compared before the free, after which the heap may reuse the memory.
                ASSERT_EQ(FirstMismatch(b.p, b.size, b.id), b.size) << "block " << b.id;
                heap.Free(b.p);
                liveBytes -= b.size;
                if (rng() % 16 == 0)
                {
                    // Holds for a block parked in a fast bin as well as for one whose mapping is
                    // gone.
                    ASSERT_EQ(heap.ValidateAddress(b.p, 1), nullptr) << "freed block still valid";
                }
            }
            else
            {
                // Reallocation: the common prefix survives.
                const Block b = live.Remove(rng() % live.Count());
                const size_t size = RandomSize(rng);
                char* const p = static_cast<char*>(heap.Realloc(b.p, size));
                // Size 0 can come up here too and must still yield a block.
                ASSERT_NE(p, nullptr);
                // Going from 300 to 100 bytes checks 100, and so does going from 100 to 300: bytes
                // past the old size have no promised contents.
                const size_t kept = size < b.size ? size : b.size;
                ASSERT_EQ(FirstMismatch(p, kept, b.id), kept) << "reallocation lost contents";
                // A new id gives the block a new pattern, so leftovers of the old one don't pass a
                // later check.
                const Block nb{p, size, nextId++};
                ASSERT_TRUE(live.Add(nb)) << "reallocated block overlaps a live block, op " << op;
                Fill(p, size, nb.id);
                liveBytes += size;
                liveBytes -= b.size;
            }

            // Operation 0 is checked too, when the heap holds its first block.
            if (op % checkInterval == 0)
            {
                CheckAgreement(heap, live, rng);
                if (HasFatalFailure())
                    return;
            }
        }

        CheckAgreement(heap, live, rng);
        if (HasFatalFailure())
            return;
        GeneralAllocator::Statistics before;
        heap.GetStatistics(before);
        if (config.expectSingleCore)
        {
            EXPECT_EQ(before.mnCoreCount, 1u);
        }

        while (live.Count())
        {
            const Block b = live.Remove(live.Count() - 1);
            ASSERT_EQ(FirstMismatch(b.p, b.size, b.id), b.size);
            heap.Free(b.p);
        }
        ExpectAllFree(heap);
        if (config.expectSingleCore)
        {
            // The initial state: one core whose whole space is the top chunk.
            GeneralAllocator::Statistics after;
            heap.GetStatistics(after);
            EXPECT_EQ(after.mnCoreCount, 1u);
            EXPECT_EQ(after.mnFreeChunkCount, 0u);
            // The 128 bytes are the core's 96-byte header and 32-byte end fence; a 16 MiB core
            // leaves a top of 16777088.
            EXPECT_EQ(after.mnTopSize, after.mnCoreBytes - 128);
        }
    }
    if (config.setUp == kConfigs[3].setUp)
    {
        EXPECT_EQ(gHandedInFrees, 1u) << "a handed-in core with a free function is released once";
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, GeneralAllocatorRandom, ::testing::ValuesIn(kConfigs),
                         [](const ::testing::TestParamInfo<RandomConfig>& info) {
                             return std::string(info.param.name);
                         });
