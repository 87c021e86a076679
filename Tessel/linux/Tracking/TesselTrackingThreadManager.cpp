#include "TesselTrackingThreadManager.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

class TesselTrackingThreadManager::Timer
{
public:
    double period = 0.0;
    Task task;
    bool cancelled = false; // guarded by the state's lock
};

using Clock = std::chrono::steady_clock;

// What the worker thread shares with the manager; it outlives a manager released on the
// worker itself.
struct TesselTrackingThreadManager::State
{
    std::mutex lock; // guards everything below
    std::condition_variable wake;
    std::deque<Task> tasks;
    std::multimap<Clock::time_point, std::shared_ptr<Timer>> timers;
    bool stopping = false;
    bool exited = false;
    std::thread::id workerId;

    // A task or timer may hold the last reference to what it works on, whose destructor comes
    // back here (cancelling its timer takes the lock): each is let go with the lock off.
    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        workerId = std::this_thread::get_id();
        for (;;)
        {
            if (!tasks.empty())
            {
                Task task = std::move(tasks.front());
                tasks.pop_front();
                guard.unlock();
                task();
                task = nullptr;
                guard.lock();
                continue;
            }
            if (stopping)
            {
                exited = true;
                return;
            }
            if (timers.empty())
            {
                wake.wait(guard);
                continue;
            }
            const auto first = timers.begin();
            if (first->first > Clock::now())
            {
                // A copy: the wait reads its deadline again after waking, when the timer may be
                // gone (cleared by the shutdown, or another one came first).
                const Clock::time_point due = first->first;
                wake.wait_until(guard, due);
                continue;
            }
            std::shared_ptr<Timer> timer = first->second;
            timers.erase(first);
            if (timer->cancelled)
            {
                guard.unlock();
                timer.reset();
                guard.lock();
                continue;
            }
            // A zero period would spin: repeats come at least a millisecond apart.
            const double period = timer->period > 0.001 ? timer->period : 0.001;
            timers.emplace(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period)),
                           timer);
            Task task = timer->task;
            guard.unlock();
            task();
            task = nullptr;
            timer.reset();
            guard.lock();
        }
    }
};

namespace {

std::mutex g_instanceLock; // guards the two below
std::shared_ptr<TesselTrackingThreadManager> g_instance;
int g_instanceCount = 0;

} // namespace

TesselTrackingThreadManager::TesselTrackingThreadManager() : m_state(std::make_shared<State>())
{
    std::shared_ptr<State> state = m_state;
    m_worker = std::thread([state] { state->run(); });
}

TesselTrackingThreadManager::~TesselTrackingThreadManager()
{
    shutdown();
    // The worker is joined, so that no thread of the services outlives their end (one still
    // leaving while the process exits races with everything that runs at exit). Released on
    // the worker itself, the manager lets it end on its own: it returns right after this.
    if (m_worker.joinable())
    {
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
}

std::shared_ptr<TesselTrackingThreadManager> TesselTrackingThreadManager::acquireInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance)
        g_instance.reset(new TesselTrackingThreadManager());
    ++g_instanceCount;
    return g_instance;
}

void TesselTrackingThreadManager::releaseInstance()
{
    std::shared_ptr<TesselTrackingThreadManager> last;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        if (g_instanceCount <= 0)
            return;
        if (--g_instanceCount == 0)
            last = std::move(g_instance);
    }
}

std::shared_ptr<TesselTrackingThreadManager::Timer> TesselTrackingThreadManager::createTimer(double seconds, Task task)
{
    auto timer = std::make_shared<Timer>();
    timer->period = seconds > 0.0 ? seconds : 0.0;
    timer->task = std::move(task);
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timer->period));
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->timers.emplace(due, timer);
    }
    m_state->wake.notify_all();
    return timer;
}

void TesselTrackingThreadManager::cancelTimer(const std::shared_ptr<Timer>& timer)
{
    if (!timer)
        return;
    std::lock_guard<std::mutex> guard(m_state->lock);
    timer->cancelled = true;
}

void TesselTrackingThreadManager::runInWorkerThread(bool wait, Task task)
{
    if (!task)
        return;
    if (!wait)
    {
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            if (m_state->exited)
                return;
            m_state->tasks.push_back(std::move(task));
        }
        m_state->wake.notify_all();
        return;
    }
    if (isWorkerThread())
    {
        task();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    {
        std::unique_lock<std::mutex> guard(m_state->lock);
        if (m_state->exited)
        {
            guard.unlock();
            task();
            return;
        }
        m_state->tasks.push_back([&] {
            task();
            std::lock_guard<std::mutex> g(doneLock);
            done = true;
            doneSignal.notify_all();
        });
    }
    m_state->wake.notify_all();
    std::unique_lock<std::mutex> g(doneLock);
    doneSignal.wait(g, [&] { return done; });
}

bool TesselTrackingThreadManager::isWorkerThread() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->workerId == std::this_thread::get_id();
}

void TesselTrackingThreadManager::shutdown()
{
    // The timers go with the lock off: one may hold the last reference to a tracker whose
    // destructor cancels its timer.
    std::multimap<Clock::time_point, std::shared_ptr<Timer>> timers;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->stopping = true;
        timers.swap(m_state->timers);
    }
    m_state->wake.notify_all();
}
