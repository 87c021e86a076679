/*
 * Tests the memory stream and the reference-counted block under it: growth, positions, sizes,
 * shared ownership and what happens when memory runs out. Most tests first put a counting
 * allocator in place of the library's, then use a stream and finally check that no block is left
 * alive. That allocator has to be declared before the streams so that it outlives them. MakeBlock
 * supplies blocks for a stream to adopt, while Fill and Contents set up and read back a stream's
 * bytes.
 */
#include <KorvIO/MemoryStream.h>
#include <KorvIO/SharedPointer.h>

#include "TestAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Korv::IO::MemoryStream;
using Korv::IO::SharedPointer;
using namespace KorvIOTest;

namespace {

// The allocator is passed to the block for its data; the SharedPointer object itself comes from
// the library's allocator. The new block has a reference count of 0, so whoever keeps it has to
// add a reference.
SharedPointer* MakeBlock(uint64_t size, Korv::Allocator::ICoreAllocator* allocator = nullptr)
{
    return new ("test/block", 0, 0, __FILE__, __LINE__) SharedPointer(size, allocator, "test/data");
}

// Makes the stream size bytes long, holding 0, 1, 2, ..., in a block of exactly that size,
// with resizing allowed and the position at 0.
void Fill(MemoryStream& stream, uint64_t size)
{
    stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
    std::string bytes;
    for (uint64_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(i));
    // Setting the size first allocates exactly that many bytes, where a growing write could take
    // more through the factor. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(stream.SetSize(size));
    ASSERT_TRUE(stream.Write(bytes.data(), size));
    ASSERT_EQ(stream.GetCapacity(), size);
    stream.SetPosition(0);
}

// Reads the block directly, so the stream's position does not move.
std::string Contents(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

} // namespace

TEST(MemoryStream, GrowthFollowsFactorAndIncrement)
{
    ScopedLibraryAllocator allocator;
    struct Case
    {
        const char* what;
        uint64_t adopted; // size of an adopted block, 0 for none
        float factor;
        float increment;
        uint64_t position;
        uint64_t count;
        // The larger of old capacity * factor + increment and position + count. Growth from the
        // middle: 100 * 2 + 10 = 210 against 90 + 20 = 110, so 210. With 1024 * 1.5 = 1536, a
        // write of 1500 fits but one of 2000 sets the capacity itself.
        uint64_t capacity;
        uint64_t size;
    } cases[] = {
        {"an adopted 1024-byte block grows by half", 1024, 1.5f, 0, 0, 1500, 1536, 1500},
        {"a write larger than the growth takes its own size", 1024, 1.5f, 0, 0, 2000, 2000, 2000},
        {"the increment serves an empty stream", 0, 1.f, 100, 0, 10, 100, 10},
        {"no factor and no increment: exactly what is written", 0, 1.f, 0, 0, 7, 7, 7},
        {"growth from the middle", 100, 2.f, 10, 90, 20, 210, 110},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MemoryStream stream(c.adopted ? MakeBlock(c.adopted) : nullptr, c.adopted);
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        stream.SetOption(MemoryStream::kOptionResizeFactor, c.factor);
        stream.SetOption(MemoryStream::kOptionResizeIncrement, c.increment);
        ASSERT_TRUE(stream.SetPosition(static_cast<int64_t>(c.position)));
        std::string data(c.count, 'x');
        EXPECT_TRUE(stream.Write(data.data(), data.size()));
        EXPECT_EQ(stream.GetCapacity(), c.capacity);
        EXPECT_EQ(stream.GetSize(), c.size);
        EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(c.position + c.count));
    }
    // Each stream ended with its turn of the loop, so the adopted blocks and the grown ones must
    // all be gone by now.
    EXPECT_EQ(allocator->LiveBlocks(), 0u);
}

TEST(MemoryStream, WithoutResizingOnlyTheExistingBytesAreWritten)
{
    ScopedLibraryAllocator allocator;
    MemoryStream stream;
    Fill(stream, 100);
    stream.SetOption(MemoryStream::kOptionResizeEnabled, 0);

    ASSERT_TRUE(stream.SetPosition(95));
    // Only five bytes are left from position 95, so A to E are written and the rest is dropped.
    // The call returns false although it has changed data and moved the position to the end.
    EXPECT_FALSE(stream.Write("ABCDEFGHIJ", 10));
    EXPECT_EQ(stream.GetPosition(), 100);
    EXPECT_EQ(stream.GetSize(), 100u);
    EXPECT_EQ(Contents(stream).substr(95), "ABCDE");

    // With resizing off a seek past the end is refused and the position stays, in contrast to the
    // growing seek tested further down.
    EXPECT_FALSE(stream.SetPosition(200));
    EXPECT_EQ(stream.GetPosition(), 100);
    EXPECT_FALSE(stream.SetSize(150));
    EXPECT_TRUE(stream.SetSize(100)); // no change is always allowed
}

TEST(MemoryStream, PositionsReadsAndAvailableBytes)
{
    ScopedLibraryAllocator allocator;
    MemoryStream stream;
    Fill(stream, 10);
    ASSERT_TRUE(stream.SetPosition(4));
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeBegin), 4);
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeCurrent), 0);
    // Measured from the end, so positions inside the data are negative: 4 - 10 = -6.
    EXPECT_EQ(stream.GetPosition(Korv::IO::kPositionTypeEnd), -6);
    EXPECT_EQ(stream.GetAvailable(), 6);

    unsigned char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 0), 0u);
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[2], 6);
    // Three bytes remain after position 7, so a larger request is cut short; the next read, at the
    // end, returns 0.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);

    EXPECT_TRUE(stream.SetPosition(-3, Korv::IO::kPositionTypeEnd));
    EXPECT_EQ(stream.GetPosition(), 7);
    EXPECT_TRUE(stream.SetPosition(-2, Korv::IO::kPositionTypeCurrent));
    EXPECT_EQ(stream.GetPosition(), 5);
    // An unknown position type counts as success and leaves the position alone.
    EXPECT_TRUE(stream.SetPosition(3, static_cast<Korv::IO::PositionType>(9))); // kept
    EXPECT_EQ(stream.GetPosition(), 5);
}

TEST(MemoryStream, APositionBeforeTheStartIsRefused)
{
    ScopedLibraryAllocator allocator;
    MemoryStream stream;
    Fill(stream, 10);
    ASSERT_TRUE(stream.SetPosition(5));
    // Resizing makes room past the end but never before the start, so both settings must give the
    // same refusals.
    for (bool resizing : {false, true})
    {
        stream.SetOption(MemoryStream::kOptionResizeEnabled, resizing ? 1.f : 0.f);
        EXPECT_FALSE(stream.SetPosition(-1));
        // From position 5 this leads to -1, as does -11 from the end of 10 bytes below. The
        // INT64_MAX step would overflow the sum and has to be refused before it wraps.
        EXPECT_FALSE(stream.SetPosition(-6, Korv::IO::kPositionTypeCurrent));
        EXPECT_FALSE(stream.SetPosition(-11, Korv::IO::kPositionTypeEnd));
        EXPECT_FALSE(stream.SetPosition(INT64_MAX, Korv::IO::kPositionTypeCurrent));
        EXPECT_EQ(stream.GetPosition(), 5);
        EXPECT_EQ(stream.GetCapacity(), 10u);
    }
}

TEST(MemoryStream, SeekingPastTheEndWithResizingGrowsTheBlockNotTheData)
{
    ScopedLibraryAllocator allocator;
    MemoryStream stream;
    Fill(stream, 10);
    ASSERT_TRUE(stream.SetPosition(50));
    // Room up to and including the byte at position 50. Half as much again, the default growth,
    // would give only 15.
    EXPECT_EQ(stream.GetCapacity(), 51u);
    EXPECT_EQ(stream.GetSize(), 10u);
    // Size minus position, 10 - 50: a negative number tells the caller how far past the data the
    // stream stands.
    EXPECT_EQ(stream.GetAvailable(), -40);
    unsigned char byte;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);

    // Writing there makes the gap part of the data, as zero bytes.
    EXPECT_TRUE(stream.Write("Z", 1));
    EXPECT_EQ(stream.GetSize(), 51u);
    const std::string data = Contents(stream);
    // The gap runs from byte 10 to byte 49. The block grew before this write, so its new part must
    // not show leftover memory.
    EXPECT_EQ(data.substr(10, 40), std::string(40, '\0'));
    EXPECT_EQ(data[50], 'Z');
}

TEST(MemoryStream, SetSizeShrinksAndGrows)
{
    ScopedLibraryAllocator allocator;
    MemoryStream stream;
    Fill(stream, 10);
    ASSERT_TRUE(stream.SetPosition(8));
    EXPECT_TRUE(stream.SetSize(5));
    // The position was 8, past the new end, and is pulled back to it.
    EXPECT_EQ(stream.GetPosition(), 5);
    // Shrinking keeps the block; only the size changes.
    EXPECT_EQ(stream.GetCapacity(), 10u);
    // Growing reallocates to exactly the size; bytes past the old size read as zero.
    EXPECT_TRUE(stream.SetSize(12));
    // The growth factor does not apply to an explicit size, or the capacity would be 15.
    EXPECT_EQ(stream.GetCapacity(), 12u);
    const std::string data = Contents(stream);
    // Bytes 5 to 9 held other values before the shrink, so the zeros show that cut-off data does
    // not come back when the stream grows again.
    EXPECT_EQ(data, std::string("\0\1\2\3\4", 5) + std::string(7, '\0'));
}

TEST(MemoryStream, OptionsAreClampedAndUnknownOnesIgnored)
{
    MemoryStream stream;
    EXPECT_FALSE(stream.GetResizeEnabled());
    EXPECT_FLOAT_EQ(stream.GetResizeFactor(), 1.5f);
    EXPECT_EQ(stream.GetResizeIncrement(), 0);
    // A factor below 1 would make a growing block smaller, so it is raised to 1.
    stream.SetOption(MemoryStream::kOptionResizeFactor, 0.5f);
    EXPECT_FLOAT_EQ(stream.GetResizeFactor(), 1.f);
    stream.SetOption(MemoryStream::kOptionResizeIncrement, -3.f);
    EXPECT_EQ(stream.GetResizeIncrement(), 0);
    // The increment is a whole number of bytes; the fraction is cut off, not rounded.
    stream.SetOption(MemoryStream::kOptionResizeIncrement, 12.7f);
    EXPECT_EQ(stream.GetResizeIncrement(), 12);
    stream.SetOption(static_cast<MemoryStream::Options>(2), 1.f);
    stream.SetOption(static_cast<MemoryStream::Options>(16), 1.f);
    EXPECT_FALSE(stream.GetResizeEnabled());
    EXPECT_FLOAT_EQ(stream.GetResizeFactor(), 1.f);
}

TEST(MemoryStream, FailedAllocationsLeaveTheStreamUnchanged)
{
    ScopedLibraryAllocator allocator;
    MemoryStream stream;
    Fill(stream, 10);
    // At the end of a full block, so that the write below cannot succeed without a new allocation.
    ASSERT_TRUE(stream.SetPosition(10));
    const std::string before = Contents(stream);

    // The pointer object is served and the data block refused, then everything refused.
    for (int allowed : {1, 0})
    {
        SCOPED_TRACE(allowed);
        allocator->mRequests = 0;
        allocator->mFailAfter = allowed;
        // Each of the three calls has to allocate before it changes anything; the checks below
        // would catch a position or size updated too early.
        EXPECT_FALSE(stream.Write("more", 4));
        EXPECT_FALSE(stream.SetSize(100));
        EXPECT_FALSE(stream.SetPosition(100));
        EXPECT_EQ(stream.GetPosition(), 10);
        EXPECT_EQ(stream.GetSize(), 10u);
        EXPECT_EQ(stream.GetCapacity(), 10u);
        EXPECT_EQ(Contents(stream), before);
    }
    allocator->mFailAfter = -1;
    // The stream still works once memory can be had again.
    EXPECT_TRUE(stream.Write("more", 4));
    // Closing gives up the block while the stream object still exists, so the count can be checked
    // before the test ends.
    stream.Close();
    EXPECT_EQ(allocator->LiveBlocks(), 0u);
}

TEST(MemoryStream, BlocksAreTaggedAndFreedThroughTheirAllocator)
{
    ScopedLibraryAllocator library;
    {
        MemoryStream stream;
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.Write("abc", 3));
        // A stream's memory is two allocations, the pointer object and the data, each with its own
        // tag by default. A name passed to the constructor replaces both, so its tag is counted
        // twice below.
        EXPECT_EQ(library->TagCount("KorvIO/KorvStreamMemory/ptr"), 1);
        EXPECT_EQ(library->TagCount("KorvIO/KorvStreamMemory/data"), 1);

        MemoryStream named(nullptr, 0, "Game/SaveBuffer");
        named.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(named.Write("abc", 3));
        EXPECT_EQ(library->TagCount("Game/SaveBuffer"), 2);
    }
    EXPECT_EQ(library->LiveBlocks(), 0u);

    // A block from another allocator keeps being served by it when the stream grows, even
    // after the library allocator has changed.
    TestAllocator other;
    {
        MemoryStream stream(MakeBlock(4, &other), 4);
        stream.SetOption(MemoryStream::kOptionResizeEnabled, 1);
        ASSERT_TRUE(stream.SetPosition(4));
        // Four bytes of room against the twelve needed, so the stream has to replace the adopted
        // block with a larger one.
        ASSERT_TRUE(stream.Write("12345678", 8));
        EXPECT_EQ(other.LiveBlocks(), 2u); // the new block's data and its pointer object
    }
    EXPECT_EQ(other.LiveBlocks(), 0u);
    EXPECT_EQ(other.mBadFrees, 0);
    EXPECT_EQ(library->mBadFrees, 0);
}

TEST(MemoryStream, TwoStreamsShareOneBlock)
{
    ScopedLibraryAllocator allocator;
    SharedPointer* block = MakeBlock(8);
    std::memcpy(block->GetData(), "abcdefgh", 8);
    // The count goes from 0 to 1. Without this reference the block would be gone once both streams
    // had let go, and the checks after them would read freed memory.
    block->AddRef(); // the test's own reference
    {
        MemoryStream first(block, 8);
        MemoryStream second(block, 8);
        EXPECT_EQ(block->GetRefCount(), 3);
        ASSERT_TRUE(first.Write("XY", 2));
        char buffer[3] = {};
        // Each stream has its own position: the second still stands at 0 and reads what the first
        // has just written there.
        EXPECT_EQ(second.Read(buffer, 2), 2u);
        EXPECT_STREQ(buffer, "XY");
        first.Close();
        EXPECT_EQ(block->GetRefCount(), 2);
        EXPECT_EQ(first.GetSize(), 0u);
        EXPECT_EQ(first.GetCapacity(), 0u);
    }
    EXPECT_EQ(block->GetRefCount(), 1);
    // The pointer object and its data, kept alive by the test's reference alone.
    EXPECT_EQ(allocator->LiveBlocks(), 2u);
    EXPECT_EQ(block->Release(), 0);
    EXPECT_EQ(allocator->LiveBlocks(), 0u);

    // A block handed over with size 0 is not adopted.
    SharedPointer* unused = MakeBlock(8);
    {
        MemoryStream stream(unused, 0);
        EXPECT_EQ(stream.GetSharedPointer(), nullptr);
        // The stream took no reference, so the block still belongs to the test, which has to
        // release it itself.
        EXPECT_EQ(unused->GetRefCount(), 0);
    }
    unused->Release();
    EXPECT_EQ(allocator->LiveBlocks(), 0u);
}

TEST(MemoryStream, ReferenceCountingAndIdentity)
{
    ScopedLibraryAllocator allocator;
    // On the heap because the last Release deletes the object. It starts with a count of 0, and
    // the AsInterface calls add nothing to it, as the first AddRef still returns 1.
    auto* stream = new MemoryStream;
    EXPECT_EQ(stream->GetType(), 0x347223D2u);
    EXPECT_EQ(stream->GetAccessFlags(), 3);
    EXPECT_EQ(stream->GetState(), 0);
    EXPECT_TRUE(stream->Flush());
    EXPECT_EQ(stream->AsInterface(0x347223D2), stream);
    EXPECT_EQ(stream->AsInterface(0x34722300), nullptr);
    EXPECT_EQ(stream->AddRef(), 1);
    EXPECT_EQ(stream->AddRef(), 2);
    EXPECT_EQ(stream->Release(), 1);
    EXPECT_EQ(stream->Release(), 0); // deleted
}

TEST(MemoryStream, ZoneObjectsRecordTheirAllocatorInFrontOfThemselves)
{
    ScopedLibraryAllocator library;
    SharedPointer* block = MakeBlock(16);
    // The allocator's address is stored in a header of fixed size just before the object. It is
    // copied out with memcpy because no object of that pointer type is known to live at that
    // address.
    void* header = reinterpret_cast<char*>(block) - Korv::Allocator::KorvIOZoneObject::kHeaderSize;
    Korv::Allocator::ICoreAllocator* recorded;
    std::memcpy(&recorded, header, sizeof recorded);
    EXPECT_EQ(recorded, &library.Get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);

    // Freed through the recorded allocator even when the library allocator has changed since.
    TestAllocator later;
    // Swapped only for the release and put back right after it. A release that asked the current
    // library allocator would go to the wrong one.
    Korv::IO::gpCoreAllocator = &later;
    block->Release();
    Korv::IO::gpCoreAllocator = &library.Get();
    EXPECT_EQ(library->LiveBlocks(), 0u);
    EXPECT_EQ(later.mRequests, 0);

    library->mFailAll = true;
    // A refused allocation must come back as null from the new expression, so callers can test for
    // it.
    EXPECT_EQ(MakeBlock(16), nullptr);
}
