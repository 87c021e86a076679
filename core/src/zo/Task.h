#pragma once
// The base of every loader task: a thread (Run, written by each loader) with a progress
// fraction that the main thread reads, and a render hand-off through which the worker has
// closures run on the main thread with the renderer (all GL work of a loader goes this way,
// since only the main thread owns the GL context).
//
// The hand-off: the worker calls RunWithRenderer(closure) and blocks; the owning layer's draw
// calls UpdateRender(renderer) on the main thread every frame, which waits for a closure at
// most the task's period (the main thread sleeps on the hand-off meanwhile, so the worker gets
// the processor) and runs it as soon as it comes. A loading layer keeps calling UpdateRender
// until its task has finished. Neither side ever polls: each sleeps until the other hands over.
//
// Ownership: a task is held by std::shared_ptr (see IThread); its thread keeps it alive until
// Run returns, so a loader's destructor may run on its worker thread and must not need the
// main thread or its GL context. At shutdown the main thread stops serving hand-offs
// (CloseRenderHandOffs), and a worker waiting in RunWithRenderer gets false instead of waiting
// for ever.

#include "zo/IThread.h"
#include "zo/ThreadLock.h"
#include "zo/ThreadMonitor.h"

#include <KorvThread/ThreadTime.h>

#include <functional>

namespace m3g {
class Renderer;
}

namespace zo {

class Task : public IThread
{
public:
    // Runs on the main thread with the renderer of the draw that serves it.
    using RenderClosure = std::function<void(::m3g::Renderer*)>;

    // States of the hand-off monitor.
    static constexpr int kHandOffIdle = 0;    // no closure pending, none running
    static constexpr int kHandOffPending = 1; // a closure is stored and waits for the main thread
    static constexpr int kHandOffBusy = 2;    // the worker is storing one, or the main thread runs it

    // The loaders' period: a draw of the loading screen waits no longer than one display frame
    // for the worker, so the screen keeps its frame rate while the worker loads.
    static constexpr float kFramePeriodSeconds = 1.0f / 60.0f;

    // The period is the whole milliseconds of periodSeconds (truncated); loaders pass one
    // display frame, kFramePeriodSeconds, the car loader 0.01 s. Negative and NaN periods count
    // as 0 (a draw then only looks for a pending closure).
    explicit Task(float periodSeconds);
    ~Task() override;

    // Any thread; 1 means done.
    float GetProgress();
    void SetProgress(float value);

    // Worker side: has closure run on the main thread by the next draw that finds it, and
    // returns once it has run (true). False, with the closure not run, for an empty closure and
    // once the main thread has stopped serving hand-offs. Called on the main thread itself, the
    // closure runs at once with the renderer of the latest draw (false before any draw).
    bool RunWithRenderer(const RenderClosure& closure);

    // Main-thread side, from the owning layer's draw: waits at most the period for a closure and
    // runs it with renderer. True when it ran a closure, false when none came in the period.
    bool UpdateRender(::m3g::Renderer* renderer);

    const Korv::Thread::ThreadTime& GetPeriod() const { return period; }

    // The shutdown pass: no draw will serve a hand-off any more. Waiting workers are released
    // with false, later calls fail at once. Main thread; for the rest of the process.
    static void CloseRenderHandOffs();
    static bool AreRenderHandOffsClosed();
    // A worker somewhere waits in RunWithRenderer for a draw to serve it: a run that skips its
    // draws must draw this frame. Any thread.
    static bool IsAnyWorkerWaiting();

private:
    // Destroyed in reverse: the period, the progress and its lock, the closure, the monitor.
    ThreadMonitor monitor;       // the hand-off state, kHandOffIdle at first
    RenderClosure renderClosure; // written by the worker and read by the main thread, each only
                                 // while it has claimed the monitor (kHandOffBusy)
    ThreadLock lock;             // guards progress
    float progress;
    Korv::Thread::ThreadTime period; // the longest a draw waits for a closure
};

} // namespace zo
