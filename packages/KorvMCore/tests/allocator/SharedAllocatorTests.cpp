// The root heap "Default", the default core allocator over it and the memory logger.

#include <KorvMCore/GeneralAllocatorT.h>
#include <KorvMCore/MemoryLogger.h>
#include <KorvMCore/SharedAllocator.h>
#include <QrMalloc/GeneralAllocator.h>
#include <memory/ICoreAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using Korv::Allocator::GeneralAllocator;
using Korv::Allocator::gpKorvGeneralAllocator;
using Korv::Allocator::ICoreAllocator;
using Korv::Plarn::GeneralAllocatorT;

namespace {

// Returns a snapshot by value, so an earlier result stays as it was while the heap goes on
// working. The root heap must exist.
GeneralAllocator::Statistics RootStatistics()
{
    GeneralAllocator::Statistics s;
    gpKorvGeneralAllocator->GetStatistics(s);
    return s;
}

} // namespace

TEST(SharedAllocator, TheRootHeapIsNamedDefaultAndGrowsByTheApplicationsCoreSize)
{
    // Stops the test here if there is no heap, as all that follows dereferences the pointer.
    ASSERT_NE(gpKorvGeneralAllocator, nullptr) << "created at start-up";
    GeneralAllocator* const root = gpKorvGeneralAllocator;
    EXPECT_EQ(Korv::Allocator::InitSharedAllocator(), 1);
    EXPECT_EQ(gpKorvGeneralAllocator, root) << "a second call finds the heap and keeps it";

    // The cast is unchecked and holds only because the root heap is created as the named template
    // type, not as a bare GeneralAllocator.
    const auto* const named = static_cast<const GeneralAllocatorT<GeneralAllocator>*>(root);
    ASSERT_NE(named->GetName(), nullptr);
    EXPECT_STREQ(named->GetName(), "Default");

    const size_t coreSize = Korv::Plarn::GetRootAllocatorInitialCoreSize();
    // 0x1000000 is 16777216 bytes, or 16 MiB.
    EXPECT_EQ(coreSize, size_t(0x1000000));
    EXPECT_EQ(root->GetOption(GeneralAllocator::kOptionCoreIncrement),
              static_cast<long long>(coreSize));
    // Lower bounds, since the heap may have added further cores by the time this test runs.
    EXPECT_GE(RootStatistics().mnCoreCount, 1u);
    EXPECT_GE(RootStatistics().mnCoreBytes, coreSize);
    EXPECT_EQ(root->GetOption(GeneralAllocator::kOptionThreadSafety), 1) << "locked for all threads";
    EXPECT_TRUE(root->ValidateHeap());
}

TEST(SharedAllocator, TheDefaultAllocatorIsOneObjectOverTheRootHeap)
{
    ICoreAllocator* const allocator = ICoreAllocator::GetDefaultAllocator();
    ASSERT_NE(allocator, nullptr);
    EXPECT_EQ(ICoreAllocator::GetDefaultAllocator(), allocator);

    void* const plain = allocator->Alloc(100, "KorvTrace/test", 0);
    // Here 256 is the alignment asked for, and the last argument is the offset.
    void* const aligned = allocator->Alloc(100, "KorvTrace/test", 0, 256, 0);
    EXPECT_EQ(gpKorvGeneralAllocator->ValidateAddress(plain, 1), plain);
    EXPECT_EQ(gpKorvGeneralAllocator->ValidateAddress(aligned, 1), aligned);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    allocator->Free(plain);
    // The form of Free that is also told the size, 100 as in the allocation; the call before it
    // passes the pointer alone.
    allocator->Free(aligned, 100);
    EXPECT_EQ(gpKorvGeneralAllocator->ValidateAddress(plain, 1), nullptr);
}

TEST(SharedAllocator, FreeToSharedAllocatorTellsRootBlocksFromForeignOnes)
{
    void* const fromRoot = gpKorvGeneralAllocator->Malloc(64, 0);
    void* const fromLibC = std::malloc(64);
    Korv::Allocator::FreeToSharedAllocator(fromRoot);
    // The heap no longer knows the address, so the block went back to it and not to free.
    EXPECT_EQ(gpKorvGeneralAllocator->ValidateAddress(fromRoot, 1), nullptr);
    Korv::Allocator::FreeToSharedAllocator(fromLibC); // goes to free (a sanitizer would object otherwise)
    Korv::Allocator::FreeToSharedAllocator(nullptr);
    // A C library block taken into the root heap by mistake would damage its bookkeeping, which a
    // check of the whole heap can reveal.
    EXPECT_TRUE(gpKorvGeneralAllocator->ValidateHeap());
}

TEST(SharedAllocator, ANamedHeapOfItsOwnWorksAndIsReleasedByDelete)
{
    auto* const heap = new GeneralAllocatorT<GeneralAllocator>();
    // A new heap has no name, and GetName gives null rather than an empty string until SetName is
    // called.
    EXPECT_EQ(heap->GetName(), nullptr);
    heap->SetName("Level");
    EXPECT_STREQ(heap->GetName(), "Level");
    void* const p = heap->Malloc(1000, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap->ValidateAddress(p, 1), p);
    EXPECT_EQ(gpKorvGeneralAllocator->ValidateAddress(p, -1), nullptr) << "a heap apart from the root";
    // The block has to go back first: its memory belongs to the heap and is not usable once the
    // heap is deleted.
    heap->Free(p);
    delete heap; // shuts the heap down and releases the object's storage
}

TEST(SharedAllocator, MemoryLoggerLabelsChangeNothing)
{
    // Nothing between the two snapshots may use the root heap except the label calls, or the
    // comparison would blame them for it.
    const GeneralAllocator::Statistics before = RootStatistics();
    Korv::Plarn::MemoryLogger::AddLabel("PlarnApplication::Init()");
    Korv::Plarn::MemoryLogger::AddLabel("GameApplication::Shutdown()\n");
    Korv::Plarn::MemoryLogger::AddLabel(nullptr);
    const GeneralAllocator::Statistics after = RootStatistics();
    EXPECT_EQ(after.mnUsedChunkCount, before.mnUsedChunkCount);
    EXPECT_EQ(after.mnUsedBytes, before.mnUsedBytes);
    // Stricter than the two checks above: an allocation freed again at once leaves chunks and
    // bytes equal but still counts as operations.
    EXPECT_EQ(after.mnOperationCount, before.mnOperationCount);
}
