/*
 * Exercises the 64-bit atomic operations in three ways: the values they return on one thread, the
 * totals they leave when eight threads contend, and the replacement of one operation through its
 * pointer. Under contention the checks wait until the threads are joined, so the totals are final.
 */
#include <KorvThread/Atomic.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Korv::Thread {
namespace {

TEST(Atomic, SingleThreadResults) {
    alignas(8) volatile int64_t v = 5;
    // Add returns the new value, whereas set returns the one it replaced: 5 + 3 gives 8, 8 - 10
    // gives -2, and storing 1 << 40 hands back that -2.
    EXPECT_EQ(AtomicAdd64(&v, 3), 8);
    EXPECT_EQ(AtomicAdd64(&v, -10), -2);
    EXPECT_EQ(AtomicGetValue64(&v), -2);
    EXPECT_EQ(AtomicSetValue64(&v, int64_t(1) << 40), -2);
    EXPECT_EQ(AtomicGetValue64(&v), int64_t(1) << 40);
    // The new value comes before the expected one. 0 does not match 1 << 40, so nothing is stored.
    EXPECT_FALSE(AtomicSetValueConditional64(&v, 7, 0));
    EXPECT_EQ(AtomicGetValue64(&v), int64_t(1) << 40);
    EXPECT_TRUE(AtomicSetValueConditional64(&v, 7, int64_t(1) << 40));
    EXPECT_EQ(AtomicGetValue64(&v), 7);
}

TEST(Atomic, AddAndCompareAndSwapUnderContention) {
    constexpr int kThreads = 8;
    constexpr int kIterations = 100000;
    alignas(8) volatile int64_t added = 0;
    alignas(8) volatile int64_t swapped = 0;
    alignas(8) volatile int64_t exchanged = 0;
    alignas(8) volatile int64_t returnedSum = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            int64_t returned = 0;
            for (int i = 0; i < kIterations; ++i) {
                AtomicAdd64(&added, 1);
                int64_t seen;
                // If another thread changes the value between the read and the swap, the swap
                // fails and the loop reads afresh.
                do {
                    seen = AtomicGetValue64(&swapped);
                } while (!AtomicSetValueConditional64(&swapped, seen + 1, seen));
                // Every value stored is handed back exactly once: by a later exchange or
                // as the final value.
                returned += AtomicSetValue64(&exchanged, int64_t(t) * kIterations + i + 1);
            }
            AtomicAdd64(&returnedSum, returned);
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(AtomicGetValue64(&added), int64_t(kThreads) * kIterations);
    EXPECT_EQ(AtomicGetValue64(&swapped), int64_t(kThreads) * kIterations);
    const int64_t n = int64_t(kThreads) * kIterations;
    // Thread t stores t * 100000 + 1 to (t + 1) * 100000, so the values 1 to n occur once each;
    // the initial 0 adds nothing.
    EXPECT_EQ(AtomicGetValue64(&returnedSum) + AtomicGetValue64(&exchanged), n * (n + 1) / 2);
}

// Callers reach the operations through the process-wide pointers, so a replacement is seen by all.
int64_t gReplacementCalls = 0;
AtomicAdd64Function gNativeAdd = nullptr;
int64_t CountingAdd(volatile int64_t* ptr, int64_t delta) {
    ++gReplacementCalls;
    return gNativeAdd(ptr, delta);
}

TEST(Atomic, OperationsAreReplaceablePointers) {
    gReplacementCalls = 0;
    // Saved first because CountingAdd forwards through it; a call to AtomicAdd64 there would
    // recurse into itself.
    gNativeAdd = AtomicAdd64;
    AtomicAdd64 = CountingAdd;
    alignas(8) volatile int64_t v = 0;
    EXPECT_EQ(AtomicAdd64(&v, 2), 2);
    AtomicAdd64 = gNativeAdd;
    EXPECT_EQ(gReplacementCalls, 1);
}

}  // namespace
}  // namespace Korv::Thread
