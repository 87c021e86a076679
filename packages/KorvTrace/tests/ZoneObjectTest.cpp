/*
 * Checks that a class-specific operator new places a header holding the allocator's address in
 * front of each object, and that a plain delete finds its way back through it. Recording
 * allocators supply the memory and the block records that the tests compare.
 */
#include <KorvTrace/ZoneObject.h>

#include "TraceTestSupport.h"

#include <cstdint>
#include <cstring>

using namespace Korv::Trace;
using TraceTest::RecordingAllocator;

namespace {

struct Probe : ZoneObject
{
    // Non-zero, so reading 5 back shows that construction ran.
    int64_t mValue = 5;
    char mPayload[40] = {};
};

} // namespace

TEST(ZoneObject, BlockCarriesItsAllocatorInAHeaderInFrontOfTheObject)
{
    RecordingAllocator allocator;
    Probe* probe = new (&allocator, "Test/Probe") Probe;
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->mValue, 5);

    const char* block = reinterpret_cast<const char*>(probe) - ZoneObject::kHeaderSize;
    ASSERT_TRUE(allocator.Owns(block));
    const RecordingAllocator::Block record = allocator.Last();
    EXPECT_EQ(record.mSize, sizeof(Probe) + 16);
    EXPECT_EQ(record.mTag, "Test/Probe");
    EXPECT_EQ(record.mFlags, 0u);
    EXPECT_EQ(record.mAlign, 8u);
    // Alignment applies 16 bytes into the block, so the object is aligned to 8, not merely its
    // header.
    EXPECT_EQ(record.mAlignOffset, 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(probe) % 8, 0u);

    Korv::Allocator::ICoreAllocator* stored;
    std::memcpy(&stored, block, sizeof stored);
    EXPECT_EQ(stored, &allocator);
    EXPECT_EQ(ZoneObject::GetAllocator(probe), &allocator);

    delete probe;
    EXPECT_EQ(allocator.LiveBlocks("Test/Probe"), 0u);
    EXPECT_EQ(allocator.ForeignFrees(), 0);
}

TEST(ZoneObject, NullAllocatorMeansTheLibraryAllocator)
{
    // This tag is used by no other test here, keeping the exact counts of 1 and 0 undisturbed.
    Probe* probe = new (nullptr, "Test/LibraryProbe") Probe;
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(ZoneObject::GetAllocator(probe), &TraceTest::LibraryAllocator());
    EXPECT_EQ(TraceTest::LibraryAllocator().LiveBlocks("Test/LibraryProbe"), 1u);
    delete probe;
    EXPECT_EQ(TraceTest::LibraryAllocator().LiveBlocks("Test/LibraryProbe"), 0u);
}

TEST(ZoneObject, AnAllocatorWithoutMemoryYieldsNullAndConstructsNothing)
{
    RecordingAllocator allocator;
    allocator.SetFail(true);
    // Construction is skipped on null only if operator new is non-throwing; otherwise initialising
    // mValue would write through null.
    Probe* probe = new (&allocator, "Test/Probe") Probe;
    EXPECT_EQ(probe, nullptr);
    // Deleting the null result is harmless.
    delete probe;
}
