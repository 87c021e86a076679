// The handler table on its own: growth keeps every entry reachable, the bucket count stays
// a prime at least as large as the entry count, and a new or cleared table owns no memory.

#include <KorvMessage/HandlerMap.h>

#include "TestAllocator.h"

#include <gtest/gtest.h>

#include <set>

namespace Korv::Messaging {
namespace {

using Testing::TestAllocator;

HandlerList* FakeList(uint32_t n) {
    // The table never looks inside its lists; any distinct address serves.
    return reinterpret_cast<HandlerList*>(uintptr_t(n + 1) * 16);
}

bool IsPrime(uint32_t n) {
    if (n < 2)
        return false;
    for (uint32_t d = 2; uint64_t(d) * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

TEST(HandlerMap, NewTableOwnsNothing) {
    TestAllocator allocator;
    HandlerMap map(&allocator);
    EXPECT_EQ(map.GetBucketCount(), 1u);
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(map.Erase(3), nullptr);
    EXPECT_EQ(map.EraseAny(), nullptr);
    EXPECT_EQ(allocator.GetAllocCount(), 0u);
}

TEST(HandlerMap, GrowsThroughPrimesAndKeepsEveryEntry) {
    TestAllocator allocator;
    HandlerMap map(&allocator);
    constexpr uint32_t kCount = 3000;
    // Ids that share low bits, as the shell's do (category low, code high).
    auto idOf = [](uint32_t i) { return i * 0x20000u + 0x105u; };
    for (uint32_t i = 0; i < kCount; ++i) {
        ASSERT_TRUE(map.Insert(idOf(i), FakeList(i)));
        ASSERT_LE(map.GetSize(), map.GetBucketCount());
        ASSERT_TRUE(IsPrime(map.GetBucketCount())) << map.GetBucketCount();
    }
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(map.Find(idOf(i)), FakeList(i)) << i;
    EXPECT_EQ(map.Find(idOf(kCount)), nullptr);

    for (uint32_t i = 0; i < kCount; i += 3)
        ASSERT_EQ(map.Erase(idOf(i)), FakeList(i));
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(map.Find(idOf(i)), i % 3 ? FakeList(i) : nullptr) << i;

    std::set<uint32_t> seen;
    uint32_t id = 0;
    while (HandlerList* list = map.EraseAny(&id)) {
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(list, FakeList((id - 0x105u) / 0x20000u));
    }
    EXPECT_EQ(seen.size(), kCount - (kCount + 2) / 3);
    EXPECT_EQ(map.GetSize(), 0u);
}

TEST(HandlerMap, ClearGivesEverythingBack) {
    TestAllocator allocator;
    HandlerMap map(&allocator);
    for (uint32_t i = 0; i < 50; ++i)
        ASSERT_TRUE(map.Insert(i, FakeList(i)));
    map.Clear();
    EXPECT_EQ(map.GetSize(), 0u);
    EXPECT_EQ(map.GetBucketCount(), 1u);
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
    EXPECT_EQ(map.Find(7), nullptr);
    ASSERT_TRUE(map.Insert(7, FakeList(7)));
    EXPECT_EQ(map.Find(7), FakeList(7));
}

// A growth that cannot get memory leaves the table as it was; with buckets in place the
// entry still goes in, on longer chains.
TEST(HandlerMap, FailedGrowth) {
    TestAllocator allocator;
    HandlerMap map(&allocator);
    allocator.FailAfter(0);
    EXPECT_FALSE(map.Insert(1, FakeList(1)));
    EXPECT_EQ(map.GetSize(), 0u);
    allocator.FailAfter(-1);

    ASSERT_TRUE(map.Insert(1, FakeList(1)));
    ASSERT_TRUE(map.Insert(2, FakeList(2)));
    const uint32_t buckets = map.GetBucketCount();
    ASSERT_EQ(map.GetSize(), buckets);  // the next insertion must grow

    allocator.FailOne(0);  // the bucket array fails, the entry node succeeds
    EXPECT_TRUE(map.Insert(3, FakeList(3)));
    EXPECT_EQ(map.GetBucketCount(), buckets);
    allocator.FailAfter(0);
    EXPECT_FALSE(map.Insert(4, FakeList(4)));
    allocator.FailAfter(-1);
    for (uint32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(map.Find(i), FakeList(i));
    EXPECT_EQ(map.Find(4), nullptr);
    ASSERT_TRUE(map.Insert(4, FakeList(4)));
    EXPECT_GE(map.GetBucketCount(), map.GetSize());
}

}  // namespace
}  // namespace Korv::Messaging
