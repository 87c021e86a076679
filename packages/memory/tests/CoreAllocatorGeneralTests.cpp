// The core allocator interface served by a general heap: forwarding of sizes, flags and
// alignment, the debug forms, and what destroying the adapter does to its heap.

#include <memory/CoreAllocatorGeneral.h>

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using Korv::Allocator::CoreAllocatorGeneral;
using Korv::Allocator::GeneralAllocator;
using Korv::Allocator::ICoreAllocator;

namespace {

// Storage for the heap of each test in turn. Every test's heap is gone before the next test builds
// its own here, and a block's place in the region can be checked by comparing addresses.
alignas(4096) char gRegion[256 << 10];

struct ReleaseRecord
{
    int calls = 0;
    CoreAllocatorGeneral* adapter = nullptr;
    GeneralAllocator* heap = nullptr;
};

// The context is the record given to the adapter's constructor. The heap is only noted, not
// destroyed, because it is a local of the test.
void RecordRelease(CoreAllocatorGeneral* adapter, GeneralAllocator* heap, void* context)
{
    ReleaseRecord* const record = static_cast<ReleaseRecord*>(context);
    ++record->calls;
    record->adapter = adapter;
    record->heap = heap;
}

int gCoreFrees = 0;
// The core is the static region, so there is nothing to give back; the call is only counted.
size_t CountCoreFree(GeneralAllocator*, void*, size_t, void*)
{
    ++gCoreFrees;
    return 1;
}

} // namespace

TEST(CoreAllocatorGeneral, RequestsReachTheHeapWithTheirFlagsAndAlignment)
{
    GeneralAllocator heap(gRegion, sizeof(gRegion));
    CoreAllocatorGeneral adapter(&heap);
    ICoreAllocator& allocator = adapter;

    char* const low = static_cast<char*>(allocator.Alloc(100, "KorvIO/KorvStreamMemory/data", 0));
    ASSERT_NE(low, nullptr);
    // ValidateAddress answers the block's own address while it is allocated and null once it is
    // freed; the tests use it to see that a block came from this heap.
    EXPECT_EQ(heap.ValidateAddress(low, 1), low);
    EXPECT_LT(low, gRegion + sizeof(gRegion) / 2);

    // Flag bit 0 is the heap's high side: the far end of the core.
    char* const high = static_cast<char*>(allocator.Alloc(100, "high", ICoreAllocator::kFlagHigh));
    EXPECT_GT(high, gRegion + sizeof(gRegion) / 2);

    struct Case
    {
        unsigned align, offset;
        unsigned roundedAlign, roundedOffset;
    };
    // Alignment 48 becomes max(32, 48) = 48, then 64 as the next power of two, and offset 8
    // becomes 16. Alignment 8 without an offset gets the 16 that every block has.
    const Case cases[] = {{64, 0, 64, 0}, {64, 8, 64, 16}, {48, 0, 64, 0}, {8, 0, 16, 0},
                          {4096, 32, 4096, 32}};
    for (const Case& c : cases)
    {
        void* const p = allocator.Alloc(300, "aligned", 0, c.align, c.offset);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((reinterpret_cast<uintptr_t>(p) + c.roundedOffset) % c.roundedAlign, 0u)
            << "align " << c.align << " offset " << c.offset;
        allocator.Free(p, 300);
        EXPECT_EQ(heap.ValidateAddress(p, 1), nullptr);
    }

    allocator.Free(nullptr, 0); // nothing happens
    allocator.Free(low);
    allocator.Free(high, 0);
    EXPECT_EQ(heap.ValidateAddress(low, 1), nullptr);
    EXPECT_TRUE(heap.ValidateHeap());
}

TEST(CoreAllocatorGeneral, DebugFormsAllocateUnderTheirNameFromTheSameHeap)
{
    GeneralAllocator heap(gRegion, sizeof(gRegion));
    CoreAllocatorGeneral adapter(&heap);
    // The debug forms are the interface's own: they pass the name on to the virtual Alloc, which
    // lands in the adapter and so in its heap.
    ICoreAllocator* const allocator = &adapter;
    ICoreAllocator::DebugParams params;
    params.mName = "KorvMCore::System::mModuleManager";

    void* const plain = allocator->AllocDebug(64, params, 0);
    void* const aligned = allocator->AllocDebug(64, params, 0, 128, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(heap.ValidateAddress(plain, 1), plain);
    EXPECT_EQ(heap.ValidateAddress(aligned, 1), aligned);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);
    allocator->Free(plain);
    allocator->Free(aligned);
    EXPECT_EQ(heap.ValidateAddress(plain, 1), nullptr);
    EXPECT_EQ(heap.ValidateAddress(aligned, 1), nullptr);
}

TEST(CoreAllocatorGeneral, DestroyingANonOwningAdapterLeavesTheHeapAndItsBlocks)
{
    GeneralAllocator heap(gRegion, sizeof(gRegion));
    char* block;
    {
        // Deleted through the interface pointer, which relies on the interface's virtual
        // destructor to reach the adapter's own.
        ICoreAllocator* const allocator = new CoreAllocatorGeneral(&heap);
        block = static_cast<char*>(allocator->Alloc(500, "kept", 0));
        // The pattern is checked at the first and last byte, 0 and 499, after the adapter is gone.
        std::memset(block, 0x3C, 500);
        delete allocator;
    }
    EXPECT_EQ(heap.ValidateAddress(block, 1), block);
    EXPECT_EQ(block[0], 0x3C);
    EXPECT_EQ(block[499], 0x3C);
    heap.Free(block);
    EXPECT_TRUE(heap.ValidateHeap());
}

TEST(CoreAllocatorGeneral, AnOwningAdapterHandsItsHeapToTheReleaseFunctionOnce)
{
    // The heap is a local, so an owning adapter must have a release function here: without one it
    // would delete an object that did not come from new.
    GeneralAllocator heap(gRegion, sizeof(gRegion));
    ReleaseRecord record;
    CoreAllocatorGeneral* adapter;
    {
        adapter = new CoreAllocatorGeneral(&heap, true, RecordRelease, &record);
        void* const p = adapter->Alloc(100, "released", 0);
        delete adapter;
        EXPECT_EQ(heap.ValidateAddress(p, 1), p) << "the heap itself was not destroyed";
        heap.Free(p);
    }
    EXPECT_EQ(record.calls, 1);
    // The adapter is already deleted; its pointer is only compared with the recorded one, not
    // followed.
    EXPECT_EQ(record.adapter, adapter);
    EXPECT_EQ(record.heap, &heap);
}

TEST(CoreAllocatorGeneral, AnOwningAdapterWithoutReleaseFunctionDeletesItsHeap)
{
    // The counter is global, so it starts from zero here whatever ran before.
    gCoreFrees = 0;
    // The heap's shutdown releases this core through its free function: proof of destruction.
    GeneralAllocator* const heap =
        new GeneralAllocator(gRegion, sizeof(gRegion), true, false, CountCoreFree);
    {
        // This heap comes from new, as the adapter's delete requires. The inner scope ends the
        // adapter's life between the two checks, so the count goes from 0 to 1 through its
        // destructor alone, and the heap must not be used afterwards.
        CoreAllocatorGeneral adapter(heap, true);
        adapter.Free(adapter.Alloc(100, "owned", 0));
        EXPECT_EQ(gCoreFrees, 0);
    }
    EXPECT_EQ(gCoreFrees, 1);
}
