#include <KorvThread/Callstack.h>
#include <KorvThread/Thread.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace Korv::Thread {
namespace {

struct Walk {
    void* out[64];
    size_t count = 0;
    void* leafIp = nullptr;        // an address in the leaf, just before the walk
    void* leafReturn = nullptr;    // where the leaf returns to in its caller
    void* middleReturn = nullptr;  // where the middle frame returns to
};

__attribute__((noinline)) void Leaf(Walk& w, size_t capacity) {
    GetInstructionPointer(w.leafIp);
    w.count = GetCallstack(w.out, capacity, nullptr);
    w.leafReturn = __builtin_return_address(0);
    asm volatile("" ::: "memory");  // keeps the calls above from becoming tail calls
}

__attribute__((noinline)) void Middle(Walk& w, size_t capacity) {
    Leaf(w, capacity);
    w.middleReturn = __builtin_return_address(0);
    asm volatile("" ::: "memory");
}

TEST(Callstack, WalkReportsTheCallersReturnAddresses) {
    Walk w;
    Middle(w, 64);
    ASSERT_GE(w.count, 3u);
    EXPECT_LE(w.count, 64u);
    // The first address is inside the leaf, a few instructions after the one noted just before.
    EXPECT_GT(uintptr_t(w.out[0]), uintptr_t(w.leafIp));
    EXPECT_LT(uintptr_t(w.out[0]) - uintptr_t(w.leafIp), 256u);
    EXPECT_EQ(w.out[1], w.leafReturn);
    EXPECT_EQ(w.out[2], w.middleReturn);
    for (size_t i = 0; i < w.count; ++i)
        EXPECT_NE(w.out[i], nullptr) << i;
}

TEST(Callstack, CapacityIsHonoured) {
    struct Case {
        size_t capacity;
        size_t expected;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        Walk w;
        for (void*& p : w.out)
            p = reinterpret_cast<void*>(uintptr_t(0xA5A5));
        Middle(w, c.capacity);
        EXPECT_EQ(w.count, c.expected) << "capacity " << c.capacity;
        for (size_t i = c.expected; i < 64; ++i)
            EXPECT_EQ(w.out[i], reinterpret_cast<void*>(uintptr_t(0xA5A5))) << "capacity " << c.capacity << " slot " << i;
    }
    EXPECT_EQ(GetCallstack(nullptr, 8, nullptr), 0u);
}

__attribute__((noinline)) size_t WalkFromOwnFrame(void** out, size_t capacity, void*& ownReturn) {
    CallstackContext context;
    context.mPC = 0x1234;
    context.mFP = uintptr_t(__builtin_frame_address(0));
    ownReturn = __builtin_return_address(0);
    const size_t count = GetCallstack(out, capacity, &context);
    asm volatile("" ::: "memory");
    return count;
}

TEST(Callstack, ContextStartsWithItsProgramCounter) {
    void* out[16] = {};
    void* ownReturn = nullptr;
    const size_t count = WalkFromOwnFrame(out, 16, ownReturn);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(out[0], reinterpret_cast<void*>(uintptr_t(0x1234)));
    EXPECT_EQ(out[1], ownReturn);

    // A frame pointer that is null or not 16-byte aligned gives the program counter alone.
    for (uintptr_t fp : {uintptr_t(0), uintptr_t(__builtin_frame_address(0)) + 8}) {
        CallstackContext context;
        context.mPC = 0x42;
        context.mFP = fp;
        void* single[4] = {};
        EXPECT_EQ(GetCallstack(single, 4, &context), 1u);
        EXPECT_EQ(single[0], reinterpret_cast<void*>(uintptr_t(0x42)));
    }
}

// On a thread of this library the walk stays within the thread's stack and ends at its root.
TEST(Callstack, WalkOnAThreadEndsWithinItsStack) {
    static Walk w;
    Thread t;
    ASSERT_NE(t.Begin([](void*) -> intptr_t {
                  Middle(w, 64);
                  return 0;
              }),
              kThreadIdInvalid);
    EXPECT_EQ(t.WaitForEnd(), Thread::kStatusEnded);
    EXPECT_GE(w.count, 3u);
    EXPECT_LT(w.count, 64u);
    EXPECT_EQ(w.out[1], w.leafReturn);
}

}  // namespace
}  // namespace Korv::Thread
