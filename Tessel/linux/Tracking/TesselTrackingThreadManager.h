#pragma once
// The one serial worker queue of usage tracking, shared by every tracker: events are
// converted and stored, uploads prepared and timers fired there, one task at a time, so the
// trackers' state needs no locks of its own. The shared manager lives while anyone holds it
// (acquireInstance / releaseInstance); the last release ends it, and a later acquire makes a
// new manager with a new queue. Tasks already queued when it ends still run, and its end waits
// for them (the worker is joined); timers do not run.
//
// Threads: any thread may acquire, release, queue and start or cancel timers. A task on the
// queue that asks to wait for another task runs it at once instead (it would wait for itself).

#include <functional>
#include <memory>
#include <thread>

class TesselTrackingThreadManager
{
public:
    using Task = std::function<void()>;

    // A started timer: first firing after its delay, then repeating with the same period,
    // until cancelled.
    class Timer;

    static std::shared_ptr<TesselTrackingThreadManager> acquireInstance();
    static void releaseInstance();

    ~TesselTrackingThreadManager();

    // 0 or a negative delay fires at once.
    std::shared_ptr<Timer> createTimer(double seconds, Task task);
    void cancelTimer(const std::shared_ptr<Timer>& timer);
    void runInWorkerThread(Task task) { runInWorkerThread(false, std::move(task)); }
    void runInWorkerThread(bool wait, Task task);
    bool isWorkerThread() const;
    // Releases the queue early; nothing in the system calls it.
    void shutdown();

private:
    struct State;
    TesselTrackingThreadManager();
    std::shared_ptr<State> m_state;
    std::thread m_worker; // joined by the destructor
};
