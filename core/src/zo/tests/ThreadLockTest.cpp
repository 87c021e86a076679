// The engine's recursive lock: recursion by its owner, refusal to others, the last unlock
// waking a waiter, and exclusion under contention.

#include "zo/ThreadLock.h"
#include "zo/tests/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

bool TryLockOnAnotherThread(zo::ThreadLock& lock)
{
    bool taken = false;
    std::thread other([&] {
        taken = lock.TryLock();
        if (taken)
            lock.Unlock();
    });
    other.join();
    return taken;
}

TEST(ThreadLock, OwnerRecursesOthersAreRefusedUntilTheLastUnlock)
{
    zo::ThreadLock lock;
    EXPECT_TRUE(TryLockOnAnotherThread(lock));

    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.TryLock()); // the owner takes it once more, without waiting
    EXPECT_FALSE(TryLockOnAnotherThread(lock));

    lock.Unlock();
    lock.Unlock();
    EXPECT_FALSE(TryLockOnAnotherThread(lock)); // one level still held
    lock.Unlock();
    EXPECT_TRUE(TryLockOnAnotherThread(lock));

    // Free again for the owner, and a plain TryLock takes it from the free state.
    ASSERT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(ThreadLock, SecondUnlockWakesTheWaiter)
{
    zo::ThreadLock lock;
    lock.Lock();
    lock.Lock();

    std::atomic<bool> started{false};
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        started = true;
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    ASSERT_TRUE(zo::test::Eventually([&] { return started.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load());

    lock.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load()); // the owner still holds one level

    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
}

TEST(ThreadLock, ExcludesUnderContention)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    zo::ThreadLock lock;
    long counter = 0; // guarded by lock
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i)
            {
                // Mix blocking, recursive and trying acquisitions.
                if ((i + t) % 3 == 0)
                {
                    while (!lock.TryLock())
                        std::this_thread::yield();
                }
                else
                {
                    lock.Lock();
                }
                lock.Lock();
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                ++counter;
                inside.fetch_sub(1);
                lock.Unlock();
                lock.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_TRUE(TryLockOnAnotherThread(lock));
}

} // namespace
