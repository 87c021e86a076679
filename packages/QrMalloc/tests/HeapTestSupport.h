#pragma once
// Helpers shared by the general heap's tests: the alignment rule, fill patterns and a model
// of the live blocks that catches overlaps.

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace HeapTest {

using Korv::Allocator::GeneralAllocator;

// The heap's rounding: above 16 bytes (or with an offset) the alignment becomes
// max(32, alignment) as a power of two and the offset a multiple of 16.
inline bool IsAlignedAsPromised(const void* p, size_t alignment, size_t offset)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (address % 16 != 0)
        return false;
    if (alignment <= 16 && offset == 0)
        return true;
    size_t a = 32;
    while (a < alignment)
        a <<= 1;
    const size_t o = (offset + 15) & ~size_t(15);
    return (address + o) % a == 0;
}

inline uint8_t PatternByte(uint32_t id)
{
    return static_cast<uint8_t>(id * 131u + 7u);
}

inline void Fill(void* p, size_t size, uint32_t id)
{
    std::memset(p, PatternByte(id), size);
}

// The first offset whose byte differs from the pattern, or size when all match.
inline size_t FirstMismatch(const void* p, size_t size, uint32_t id)
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(p);
    const uint8_t b = PatternByte(id);
    const uint64_t word = 0x0101010101010101ull * b;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        if (w != word)
            break;
    }
    for (; i < size; ++i)
        if (bytes[i] != b)
            return i;
    return size;
}

struct Block
{
    char* p;
    size_t size;
    uint32_t id;
};

// Address ranges of live blocks, so that a new block that overlaps any of them is caught.
class AddressRanges
{
public:
    // False when [p, p + size) (at least one byte) overlaps a range already held.
    bool Add(const void* p, size_t size)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(p);
        const uintptr_t end = start + (size ? size : 1);
        auto next = mByAddress.lower_bound(start);
        if (next != mByAddress.end() && next->first < end)
            return false;
        if (next != mByAddress.begin())
        {
            auto prev = std::prev(next);
            if (prev->first + (prev->second ? prev->second : 1) > start)
                return false;
        }
        mByAddress.emplace(start, size);
        return true;
    }

    void Erase(const void* p) { mByAddress.erase(reinterpret_cast<uintptr_t>(p)); }
    size_t Count() const { return mByAddress.size(); }

private:
    std::map<uintptr_t, size_t> mByAddress;
};

// The live blocks of one heap: picked at random by index, checked for overlaps by address.
class LiveBlocks
{
public:
    bool Add(const Block& block)
    {
        if (!mRanges.Add(block.p, block.size))
            return false;
        mBlocks.push_back(block);
        return true;
    }

    Block Remove(size_t index)
    {
        const Block block = mBlocks[index];
        mBlocks[index] = mBlocks.back();
        mBlocks.pop_back();
        mRanges.Erase(block.p);
        return block;
    }

    size_t Count() const { return mBlocks.size(); }
    const Block& operator[](size_t i) const { return mBlocks[i]; }

private:
    std::vector<Block> mBlocks;
    AddressRanges mRanges;
};

// Every block of the heap is free and every core is one free chunk: the state of a heap whose
// blocks were all released (the fast bins consolidated first).
inline GeneralAllocator::Statistics StatisticsOf(GeneralAllocator& heap)
{
    GeneralAllocator::Statistics s;
    heap.GetStatistics(s);
    return s;
}

inline void ExpectAllFree(GeneralAllocator& heap)
{
    // Setting the fast-bin limit to its own value consolidates the fast bins.
    heap.SetOption(GeneralAllocator::kOptionFastBinLimit,
                   heap.GetOption(GeneralAllocator::kOptionFastBinLimit));
    const char* failure = nullptr;
    EXPECT_TRUE(heap.ValidateHeap(&failure)) << failure;
    GeneralAllocator::Statistics s;
    heap.GetStatistics(s);
    EXPECT_EQ(s.mnUsedChunkCount, 0u);
    EXPECT_EQ(s.mnFastChunkCount, 0u);
    EXPECT_EQ(s.mnMappedCount, 0u);
    EXPECT_EQ(s.mnMappedBytes, 0u);
    EXPECT_EQ(s.mnFreeChunkCount + (s.mnTopSize ? 1 : 0), s.mnCoreCount);
    // Each core loses its 96-byte header and 32-byte end fence, nothing else.
    EXPECT_EQ(s.mnFreeBytes + s.mnTopSize, s.mnCoreBytes - s.mnCoreCount * 128);
}

} // namespace HeapTest
