#pragma once
// The engine's allocation metrics: one process-wide object from the very start of the process
// (the engine's static start creates it) to its static shutdown. Its re-entrant lock also
// serialises every change of the debug-menu registry, so that items registered from the main
// thread and from the start-up loader thread are ordered with each other and with the
// metrics' own reports.
//
// Life: not created -> in service (Init) -> detached (Shutdown: the pointer is null and
// nothing creates the object again) -> destroyed at process exit. Code that locks the metrics
// runs before the detachment; during the static shutdown only one thread is left, and the
// lock guard below then locks nothing.

#include "zo/ThreadLock.h"

#include <atomic>

namespace zo {
namespace debug {

class AllocationMetrics
{
public:
    // Makes sure the console listener exists, creates the object on the first call (a
    // thread-safe one-time creation) and puts it in service.
    static void Init();
    // The object in service; before Init it is created first. Null once detached.
    static AllocationMetrics* GetAllocationMetrics();
    // Detaches the object for good. Called by the engine's static shutdown.
    static void Shutdown();

    // Re-entrant: the holder may take it again and releases it as often.
    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

    AllocationMetrics(const AllocationMetrics&) = delete;
    AllocationMetrics& operator=(const AllocationMetrics&) = delete;

private:
    AllocationMetrics() = default;
    // At process exit; detaches the object if Shutdown never ran.
    ~AllocationMetrics();

    ThreadLock m_Lock;

    static std::atomic<AllocationMetrics*> s_AllocationMetrics;
};

// False until the runtime has begun its static shutdown (the metrics were detached).
extern std::atomic<bool> s_CRTCleanup;

// Holds the metrics' lock for a scope; locks nothing once the metrics are detached.
class AllocationMetricsLock
{
public:
    AllocationMetricsLock() : m_Metrics(AllocationMetrics::GetAllocationMetrics())
    {
        if (m_Metrics)
            m_Metrics->Lock();
    }
    ~AllocationMetricsLock()
    {
        if (m_Metrics)
            m_Metrics->Unlock();
    }

    AllocationMetricsLock(const AllocationMetricsLock&) = delete;
    AllocationMetricsLock& operator=(const AllocationMetricsLock&) = delete;

private:
    AllocationMetrics* m_Metrics;
};

} // namespace debug
} // namespace zo
