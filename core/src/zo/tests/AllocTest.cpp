// The allocation adapters: tags, the C heap underneath, and containers over them.

#include "zo/Alloc.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// The engine's wide text is the container library's string over the string allocator.
static_assert(std::is_same_v<korvstl::basic_string<char16_t, zo::StringKorvSTLAllocator>, zo::String>);

TEST(Alloc, BlocksComeFromTheCHeap)
{
    zo::Dealloc(nullptr); // accepted and ignored

    auto* block = static_cast<char*>(zo::Alloc(32, "test", "block", __FILE__, __LINE__));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "0123456789abcdef0123456789abcde", 32);
    block = static_cast<char*>(zo::Realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "0123456789abcdef0123456789abcde", 32), 0);
    std::free(block); // interchangeable with the C library's own calls

    void* fresh = zo::Realloc(nullptr, 16);
    EXPECT_NE(fresh, nullptr);
    zo::Dealloc(fresh);
}

TEST(Alloc, AllocatorTags)
{
    zo::KorvSTLAllocator<int> tagged("VFS::Node", "vfs");
    EXPECT_STREQ(tagged.label, "VFS::Node");
    EXPECT_STREQ(tagged.category, "vfs");
    zo::KorvSTLAllocator<double> rebound(tagged);
    EXPECT_STREQ(rebound.label, "VFS::Node");
    EXPECT_STREQ(rebound.category, "vfs");

    for (const char* name : {"anything", "", "VFS::Node"})
    {
        zo::StringKorvSTLAllocator<char16_t> strings(name);
        EXPECT_STREQ(strings.label, "String") << name;
        EXPECT_STREQ(strings.category, "string") << name;
    }
    EXPECT_STREQ(zo::String().get_allocator().label, "String");
}

TEST(Alloc, MallocAllocatorPromisesOnlyTheCHeapAlignment)
{
    zo::MallocKorvSTLAllocator<char> plain;
    void* block = plain.allocate(100, 64, 0, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    plain.deallocate(static_cast<char*>(block), 100);
}

TEST(Alloc, ContainersOverTheAllocators)
{
    korvstl::vector<int> numbers(zo::KorvSTLAllocator<int>("numbers", "test"));
    for (int i = 0; i < 1000; ++i)
        numbers.push_back(i);
    EXPECT_EQ(numbers[999], 999);
    EXPECT_STREQ(numbers.get_allocator().label, "numbers");

    korvstl::vector<int> copy = numbers;
    copy.swap(numbers); // all allocators compare equal: swapping and moving are free
    EXPECT_EQ(copy.size(), 1000u);

    korvstl::hash_map<int, zo::String> names;
    names[1] = u"one";
    names[2] = u"two";
    EXPECT_EQ(names.at(2), u"two");

    std::vector<int, zo::MallocKorvSTLAllocator<int>> untagged(64, 7);
    EXPECT_EQ(untagged.back(), 7);
}

TEST(Alloc, BulletHookServesTheLibrary)
{
    zo::InitBulletAllocator();
    // The library builds its aligned blocks on top of the hook.
    void* block = btAlignedAlloc(200, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    std::memset(block, 0xAB, 200);
    btAlignedFree(block);
}

} // namespace
