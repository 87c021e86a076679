/*
 * Checks a counting semaphore with a ceiling: what Wait and Post return, how deadlines in the past
 * and future behave, and whether posts are lost under load. Wait returns the count left after
 * taking one, -2 on a timeout and -1 before Init, so the tests read the state of the semaphore
 * from its results. Post returns false when it adds nothing.
 */
#include <KorvThread/Semaphore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Korv::Thread {
namespace {

// Turns a duration into the absolute time that Wait expects; the limit runs from this call, not
// from the start of the wait.
ThreadTime DeadlineIn(int64_t ms) {
    return GetThreadTime() + ThreadTime::FromMilliseconds(ms);
}

TEST(Semaphore, ConstructionAndInit) {
    struct Case {
        const char* what;
        int32_t initial;
        int32_t max;
        int expectedCount;
    };
    const Case cases[] = {
        {"negative initial count becomes 0", -5, 10, 0},
        {"zero", 0, 10, 0},
        {"positive", 3, 10, 3},
    };
    for (const Case& c : cases) {
        const SemaphoreParameters parameters(c.initial, c.max);
        Semaphore s(&parameters);
        EXPECT_EQ(s.GetCount(), c.expectedCount) << c.what;
        // Drains the semaphore one by one: an initial 3 gives 2, 1 and 0, and the wait after that
        // finds it empty and gives -2.
        for (int i = c.expectedCount - 1; i >= 0; --i)
            EXPECT_EQ(s.Wait(kTimeoutImmediate), i) << c.what;
        EXPECT_EQ(s.Wait(kTimeoutImmediate), -2) << c.what;
    }

    Semaphore defaults;
    EXPECT_EQ(defaults.GetCount(), 0);
    EXPECT_EQ(defaults.GetMaxCount(), 2147483647);

    // The constructor that takes a bare count also turns a negative one into 0.
    Semaphore counted(-5);
    EXPECT_EQ(counted.GetCount(), 0);
    EXPECT_EQ(counted.Wait(kTimeoutImmediate), -2);

    // Without parameters and without defaults nothing exists until Init.
    Semaphore deferred(nullptr, false);
    EXPECT_EQ(deferred.Wait(kTimeoutImmediate), -1);
    EXPECT_FALSE(deferred.Post());
    EXPECT_FALSE(deferred.Init(nullptr));
    EXPECT_EQ(deferred.Wait(kTimeoutImmediate), -1);
    const SemaphoreParameters one(1, 5);
    EXPECT_TRUE(deferred.Init(&one));
    EXPECT_EQ(deferred.Wait(kTimeoutImmediate), 0);
}

TEST(Semaphore, DeadlinesInThePastTryOnce) {
    // Zero seconds and nanoseconds are not needed for a past deadline: one second after the epoch,
    // one second ago and a time before the epoch must all act alike.
    const ThreadTime deadlines[] = {kTimeoutImmediate, ThreadTime(1, 0), GetThreadTime() - ThreadTime(1, 0),
                                    ThreadTime(-3, 0)};
    for (const ThreadTime& deadline : deadlines) {
        Semaphore s(0);
        EXPECT_EQ(s.Wait(deadline), -2);
        EXPECT_TRUE(s.Post());
        EXPECT_EQ(s.Wait(deadline), 0) << "an already signalled semaphore is taken whatever the deadline";
    }
}

TEST(Semaphore, TimedWaitReturnsMinusTwoAfterTheDeadline) {
    Semaphore s(0);
    const ThreadTime start = GetThreadTime();
    // The limit is the start time plus 30 ms, so a return before that point fails the check below.
    EXPECT_EQ(s.Wait(start + ThreadTime(0, 30'000'000)), -2);
    EXPECT_GE(GetThreadTime(), start + ThreadTime(0, 30'000'000));
}

TEST(Semaphore, PostAtTheMaximumDoesNothing) {
    const SemaphoreParameters parameters(2, 2);
    Semaphore s(&parameters);
    EXPECT_FALSE(s.Post());
    EXPECT_EQ(s.GetCount(), 2);
    // From 2 of 2, one wait leaves 1, which makes room for exactly one post; the second is refused
    // again.
    EXPECT_EQ(s.Wait(kTimeoutImmediate), 1);
    EXPECT_TRUE(s.Post());
    EXPECT_FALSE(s.Post());
    EXPECT_EQ(s.Wait(kTimeoutImmediate), 1);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), 0);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), -2);
}

TEST(Semaphore, WakesAWaiterBlockedWithoutLimit) {
    Semaphore s(0);
    // Starts at a value that cannot be mistaken for the expected 0.
    std::atomic<int> result{-100};
    std::thread waiter([&] { result = s.Wait(kTimeoutNone); });
    // Gives the waiter time to block. Should it be late, it finds the count already posted and
    // still returns 0.
    ThreadSleep(ThreadTime(0, 5'000'000));
    EXPECT_TRUE(s.Post());
    waiter.join();
    EXPECT_EQ(result, 0);
}

// Producers and consumers: every post is taken exactly once, none is lost, the ceiling holds.
TEST(Semaphore, ProducersAndConsumersUnderContention) {
    constexpr int kPairs = 4;
    constexpr int kPostsPerProducer = 20000;
    constexpr int kMax = 64;
    const SemaphoreParameters parameters(0, kMax);
    Semaphore s(&parameters);
    std::atomic<int> taken{0};
    std::atomic<int> overMax{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPairs; ++p) {
        threads.emplace_back([&] {
            // The index moves on only after an accepted post, so a refused one is repeated and
            // each producer delivers its full 20000.
            for (int i = 0; i < kPostsPerProducer;) {
                if (s.Post())
                    ++i;
                else
                    ThreadSleep(kTimeoutYield);  // at the ceiling: let the consumers catch up
                if (s.GetCount() > kMax)
                    ++overMax;
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < kPostsPerProducer; ++i) {
                // Each wait has its own 10-second limit. A consumer that runs into it stops, and
                // the total then falls short of the expected count.
                const int r = s.Wait(DeadlineIn(10'000));
                if (r >= 0)
                    ++taken;
                else
                    break;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // 4 producers with 20000 posts make 80000, which the 4 consumers take in equal shares, so the
    // count ends at 0.
    EXPECT_EQ(taken, kPairs * kPostsPerProducer);
    EXPECT_EQ(overMax, 0);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), -2);
}

}  // namespace
}  // namespace Korv::Thread
