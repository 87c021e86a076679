// The state monitor: swaps only from the expected state, waits across threads, and lets exactly
// one of several pollers win each swap.

#include "zo/ThreadMonitor.h"
#include "zo/tests/Eventually.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the state of a monitor that no other thread uses: only the true state swaps to itself.
int ReadState(zo::ThreadMonitor& monitor)
{
    for (int state = -1; state <= 3; ++state)
    {
        if (monitor.Poll(state, state))
            return state;
    }
    return -100;
}

TEST(ThreadMonitor, PollSwapsOnlyFromTheExpectedState)
{
    struct Case
    {
        int initial, expected, value;
        bool swapped;
        int after;
    };
    const Case cases[] = {
        {0, 1, 2, false, 0}, // nothing pending: a draw's poll leaves the idle state alone
        {1, 1, 2, true, 2},
        {2, 1, 2, false, 2},
        {2, 2, 0, true, 0},
        {0, 0, 0, true, 0},
        {-1, 0, 3, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "initial " << c.initial << ", poll(" << c.expected << ", " << c.value << ")");
        zo::ThreadMonitor monitor(c.initial);
        EXPECT_EQ(monitor.Poll(c.expected, c.value), c.swapped);
        EXPECT_EQ(ReadState(monitor), c.after);
    }

    zo::ThreadMonitor monitor;
    EXPECT_EQ(ReadState(monitor), 0);
    monitor.Set(3);
    EXPECT_EQ(ReadState(monitor), 3);
}

TEST(ThreadMonitor, WaitSwapsOnceTheStateArrives)
{
    zo::ThreadMonitor monitor(0);
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        started = true;
        monitor.Wait(1, 2);
        returned = true;
    });
    ASSERT_TRUE(zo::test::Eventually([&] { return started.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());

    monitor.Set(1);
    waiter.join();
    EXPECT_EQ(ReadState(monitor), 2);
}

TEST(ThreadMonitor, AWaiterSleepsUntilTheStateArrives)
{
    // Polling, even with a millisecond's sleep between looks, would wake the waiter hundreds of
    // times in the window below; a waiter on the monitor wakes once or twice.
    zo::ThreadMonitor monitor(0);
    std::atomic<bool> started{false};
    long switches = -1;
    std::thread waiter([&] {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        started = true;
        monitor.Wait(1, 2);
        getrusage(RUSAGE_THREAD, &after);
        switches = after.ru_nvcsw - before.ru_nvcsw;
    });
    ASSERT_TRUE(zo::test::Eventually([&] { return started.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    monitor.Set(1);
    waiter.join();
    EXPECT_LT(switches, 20) << "wake-ups while waiting";
    EXPECT_EQ(ReadState(monitor), 2);
}

TEST(ThreadMonitor, WaitTakesTurnsBetweenTwoThreads)
{
    // Each thread claims its turn (to a busy state of its own), writes, and passes the turn on:
    // the writes alternate strictly, and the unlocked text is never written by both at once.
    constexpr int kRounds = 500;
    zo::ThreadMonitor monitor(0);
    std::string text;
    std::thread a([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            monitor.Wait(0, 2);
            text += 'a';
            monitor.Set(1);
        }
    });
    std::thread b([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            monitor.Wait(1, 3);
            text += 'b';
            monitor.Set(0);
        }
    });
    a.join();
    b.join();

    std::string expected;
    for (int i = 0; i < kRounds; ++i)
        expected += "ab";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(ReadState(monitor), 0);
}

TEST(ThreadMonitor, ExactlyOnePollerWinsEachSwap)
{
    constexpr int kPollers = 4;
    constexpr int kRounds = 200;
    zo::ThreadMonitor monitor(0);
    std::atomic<bool> stop{false};
    std::atomic<int> wins{0};
    std::vector<std::thread> pollers;
    for (int t = 0; t < kPollers; ++t)
    {
        pollers.emplace_back([&] {
            while (!stop.load())
            {
                if (monitor.Poll(1, 2))
                    wins.fetch_add(1);
                else
                    std::this_thread::yield();
            }
        });
    }
    for (int round = 0; round < kRounds; ++round)
    {
        monitor.Set(1);
        monitor.Wait(2, 0); // a winner swapped it; start the next round from idle
    }
    stop = true;
    for (std::thread& poller : pollers)
        poller.join();
    EXPECT_EQ(wins.load(), kRounds);
}

TEST(ThreadMonitor, WaitWithStopGivesUpOnlyWhileTheStateDiffers)
{
    std::atomic<bool> stop{true};
    zo::ThreadMonitor monitor(0);
    EXPECT_FALSE(monitor.Wait(1, 2, stop));
    EXPECT_EQ(ReadState(monitor), 0);
    EXPECT_TRUE(monitor.Wait(0, 2, stop)); // the state is tested before the stop flag
    EXPECT_EQ(ReadState(monitor), 2);

    // A waiter on another thread is released when the flag is raised.
    stop = false;
    std::atomic<bool> started{false};
    bool result = true;
    std::thread waiter([&] {
        started = true;
        result = monitor.Wait(0, 1, stop);
    });
    ASSERT_TRUE(zo::test::Eventually([&] { return started.load(); }));
    stop = true;
    waiter.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(ReadState(monitor), 2);

    // Woken, the waiter gives up at once; and the timed wait gives up when its time is out.
    stop = false;
    started = false;
    result = true;
    std::thread woken([&] {
        started = true;
        result = monitor.Wait(0, 1, stop);
    });
    ASSERT_TRUE(zo::test::Eventually([&] { return started.load(); }));
    stop = true;
    monitor.Wake();
    woken.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(monitor.WaitFor(0, 1, 1));
    EXPECT_TRUE(monitor.WaitFor(2, 0, 1));
    EXPECT_EQ(ReadState(monitor), 0);
}

} // namespace
