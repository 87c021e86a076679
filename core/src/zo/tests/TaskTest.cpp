// Loader tasks: the period, progress read by the main thread, the render hand-off (closures run
// on the main thread by its draws, in order, with the draw's renderer), the task kept alive by
// its thread, and shutdown releasing a worker that waits for a draw.

#include "zo/System.h"
#include "zo/Task.h"
#include "zo/tests/ChildProcess.h"
#include "zo/tests/Eventually.h"
#include "zo/tests/StderrCapture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Renderers are never dereferenced by the hand-off: stand-in addresses serve.
alignas(16) char g_RendererA[16];
alignas(16) char g_RendererB[16];
m3g::Renderer* const kRendererA = reinterpret_cast<m3g::Renderer*>(g_RendererA);
m3g::Renderer* const kRendererB = reinterpret_cast<m3g::Renderer*>(g_RendererB);

// A short period keeps the draw loops of these tests quick.
constexpr float kShortPeriod = 0.001f;

// A task whose Run is the given body.
class BodyTask : public zo::Task
{
public:
    using Body = std::function<void(BodyTask&)>;
    BodyTask(float periodSeconds, Body body) : Task(periodSeconds), m_Body(std::move(body)) {}
    void Run() override { m_Body(*this); }

private:
    Body m_Body;
};

// The owning layer's part: draws until the condition holds (or the time runs out); counts the
// draws that ran a hand-off when asked.
template <class Condition>
bool DrawUntil(zo::Task& task, m3g::Renderer* renderer, Condition condition, int* handOffsRun = nullptr)
{
    return zo::test::Eventually(
        [&] {
            if (condition())
                return true;
            if (task.UpdateRender(renderer) && handOffsRun)
                ++*handOffsRun;
            return false;
        });
}

// What a closure saw when it ran.
struct Served
{
    int index;
    m3g::Renderer* renderer;
    std::thread::id thread;
};

TEST(Task, PeriodIsTheWholeMillisecondsOfTheSeconds)
{
    struct Case
    {
        float seconds;
        int64_t expectedSeconds, expectedNanoseconds;
    };
    const Case cases[] = {
        {0.05f, 0, 50'000'000},  // the loaders
        {0.01f, 0, 10'000'000},  // the car loader
        {0.0005f, 0, 0},         // below a millisecond: a yield
        {1.5f, 1, 500'000'000},
        {2.0f, 2, 0},
        {-0.05f, 0, 0},
        {std::nanf(""), 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        BodyTask task(c.seconds, [](BodyTask&) {});
        EXPECT_EQ(task.GetPeriod().mSeconds, c.expectedSeconds);
        EXPECT_EQ(task.GetPeriod().mNanoseconds, c.expectedNanoseconds);
    }
}

TEST(Task, MainThreadReadsTheWorkersProgress)
{
    constexpr int kSteps = 8;
    auto task = std::make_shared<BodyTask>(kShortPeriod, [](BodyTask& self) {
        for (int step = 1; step <= kSteps; ++step)
        {
            self.SetProgress(float(step) / kSteps);
            zo::IThread::Sleep(1.0f);
        }
    });
    EXPECT_EQ(task->GetProgress(), 0.0f);
    ASSERT_TRUE(task->Start());

    float last = 0.0f;
    bool ordered = true;
    bool onSteps = true;
    ASSERT_TRUE(zo::test::Eventually([&] {
        const float progress = task->GetProgress();
        ordered = ordered && progress >= last;
        onSteps = onSteps && std::floor(progress * kSteps) == progress * kSteps;
        last = progress;
        return progress == 1.0f; // the loading layers' test for done
    }));
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(onSteps);
    EXPECT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
}

TEST(Task, HandOffsRunOnTheMainThreadInOrderWithTheDrawsRenderer)
{
    constexpr int kHandOffs = 6;
    std::vector<Served> served; // main thread only: the closures run there
    std::vector<bool> results(kHandOffs, false);
    std::atomic<bool> finished{false};
    auto task = std::make_shared<BodyTask>(kShortPeriod, [&](BodyTask& self) {
        for (int i = 0; i < kHandOffs; ++i)
        {
            results[i] = self.RunWithRenderer([&served, i](m3g::Renderer* renderer) {
                served.push_back({i, renderer, std::this_thread::get_id()});
            });
        }
        finished = true;
    });
    ASSERT_TRUE(task->Start());
    int handOffsRun = 0;
    ASSERT_TRUE(DrawUntil(*task, kRendererA, [&] { return finished.load(); }, &handOffsRun));
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));

    EXPECT_EQ(handOffsRun, kHandOffs) << "each draw that ran a closure says so";
    ASSERT_EQ(served.size(), size_t(kHandOffs));
    for (int i = 0; i < kHandOffs; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(results[i]);
        EXPECT_EQ(served[i].index, i);
        EXPECT_EQ(served[i].renderer, kRendererA);
        EXPECT_EQ(served[i].thread, std::this_thread::get_id());
    }
    // Nothing is left pending: another draw runs nothing.
    EXPECT_FALSE(task->UpdateRender(kRendererA));
    EXPECT_EQ(served.size(), size_t(kHandOffs));
}

TEST(Task, WorkerWaitsUntilADrawServesIt)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    std::atomic<int> runs{0};
    bool result = false;
    auto task = std::make_shared<BodyTask>(kShortPeriod, [&](BodyTask& self) {
        entered = true;
        result = self.RunWithRenderer([&](m3g::Renderer*) { runs.fetch_add(1); });
        returned = true;
    });
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(zo::test::Eventually([&] { return entered.load(); }));

    // No draw: the worker stays blocked and nothing runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(runs.load(), 0);

    ASSERT_TRUE(DrawUntil(*task, kRendererA, [&] { return returned.load(); }));
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
    EXPECT_TRUE(result);
    EXPECT_EQ(runs.load(), 1);
}

TEST(Task, EachTasksClosuresRunOnlyInItsOwnDraws)
{
    std::vector<std::string> served; // main thread only
    std::atomic<bool> doneA{false};
    std::atomic<bool> doneB{false};
    auto makeTask = [&](const char* name, std::atomic<bool>& done) {
        return std::make_shared<BodyTask>(kShortPeriod, [&served, &done, name](BodyTask& self) {
            self.RunWithRenderer([&served, name](m3g::Renderer*) { served.push_back(name); });
            done = true;
        });
    };
    auto taskA = makeTask("A", doneA);
    auto taskB = makeTask("B", doneB);
    ASSERT_TRUE(taskA->Start());
    ASSERT_TRUE(taskB->Start());

    ASSERT_TRUE(DrawUntil(*taskA, kRendererA, [&] { return doneA.load(); }));
    EXPECT_EQ(served, std::vector<std::string>{"A"});
    EXPECT_FALSE(doneB.load());

    ASSERT_TRUE(DrawUntil(*taskB, kRendererB, [&] { return doneB.load(); }));
    EXPECT_EQ(served, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
}

TEST(Task, DrawWithNothingPendingSleepsThePeriod)
{
    BodyTask task(0.05f, [](BodyTask&) {});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(task.UpdateRender(kRendererA)) << "it slept";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

// The calling thread's voluntary context switches so far: each sleep or blocking wait is one.
long VoluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

TEST(Task, ADrawServesAClosureThatComesWhileItWaits)
{
    // A period far beyond the test's bounds: the draw returns because the closure came, not
    // because its period ran out.
    std::atomic<bool> drawing{false};
    std::atomic<int> runs{0};
    auto task = std::make_shared<BodyTask>(600.0f, [&](BodyTask& self) {
        ASSERT_TRUE(zo::test::Eventually([&] { return drawing.load(); }, 60000)) << "waited for the draw to begin";
        self.RunWithRenderer([&](m3g::Renderer*) { runs.fetch_add(1); });
    });
    ASSERT_TRUE(task->Start());
    drawing = true;
    EXPECT_TRUE(task->UpdateRender(kRendererA)) << "the draw ran the closure that came while it waited";
    EXPECT_EQ(runs.load(), 1);
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
}

TEST(Task, AWorkerWaitingForADrawSleepsInsteadOfPolling)
{
    // A worker that polled for its draw, even with a millisecond's sleep between looks, would
    // wake hundreds of times while the main thread takes its time to draw; one that waits on
    // the hand-off wakes a few times at most.
    std::atomic<bool> entered{false};
    std::atomic<long> switches{-1};
    auto task = std::make_shared<BodyTask>(kShortPeriod, [&](BodyTask& self) {
        const long before = VoluntarySwitches();
        entered = true;
        self.RunWithRenderer([](m3g::Renderer*) {});
        switches = VoluntarySwitches() - before;
    });
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(zo::test::Eventually([&] { return entered.load(); }));
    // The main thread is busy elsewhere for a while: the window in which a poller would spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(DrawUntil(*task, kRendererA, [&] { return switches.load() >= 0; }));
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
    EXPECT_LT(switches.load(), 20) << "the worker woke up that often while it waited for one draw";
}

TEST(Task, EmptyClosureFailsAndLeavesNothingForTheDraw)
{
    BodyTask task(kShortPeriod, [](BodyTask&) {});
    bool fromWorker = true;
    std::thread worker([&] { fromWorker = task.RunWithRenderer(zo::Task::RenderClosure()); });
    worker.join();
    EXPECT_FALSE(fromWorker);
    EXPECT_FALSE(task.RunWithRenderer(nullptr)); // on the main thread too
    task.UpdateRender(kRendererA);               // nothing pending: no empty call

    // The monitor is idle: a real hand-off goes through afterwards.
    int runs = 0;
    std::atomic<bool> returned{false};
    std::thread second([&] {
        task.RunWithRenderer([&](m3g::Renderer*) { ++runs; });
        returned = true;
    });
    EXPECT_TRUE(DrawUntil(task, kRendererA, [&] { return returned.load(); }));
    second.join();
    EXPECT_EQ(runs, 1);
}

TEST(Task, MainThreadRunsItsOwnClosureAtOnceWithTheLatestRenderer)
{
    BodyTask task(kShortPeriod, [](BodyTask&) {});
    task.UpdateRender(kRendererB); // a draw: the main thread's renderer is known from here on
    std::vector<Served> served;
    EXPECT_TRUE(task.RunWithRenderer([&](m3g::Renderer* renderer) {
        served.push_back({0, renderer, std::this_thread::get_id()});
    }));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].renderer, kRendererB);
    EXPECT_EQ(served[0].thread, std::this_thread::get_id());
}

TEST(TaskDeathTest, MainThreadBeforeAnyDrawFails)
{
    zo::test::RunInChildProcess([] {
        BodyTask task(kShortPeriod, [](BodyTask&) {});
        int runs = 0;
        zo::test::StderrCapture capture;
        EXPECT_FALSE(task.RunWithRenderer([&](m3g::Renderer*) { ++runs; }));
        const std::string text = capture.Finish();
        EXPECT_EQ(runs, 0);
        EXPECT_NE(text.find("no renderer before the first draw"), std::string::npos) << text;
    });
}

TEST(Task, TaskReleasedByItsOwnerLivesUntilItsThreadEnds)
{
    // What the task's destructor leaves behind, outliving the task.
    struct Trace
    {
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<bool> destroyed{false};
        std::atomic<bool> destroyedWhileRunning{false};
        std::atomic<float> finalProgress{0.0f};
    };
    class WatchedTask : public zo::Task
    {
    public:
        explicit WatchedTask(std::shared_ptr<Trace> trace) : Task(kShortPeriod), m_Trace(std::move(trace)) {}
        ~WatchedTask() override
        {
            m_Trace->finalProgress = GetProgress();
            m_Trace->destroyed = true;
        }
        void Run() override
        {
            m_Trace->started = true;
            while (!m_Trace->release.load())
                zo::IThread::Sleep(1.0f);
            // The owner is gone by now: these touch the task's own lock and members.
            for (int step = 1; step <= 4; ++step)
                SetProgress(0.25f * step);
            m_Trace->destroyedWhileRunning = m_Trace->destroyed.load();
        }

    private:
        std::shared_ptr<Trace> m_Trace;
    };

    auto trace = std::make_shared<Trace>();
    auto task = std::make_shared<WatchedTask>(trace);
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(zo::test::Eventually([&] { return trace->started.load(); }));
    task.reset(); // the layer lets go while the loader runs
    EXPECT_FALSE(trace->destroyed.load());

    trace->release = true;
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));
    EXPECT_TRUE(trace->destroyed.load()); // by its thread, before the thread counted as ended
    EXPECT_FALSE(trace->destroyedWhileRunning.load());
    EXPECT_EQ(trace->finalProgress.load(), 1.0f);
}

TEST(TaskDeathTest, ShutdownReleasesAWorkerWaitingForADraw)
{
    zo::test::RunInChildProcess([] {
        std::atomic<bool> entered{false};
        std::atomic<int> runs{0};
        bool first = true;
        bool second = true;
        auto task = std::make_shared<BodyTask>(kShortPeriod, [&](BodyTask& self) {
            entered = true;
            first = self.RunWithRenderer([&](m3g::Renderer*) { runs.fetch_add(1); });
            second = self.RunWithRenderer([&](m3g::Renderer*) { runs.fetch_add(1); });
        });
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(zo::test::Eventually([&] { return entered.load(); }));
        task.reset(); // the layer is gone: nothing will draw for this task

        zo::test::StderrCapture capture;
        zo::System::Shutdown();
        const std::string text = capture.Finish();

        EXPECT_TRUE(zo::Task::AreRenderHandOffsClosed());
        EXPECT_EQ(zo::IThread::GetLiveThreadCount(), 0); // the pass waited for it
        EXPECT_FALSE(first);
        EXPECT_FALSE(second); // later hand-offs fail at once
        EXPECT_EQ(runs.load(), 0);
        EXPECT_EQ(text.find("still running"), std::string::npos) << text;
    });
}

// The end waits for a thread that is slow to leave its work, saying which it waits for, and
// tears nothing down before it has ended; no thread starts meanwhile.
TEST(TaskDeathTest, ShutdownWaitsForAThreadThatIsSlowToEndAndSaysSo)
{
    zo::test::RunInChildProcess([] {
        // Blocked on something other than a hand-off, the thread outlives the first wait; it is
        // let go once the end has said that it waits for it.
        auto release = std::make_shared<std::atomic<bool>>(false);
        std::atomic<bool> entered{false};
        std::atomic<bool> sawStopping{false};
        auto task = std::make_shared<BodyTask>(kShortPeriod, [release, &entered, &sawStopping](BodyTask&) {
            entered = true;
            while (!release->load())
                zo::IThread::Sleep(1.0f);
            sawStopping = zo::IThread::IsStopping();
        });
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(zo::test::Eventually([&] { return entered.load(); }));

        zo::test::StderrCapture capture;
        // Waits for the end's first line on the captured error output, then lets the thread go.
        std::thread releaser([release] {
            struct stat written = {};
            zo::test::Eventually([&] { return ::fstat(STDERR_FILENO, &written) == 0 && written.st_size > 0; },
                                 zo::IThread::kShutdownGiveUpMilliseconds / 2);
            *release = true;
        });
        zo::System::Shutdown();
        releaser.join();
        const std::string text = capture.Finish();
        EXPECT_NE(text.find("IThread::StopThreads: 1 thread(s) still running after 2000 ms; waiting for them"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("left standing"), std::string::npos) << text;
        EXPECT_EQ(zo::IThread::GetLiveThreadCount(), 0);
        EXPECT_TRUE(sawStopping.load());

        // No thread starts after the end.
        auto late = std::make_shared<BodyTask>(kShortPeriod, [](BodyTask&) {});
        EXPECT_FALSE(late->Start());
        EXPECT_EQ(zo::IThread::GetLiveThreadCount(), 0);
    });
}

} // namespace
