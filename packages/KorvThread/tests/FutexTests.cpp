/*
 * Checks a recursive lock on one thread, between two threads and under contention. The two-thread
 * tests hold the lock on the test's own thread and try it from another, since the owner's own
 * attempt would succeed by recursion. The tests that set a spin count run with 0 and with the
 * default, so that waiters both sleep at once and spin first.
 */
#include <KorvThread/Futex.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Korv::Thread {
namespace {

TEST(Futex, RecursionAndTryLockOnOneThread) {
    Futex f;
    EXPECT_FALSE(f.HasLock());
    f.Lock();
    EXPECT_TRUE(f.HasLock());
    // A successful TryLock by the owner adds a level like Lock does, so the three acquisitions
    // here need three unlocks.
    EXPECT_TRUE(f.TryLock());
    f.Lock();
    EXPECT_EQ(f.GetLockCount(), 3);
    f.Unlock();
    f.Unlock();
    EXPECT_TRUE(f.HasLock());
    f.Unlock();
    EXPECT_FALSE(f.HasLock());
    EXPECT_EQ(f.GetLockCount(), 0);
    EXPECT_TRUE(f.TryLock());
    f.Unlock();
}

TEST(Futex, TryLockFailsWhileAnotherThreadHoldsIt) {
    Futex f;
    f.Lock();
    bool tried = true;
    // The join comes before the check, so the plain bool is read only after the other thread has
    // written it.
    std::thread([&] { tried = f.TryLock(); }).join();
    EXPECT_FALSE(tried);
    f.Unlock();
    std::thread([&] {
        tried = f.TryLock();
        f.Unlock();
    }).join();
    EXPECT_TRUE(tried);
}

// Locked twice by its owner, the lock is released only by the second unlock; the waiter wakes then.
TEST(Futex, WaiterWakesOnlyAfterTheOwnersLastUnlock) {
    for (uint16_t spin : {uint16_t(0), Futex::kDefaultSpinCount}) {
        Futex f;
        f.SetSpinCount(spin);
        f.Lock();
        f.Lock();
        std::atomic<bool> acquired{false};
        std::thread waiter([&] {
            f.Lock();
            acquired = true;
            f.Unlock();
        });
        // Gives the waiter 20 ms to reach its Lock. If it starts later, the check below still
        // holds, as it cannot have acquired anything.
        ThreadSleep(ThreadTime(0, 20'000'000));
        EXPECT_FALSE(acquired) << "spin " << spin;
        f.Unlock();
        ThreadSleep(ThreadTime(0, 20'000'000));
        EXPECT_FALSE(acquired) << "spin " << spin;
        f.Unlock();
        waiter.join();
        EXPECT_TRUE(acquired) << "spin " << spin;
        // Succeeds only if the waiter's own unlock left the lock free.
        EXPECT_TRUE(f.TryLock());
        f.Unlock();
    }
}

// Each thread increments a plain counter under the lock, taking it recursively and by
// TryLock on the way; a lost update or a second owner shows in the totals.
TEST(Futex, MutualExclusionUnderContention) {
    struct Case {
        int threads;
        uint16_t spin;
        int iterations;
    };
    const Case cases[] = {
        {4, Futex::kDefaultSpinCount, 100000},
        {8, Futex::kDefaultSpinCount, 40000},
        {4, 0, 100000},  // every contended lock sleeps
    };
    for (const Case& c : cases) {
        const int kIterations = c.iterations;
        Futex f;
        f.SetSpinCount(c.spin);
        int64_t counter = 0;
        int insideNow = 0;
        std::atomic<int> overlaps{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kIterations; ++i) {
                    if ((i & 7) == 0) {
                        while (!f.TryLock()) {
                        }
                    } else {
                        f.Lock();
                    }
                    // A plain int guarded by the lock alone: a second owner inside would raise it
                    // to 2 and be counted as an overlap.
                    if (++insideNow != 1)
                        ++overlaps;
                    ++counter;
                    // True for one iteration in four, at a place that depends on the thread:
                    // thread 1 recurses at i = 1, 5, 9 and so on.
                    if ((i & 3) == t % 4) {
                        f.Lock();  // recursion by the owner
                        ++counter;
                        f.Unlock();
                    }
                    --insideNow;
                    f.Unlock();
                }
            });
        }
        for (auto& t : threads)
            t.join();
        // The iteration counts are multiples of 4, so the quarter is exact: 4 threads with 100000
        // iterations give 400000 + 100000 = 500000.
        const int64_t recursive = int64_t(c.threads) * (kIterations / 4);
        EXPECT_EQ(counter, int64_t(c.threads) * kIterations + recursive) << c.threads << " threads, spin " << c.spin;
        EXPECT_EQ(overlaps, 0);
        EXPECT_TRUE(f.TryLock()) << "the lock ends free";
        f.Unlock();
    }
}

}  // namespace
}  // namespace Korv::Thread
