// Engine threads: started on a thread of their own that shares ownership of the object, counted
// as live until Run returns; the millisecond sleep.

#include "zo/IThread.h"
#include "zo/tests/Eventually.h"
#include "zo/tests/StderrCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Runs until released, recording the thread it ran on.
class GatedThread : public zo::IThread
{
public:
    void Run() override
    {
        runThread = std::this_thread::get_id();
        current = zo::IThread::GetCurrent();
        started = true;
        while (!release.load())
            zo::IThread::Sleep(1.0f);
    }

    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::thread::id runThread;
    zo::IThread* current = nullptr;
};

TEST(IThread, StartRunsOnAnotherThreadCountedLiveUntilRunReturns)
{
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
    auto thread = std::make_shared<GatedThread>();
    thread->SetName("gated");
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(zo::test::Eventually([&] { return thread->started.load(); }));

    EXPECT_NE(thread->runThread, std::this_thread::get_id());
    // Each thread knows the object it runs; the main thread runs none.
    EXPECT_EQ(thread->current, thread.get());
    EXPECT_EQ(zo::IThread::GetCurrent(), nullptr);
    EXPECT_EQ(zo::IThread::GetLiveThreadCount(), 1);
    EXPECT_FALSE(zo::IThread::WaitForThreads(30)); // still running: the wait runs out
    EXPECT_EQ(thread.use_count(), 2);              // the running thread holds its share

    thread->release = true;
    EXPECT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
    EXPECT_EQ(zo::IThread::GetLiveThreadCount(), 0);
    EXPECT_EQ(thread.use_count(), 1);
}

TEST(IThread, StartRefusesAnObjectWithoutASharedOwner)
{
    const int live = zo::IThread::GetLiveThreadCount();
    GatedThread unowned;
    unowned.release = true;
    zo::test::StderrCapture capture;
    EXPECT_FALSE(unowned.Start());
    const std::string text = capture.Finish();
    EXPECT_NE(text.find("not held by a shared pointer"), std::string::npos) << text;
    EXPECT_FALSE(unowned.started.load());
    EXPECT_EQ(zo::IThread::GetLiveThreadCount(), live);
}

TEST(IThread, MainThreadIsTheThreadOfStaticInitialisation)
{
    EXPECT_TRUE(zo::IThread::IsMainThread());
    bool onOther = true;
    std::thread other([&] { onOther = zo::IThread::IsMainThread(); });
    other.join();
    EXPECT_FALSE(onOther);
}

TEST(IThread, SleepLastsAtLeastTheWholeMilliseconds)
{
    struct Case
    {
        float milliseconds;
        int atLeast;
    };
    // A fraction sleeps a whole millisecond: pollers that sleep 0.1 ms between looks must not spin.
    const Case cases[] = {{0.1f, 1}, {0.5f, 1}, {1.9f, 1}, {20.0f, 20}, {35.7f, 35}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.milliseconds);
        const auto start = std::chrono::steady_clock::now();
        zo::IThread::Sleep(c.milliseconds);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.atLeast));
    }

    // Values that are no duration at all return.
    const float none[] = {0.0f, -5.0f, -std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float milliseconds : none)
        zo::IThread::Sleep(milliseconds);
}

} // namespace
