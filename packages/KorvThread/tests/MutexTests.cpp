/*
 * Checks the values a recursive mutex returns: the lock count on success, -2 on a timeout and -1
 * when it was never initialised. The timeout tests need an owner on another thread, which Holder
 * supplies, because a lock by the owner itself would only deepen the recursion. The last test
 * mixes plain, immediate and timed locks on eight threads and compares the totals.
 */
#include <KorvThread/Mutex.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Korv::Thread {
namespace {

// Holds a mutex on another thread until released.
class Holder {
public:
    // Returns only once the other thread has the mutex, so a test can count on it being held from
    // the next line on.
    explicit Holder(Mutex& m)
        : mThread([&] {
              m.Lock();
              mHeld = true;
              while (!mRelease)
                  ThreadSleep(ThreadTime(0, 1'000'000));
              m.Unlock();
          }) {
        while (!mHeld)
            ThreadSleep(kTimeoutYield);
    }
    // Joins the thread, which still uses the mutex, so the mutex must be declared before its
    // Holder. Setting the flag again after Release changes nothing.
    ~Holder() {
        mRelease = true;
        mThread.join();
    }
    void Release() { mRelease = true; }

private:
    // Both flags are declared before the thread because members are initialised in that order, and
    // the thread reads and writes them as soon as it starts.
    std::atomic<bool> mHeld{false};
    std::atomic<bool> mRelease{false};
    std::thread mThread;
};

TEST(Mutex, RecursionReportsTheLockCount) {
    const MutexParameters shared(false);
    Mutex processShared(&shared);
    Mutex processPrivate;
    for (Mutex* m : {&processPrivate, &processShared}) {
        EXPECT_EQ(m->Lock(), 1);
        // The owner never waits, so an immediate or a timed lock simply returns the next count.
        EXPECT_EQ(m->Lock(kTimeoutImmediate), 2);
        EXPECT_EQ(m->Lock(GetThreadTime() + ThreadTime(1, 0)), 3);
        EXPECT_EQ(m->Unlock(), 2);
        EXPECT_EQ(m->Unlock(), 1);
        EXPECT_EQ(m->Unlock(), 0);
    }
}

TEST(Mutex, InitWithoutParametersCreatesNothing) {
    Mutex deferred(nullptr, false);
    // Without parameters or defaults there is no mutex yet: Lock gives -1, Unlock gives 0, and an
    // Init with null fails but leaves a later Init possible.
    EXPECT_EQ(deferred.Lock(), -1);
    EXPECT_EQ(deferred.Lock(kTimeoutImmediate), -1);
    EXPECT_EQ(deferred.Unlock(), 0);
    EXPECT_FALSE(deferred.Init(nullptr));
    const MutexParameters parameters(true);
    EXPECT_TRUE(deferred.Init(&parameters));
    EXPECT_EQ(deferred.Lock(), 1);
    EXPECT_EQ(deferred.Unlock(), 0);
}

TEST(Mutex, HeldElsewhereTimesOutWithMinusTwo) {
    Mutex m;
    Holder holder(m);
    EXPECT_EQ(m.Lock(kTimeoutImmediate), -2);

    const ThreadTime start = GetThreadTime();
    // Deadlines are absolute times on the clock of GetThreadTime, not durations, so the same value
    // serves the lock and the check after it.
    const ThreadTime deadline = start + ThreadTime(0, 10'000'000);
    EXPECT_EQ(m.Lock(deadline), -2);
    EXPECT_GE(GetThreadTime(), deadline);

    EXPECT_EQ(m.Lock(ThreadTime(1, 0)), -2) << "a deadline long past tries once";
}

TEST(Mutex, TimedLockSucceedsWhenReleasedBeforeTheDeadline) {
    Mutex m;
    Holder holder(m);
    std::thread releaser([&] {
        ThreadSleep(ThreadTime(0, 10'000'000));
        holder.Release();
    });
    // The release comes after about 10 ms, far inside the 10 seconds allowed, so the result is the
    // count 1 and not -2.
    EXPECT_EQ(m.Lock(GetThreadTime() + ThreadTime(10, 0)), 1);
    EXPECT_EQ(m.Unlock(), 0);
    releaser.join();
}

// An unlock from a thread that does not hold the mutex is refused and leaves the owner's count.
TEST(Mutex, UnlockByANonOwnerIsRefused) {
    Mutex m;
    EXPECT_EQ(m.Lock(), 1);
    EXPECT_EQ(m.Lock(), 2);
    int strayResult = 0;
    std::thread([&] { strayResult = m.Unlock(); }).join();
    // The refused unlock returns the owner's unchanged count, 2, where a successful one would have
    // returned 1.
    EXPECT_EQ(strayResult, 2);
    EXPECT_EQ(m.GetLockCount(), 2);
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(m.Unlock(), 0);
}

TEST(Mutex, MutualExclusionUnderContention) {
    constexpr int kThreads = 8;
    constexpr int kIterations = 100000;
    Mutex m;
    int64_t counter = 0;
    int insideNow = 0;
    std::atomic<int> overlaps{0};
    std::atomic<int> badCounts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIterations; ++i) {
                int count;
                switch (i % 3) {
                case 0:
                    count = m.Lock();
                    break;
                case 1:
                    // Only -2 means held elsewhere and is tried again; another result leaves the
                    // loop and is checked below.
                    while ((count = m.Lock(kTimeoutImmediate)) == -2) {
                    }
                    break;
                default:
                    count = m.Lock(GetThreadTime() + ThreadTime(30, 0));
                    break;
                }
                // The thread holds nothing at this point, so a first lock must report 1. Wrong
                // counts are tallied in an atomic and checked once after the joins.
                if (count != 1)
                    ++badCounts;
                if (++insideNow != 1)
                    ++overlaps;
                ++counter;
                if ((i & 3) == t % 4) {
                    if (m.Lock() != 2)
                        ++badCounts;
                    ++counter;
                    if (m.Unlock() != 1)
                        ++badCounts;
                }
                --insideNow;
                if (m.Unlock() != 0)
                    ++badCounts;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Each thread recurses in a quarter of its iterations: 800000 + 8 * 25000 = 1000000.
    EXPECT_EQ(counter, int64_t(kThreads) * kIterations + int64_t(kThreads) * (kIterations / 4));
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(badCounts, 0);
}

}  // namespace
}  // namespace Korv::Thread
