#include "zo/Task.h"

#include "zo/log/Log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>
#include <cstdint>

namespace zo {

namespace {

// Set once, by the shutdown pass: the main thread serves no hand-off after it.
std::atomic<bool> s_HandOffsClosed{false};

// The monitors of the workers waiting in RunWithRenderer, woken when hand-offs close.
std::mutex s_WaitersLock;
std::vector<ThreadMonitor*> s_Waiters; // guarded by s_WaitersLock

// Lists a monitor among the waiters for a scope.
class WaitingWorker
{
public:
    explicit WaitingWorker(ThreadMonitor& monitor) : m_Monitor(monitor)
    {
        std::lock_guard<std::mutex> guard(s_WaitersLock);
        s_Waiters.push_back(&m_Monitor);
    }
    ~WaitingWorker()
    {
        std::lock_guard<std::mutex> guard(s_WaitersLock);
        s_Waiters.erase(std::find(s_Waiters.begin(), s_Waiters.end(), &m_Monitor));
    }
    WaitingWorker(const WaitingWorker&) = delete;
    WaitingWorker& operator=(const WaitingWorker&) = delete;

private:
    ThreadMonitor& m_Monitor;
};

// The renderer of the latest draw, for closures that the main thread hands to itself.
std::atomic<::m3g::Renderer*> s_MainRenderer{nullptr};

// A day: periods beyond it are cut to it rather than overflowing the conversion.
constexpr float kLongestPeriodMilliseconds = 86'400'000.0f;

Korv::Thread::ThreadTime PeriodFromSeconds(float periodSeconds)
{
    float milliseconds = periodSeconds * 1000.0f;
    if (!(milliseconds > 0.0f)) // negative and NaN
        return Korv::Thread::ThreadTime();
    if (milliseconds > kLongestPeriodMilliseconds)
        milliseconds = kLongestPeriodMilliseconds;
    const int64_t n = static_cast<int64_t>(milliseconds);
    return Korv::Thread::ThreadTime(n / 1000, (n % 1000) * 1'000'000);
}

} // namespace

Task::Task(float periodSeconds)
    : monitor(kHandOffIdle)
    , progress(0.0f)
    , period(PeriodFromSeconds(periodSeconds))
{
}

Task::~Task() = default;

float Task::GetProgress()
{
    ThreadLockGuard guard(lock);
    return progress;
}

void Task::SetProgress(float value)
{
    ThreadLockGuard guard(lock);
    progress = value;
}

bool Task::RunWithRenderer(const RenderClosure& closure)
{
    // An empty closure would throw on the main thread, in the middle of its draw.
    if (!closure || s_HandOffsClosed.load())
        return false;

    if (IsMainThread())
    {
        // Handing off to itself would wait for a draw that this very thread has to make.
        ::m3g::Renderer* renderer = s_MainRenderer.load();
        if (renderer == nullptr)
        {
            if (log::error.enabled)
                log::error.stream << "Task::RunWithRenderer: no renderer before the first draw\n";
            return false;
        }
        closure(renderer);
        return true;
    }

    const WaitingWorker waiting(monitor);
    // Claim the monitor: one hand-off at a time per task.
    if (!monitor.Wait(kHandOffIdle, kHandOffBusy, s_HandOffsClosed))
        return false;
    renderClosure = closure;
    monitor.Set(kHandOffPending);

    // The main thread takes it (pending to busy), runs it and sets the monitor idle; this
    // thread sleeps on the monitor until then.
    if (monitor.Wait(kHandOffIdle, kHandOffIdle, s_HandOffsClosed))
        return true;
    // Hand-offs were closed meanwhile. Taking the closure back from the pending state settles
    // the race with a last draw: either that draw claimed it and runs it (this thread waits for
    // its end), or this thread did and nothing runs it.
    if (monitor.Swap(kHandOffPending, kHandOffBusy))
    {
        renderClosure = nullptr;
        monitor.Set(kHandOffIdle);
        return false;
    }
    monitor.Wait(kHandOffIdle, kHandOffIdle);
    return true;
}

bool Task::UpdateRender(::m3g::Renderer* renderer)
{
    s_MainRenderer.store(renderer);
    // Waits on the monitor, at most the period, for the worker's next closure: one that comes
    // meanwhile runs at once, and the waiting main thread leaves the processor to the worker.
    const int64_t periodMilliseconds = int64_t(period.mSeconds) * 1000 + int64_t(period.mNanoseconds) / 1'000'000;
    if (monitor.WaitFor(kHandOffPending, kHandOffBusy, static_cast<int>(periodMilliseconds)))
    {
        // The closure stays stored until the next hand-off replaces it.
        renderClosure(renderer);
        monitor.Set(kHandOffIdle);
        return true;
    }
    return false;
}

void Task::CloseRenderHandOffs()
{
    s_HandOffsClosed.store(true);
    {
        std::lock_guard<std::mutex> guard(s_WaitersLock);
        for (ThreadMonitor* waiter : s_Waiters)
            waiter->Wake();
    }
    // The renderer goes with the rest of the engine.
    s_MainRenderer.store(nullptr);
}

bool Task::IsAnyWorkerWaiting()
{
    std::lock_guard<std::mutex> guard(s_WaitersLock);
    return !s_Waiters.empty();
}

bool Task::AreRenderHandOffsClosed()
{
    return s_HandOffsClosed.load();
}

} // namespace zo
