#include "zo/IThread.h"

#include <algorithm>

#include "zo/log/Log.h"

#include <KorvThread/Semaphore.h>
#include <KorvThread/Thread.h>
#include <KorvThread/ThreadTime.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zo {

class ThreadEnd
{
public:
    static void Mark(IThread& thread) { thread.m_Running.store(false); }
};

namespace {

// The engine's static initialisation runs on the main thread, before any engine thread exists.
const Korv::Thread::ThreadId s_MainThread = Korv::Thread::GetThreadId();

// Set once by StopThreads: no thread starts after it.
std::atomic<bool> gStopping{false};

// The started threads whose Run has not returned.
struct LiveThreads
{
    std::mutex mutex; // guards count
    std::condition_variable ended;
    int count = 0;
};

// Made on first use and never destroyed: a thread may end while static destructors run.
LiveThreads& GetLiveThreads()
{
    static LiveThreads* live = new LiveThreads();
    return *live;
}

void CountThreadEnded()
{
    LiveThreads& live = GetLiveThreads();
    {
        std::lock_guard<std::mutex> guard(live.mutex);
        --live.count;
    }
    live.ended.notify_all();
}

// The new thread's share of its object.
struct StartContext
{
    std::shared_ptr<IThread> thread;
};

// The object this thread runs, for GetCurrent.
thread_local IThread* t_CurrentThread = nullptr;

intptr_t ThreadEntry(void* context)
{
    StartContext* start = static_cast<StartContext*>(context);
    t_CurrentThread = start->thread.get();
    start->thread->Run();
    ThreadEnd::Mark(*start->thread);
    t_CurrentThread = nullptr;
    // The reference goes before the thread counts as ended: when this thread is the last owner,
    // the object is destroyed here, and the shutdown pass must not run ahead of that.
    delete start;
    CountThreadEnded();
    return 0;
}

// Sleeps longer than this are cut to it: a float far out of the 64-bit range would not convert.
constexpr float kLongestSleepMilliseconds = 1.0e12f;

} // namespace

bool IThread::Start()
{
    std::shared_ptr<IThread> self = weak_from_this().lock();
    if (!self)
    {
        // The error channel is written by the main thread only.
        if (IsMainThread() && log::error.enabled)
            log::error.stream << "IThread::Start: the thread object is not held by a shared pointer\n";
        return false;
    }

    {
        // Under the count's lock: StopThreads sets the flag under it too, so a thread either
        // counts before the end begins to wait or never starts.
        LiveThreads& live = GetLiveThreads();
        std::lock_guard<std::mutex> guard(live.mutex);
        if (gStopping.load())
        {
            if (IsMainThread() && log::info.enabled)
                log::info.stream << "IThread::Start: the program is ending; no thread starts\n";
            return false;
        }
        ++live.count;
    }
    m_Running.store(true);
    StartContext* context = new StartContext{std::move(self)};
    // The handle is dropped at the end of this scope; the thread runs on, detached.
    Korv::Thread::Thread thread;
    if (thread.Begin(&ThreadEntry, context, nullptr, Korv::Thread::Thread::GetGlobalRunnableFunctionUserWrapper()) == 0)
    {
        delete context;
        m_Running.store(false);
        CountThreadEnded();
        if (IsMainThread() && log::error.enabled)
            log::error.stream << "IThread::Start: the thread could not be started\n";
        return false;
    }
    return true;
}

void IThread::SetName(const char* /*name*/)
{
}

void IThread::Sleep(float milliseconds)
{
    if (!(milliseconds > 0.0f)) // NaN too
        return;
    if (milliseconds > kLongestSleepMilliseconds)
        milliseconds = kLongestSleepMilliseconds;
    // A fraction of a millisecond still sleeps a whole one. Truncated to nothing, the pollers
    // that sleep 0.1 ms between looks (the thread monitor, a task waiting for the main thread)
    // would spin on the clock instead of letting the thread they wait for run.
    const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(milliseconds));
    const Korv::Thread::ThreadTime deadline =
        Korv::Thread::GetThreadTime() + Korv::Thread::ThreadTime(n / 1000, (n % 1000) * 1'000'000);
    // Nothing ever signals it: the wait ends at the deadline.
    Korv::Thread::Semaphore semaphore(0);
    semaphore.Wait(deadline);
}

IThread* IThread::GetCurrent()
{
    return t_CurrentThread;
}

bool IThread::IsMainThread()
{
    return Korv::Thread::GetThreadId() == s_MainThread;
}

int IThread::GetLiveThreadCount()
{
    LiveThreads& live = GetLiveThreads();
    std::lock_guard<std::mutex> guard(live.mutex);
    return live.count;
}

bool IThread::WaitForThreads(int milliseconds)
{
    LiveThreads& live = GetLiveThreads();
    std::unique_lock<std::mutex> guard(live.mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
    return live.ended.wait_until(guard, deadline, [&live] { return live.count == 0; });
}

bool IThread::IsStopping()
{
    return gStopping.load();
}

bool IThread::StopThreads()
{
    {
        LiveThreads& live = GetLiveThreads();
        std::lock_guard<std::mutex> guard(live.mutex);
        gStopping.store(true);
    }
    if (WaitForThreads(kShutdownWaitMilliseconds))
        return true;
    if (log::error.enabled)
        log::error.stream << "IThread::StopThreads: " << GetLiveThreadCount() << " thread(s) still running after "
                          << kShutdownWaitMilliseconds << " ms; waiting for them\n";
    if (WaitForThreads(kShutdownGiveUpMilliseconds - kShutdownWaitMilliseconds))
        return true;
    if (log::error.enabled)
        log::error.stream << "IThread::StopThreads: " << GetLiveThreadCount() << " thread(s) still running after "
                          << kShutdownGiveUpMilliseconds << " ms; what they use is left standing\n";
    return false;
}

} // namespace zo
