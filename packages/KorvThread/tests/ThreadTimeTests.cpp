/*
 * Checks ThreadTime arithmetic and ordering, then the clock, sleep and thread-id functions against
 * the POSIX calls they should agree with. The arithmetic cases use fixed values, while the clock
 * and sleep cases measure real time and so assert bounds instead of exact results.
 */
#include <KorvThread/ThreadTime.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

namespace Korv::Thread {
namespace {

TEST(ThreadTime, AdditionCarriesAndSubtractionBorrows) {
    struct Case {
        ThreadTime a, b, sum, difference;
    };
    // Row 1 carries: 600,000,000 + 500,000,000 ns is 1,100,000,000, so one second moves over and
    // 100,000,000 stays. Row 2 borrows: 5 s less 1 ns leaves 4 s and 999,999,999 ns.
    const Case cases[] = {
        {{1, 600'000'000}, {0, 500'000'000}, {2, 100'000'000}, {1, 100'000'000}},
        {{5, 0}, {0, 1}, {5, 1}, {4, 999'999'999}},
        {{0, 999'999'999}, {0, 999'999'999}, {1, 999'999'998}, {0, 0}},
        {{10, 0}, {3, 0}, {13, 0}, {7, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a + c.b, c.sum) << c.a.mSeconds << "." << c.a.mNanoseconds;
        EXPECT_EQ(c.a - c.b, c.difference) << c.a.mSeconds << "." << c.a.mNanoseconds;
    }
    EXPECT_EQ(ThreadTime::FromMilliseconds(2500), ThreadTime(2, 500'000'000));
}

TEST(ThreadTime, OrderComparesNanosecondsWhenSecondsAreEqual) {
    EXPECT_LT(ThreadTime(1, 5), ThreadTime(1, 6));
    EXPECT_LT(ThreadTime(1, 999'999'999), ThreadTime(2, 0));
    EXPECT_LE(ThreadTime(3, 3), ThreadTime(3, 3));
    EXPECT_GT(ThreadTime(4, 0), ThreadTime(3, 999'999'999));
    EXPECT_NE(kTimeoutNone, kTimeoutImmediate);
    EXPECT_EQ(kTimeoutImmediate, kTimeoutYield);
    // Both fields hold the largest 32-bit value. Its nanoseconds lie outside 0 to 999,999,999, so
    // no normalised time equals it.
    EXPECT_EQ(kTimeoutNone, ThreadTime(2147483647, 2147483647));
}

// Two direct CLOCK_REALTIME reads bracket the call; a clock with another epoch would fall outside
// them.
TEST(ThreadTime, ClockIsTheWallClockOfTimedWaits) {
    timespec before;
    clock_gettime(CLOCK_REALTIME, &before);
    const ThreadTime now = GetThreadTime();
    timespec after;
    clock_gettime(CLOCK_REALTIME, &after);
    EXPECT_GE(now, ThreadTime(before.tv_sec, before.tv_nsec));
    EXPECT_LE(now, ThreadTime(after.tv_sec, after.tv_nsec));
    EXPECT_GE(now.mNanoseconds, 0);
    EXPECT_LT(now.mNanoseconds, 1000000000);
}

TEST(ThreadTime, SleepWaitsAtLeastTheDurationAndZeroYields) {
    const ThreadTime start = GetThreadTime();
    ThreadSleep(ThreadTime(0, 20'000'000));
    // The bound is 1 ms below the 20 ms asked for, as tolerance. There is no upper bound because
    // the scheduler may wake the thread late.
    EXPECT_GE(GetThreadTime() - start, ThreadTime(0, 19'000'000));

    // A zero duration (and a negative one) returns without sleeping; many yields still finish.
    for (int i = 0; i < 1000; ++i)
        ThreadSleep(kTimeoutYield);
    ThreadSleep(ThreadTime(-1, 0));
}

TEST(ThreadTime, ThreadIdsAreThePosixHandleAndTheKernelNumber) {
    EXPECT_EQ(GetThreadId(), ThreadId(pthread_self()));
    EXPECT_NE(GetThreadId(), kThreadIdInvalid);
    // On Linux the main thread's kernel id equals the process id.
    EXPECT_EQ(GetSysThreadId(), int64_t(getpid()));  // the test body runs on the main thread

    ThreadId otherId = 0;
    int64_t otherSys = 0;
    std::thread t([&] {
        otherId = GetThreadId();
        otherSys = GetSysThreadId();
    });
    // The join orders the thread's writes before the reads below, so plain variables suffice.
    t.join();
    EXPECT_NE(otherId, GetThreadId());
    EXPECT_NE(otherSys, GetSysThreadId());
    EXPECT_GT(otherSys, 0);
}

}  // namespace
}  // namespace Korv::Thread
