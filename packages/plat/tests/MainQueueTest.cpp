#include <plat/MainQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace plat;

namespace {

// Drains on the calling (main) thread until the condition holds; bounded in time so that a
// lost task fails the test instead of hanging it.
template <typename Condition>
bool drainUntil(MainQueue& queue, Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (queue.drain() == 0)
            std::this_thread::yield();
    }
    return true;
}

} // namespace

// Several threads post and run synchronously at once: every task runs exactly once, on the
// main thread, each thread's posts in its order, and runSync returns only after its task ran.
TEST(MainQueue, TasksFromManyThreadsRunOnceOnTheMainThreadInOrder) {
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    MainQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();

    std::vector<std::vector<int>> seen(kThreads); // touched by the main thread only
    std::atomic<int> wrongThread{0};
    std::atomic<int> syncFailures{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                if (i % 50 == 49) {
                    // The task's effect must be visible when runSync returns.
                    int value = 0;
                    const bool ran = queue.runSync([&value, &seen, t, i, &wrongThread, mainThread] {
                        if (std::this_thread::get_id() != mainThread)
                            ++wrongThread;
                        seen[t].push_back(i);
                        value = i;
                    });
                    if (!ran || value != i)
                        ++syncFailures;
                } else {
                    queue.post([&seen, t, i, &wrongThread, mainThread] {
                        if (std::this_thread::get_id() != mainThread)
                            ++wrongThread;
                        seen[t].push_back(i);
                    });
                }
            }
            ++finished;
        });
    }
    ASSERT_TRUE(drainUntil(queue, [&] { return finished == kThreads; }));
    for (std::thread& producer : producers)
        producer.join();
    queue.drain();

    EXPECT_EQ(wrongThread, 0);
    EXPECT_EQ(syncFailures, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kTasks)) << "thread " << t;
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainQueue, RunSyncOnTheMainThreadRunsInline) {
    MainQueue queue;
    int value = 0;
    EXPECT_TRUE(queue.runSync([&] { value = 7; }));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainQueue, TasksQueuedDuringADrainWaitForTheNext) {
    MainQueue queue;
    std::vector<std::string> order;
    queue.post([&] {
        order.push_back("first");
        queue.post([&] { order.push_back("posted inside"); });
    });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order.back(), "posted inside");
}

// Delays count on the queue's clock, here a virtual one moved by hand.
TEST(MainQueue, AfterRunsWhenTheClockReachesTheDueTime) {
    double now = 0.0;
    MainQueue queue([&] { return now; });
    std::vector<std::string> order;
    queue.after(0.5, [&] { order.push_back("b at 0.5"); });
    queue.after(0.25, [&] { order.push_back("a at 0.25"); });
    queue.after(0.5, [&] { order.push_back("c at 0.5, given later"); });
    queue.after(-3.0, [&] { order.push_back("negative delay"); });

    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, std::vector<std::string>{"negative delay"});
    now = 0.2;
    EXPECT_EQ(queue.drain(), 0u);
    now = 0.49;
    EXPECT_EQ(queue.drain(), 1u);
    now = 0.5;
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"negative delay", "a at 0.25", "b at 0.5", "c at 0.5, given later"}));
    EXPECT_EQ(queue.pending(), 0u);

    // A delay is counted from when it is given.
    now = 10.0;
    queue.after(1.0, [&] { order.push_back("d"); });
    now = 10.9;
    EXPECT_EQ(queue.drain(), 0u);
    now = 11.0;
    EXPECT_EQ(queue.drain(), 1u);
}

TEST(MainQueue, DrainOnlyOnTheMainThread) {
    MainQueue queue;
    bool ran = false;
    queue.post([&] { ran = true; });
    size_t drainedElsewhere = 99;
    std::thread other([&] { drainedElsewhere = queue.drain(); });
    other.join();
    EXPECT_EQ(drainedElsewhere, 0u);
    EXPECT_FALSE(ran);

    // Rebinding moves the main thread.
    std::thread newMain([&] {
        queue.bindToCurrentThread();
        drainedElsewhere = queue.drain();
    });
    newMain.join();
    EXPECT_EQ(drainedElsewhere, 1u);
    EXPECT_TRUE(ran);
}

// Closing drops what waits, releases a blocked runSync caller with false and refuses more.
TEST(MainQueue, CloseReleasesWaitersAndRefusesLaterTasks) {
    MainQueue queue;
    std::atomic<int> ranCount{0};
    queue.post([&] { ++ranCount; });
    queue.after(1.0, [&] { ++ranCount; });

    std::atomic<int> syncResult{-1};
    std::thread waiter([&] { syncResult = queue.runSync([&] { ++ranCount; }) ? 1 : 0; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (queue.pending() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(queue.pending(), 3u);

    queue.close();
    waiter.join();
    EXPECT_EQ(syncResult, 0);
    EXPECT_EQ(ranCount, 0);
    EXPECT_TRUE(queue.isClosed());
    EXPECT_FALSE(queue.post([&] { ++ranCount; }));
    EXPECT_FALSE(queue.after(0.0, [&] { ++ranCount; }));
    EXPECT_FALSE(queue.runSync([&] { ++ranCount; }));
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_EQ(ranCount, 0);
}

TEST(MainQueue, EmptyTasksAreRefused) {
    MainQueue queue;
    EXPECT_FALSE(queue.post(nullptr));
    EXPECT_FALSE(queue.runSync(nullptr));
    EXPECT_FALSE(queue.after(1.0, nullptr));
    EXPECT_EQ(queue.pending(), 0u);
}
