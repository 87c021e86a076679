#pragma once
// An object whose Run is the body of a thread of its own.
//
// Ownership: an IThread is held by std::shared_ptr, and Start gives the new thread one more
// reference, which the thread drops when Run returns. An owner may therefore let its object go
// while the thread still runs; the object is destroyed by its last owner, which may be the
// thread itself. Start refuses an object that no shared pointer holds.
//
// Every started thread counts as live until Run has returned and its reference is dropped.
//
// The program's end (StopThreads, main thread, once for the rest of the process): no thread
// starts any more, IsStopping tells every running thread to leave its work as soon as it can
// (the object cache reads no more files), and the call waits until no thread is live. Only then
// may the application, its layers and caches and the engine's singletons go: a loader still
// running would use them.

#include <atomic>
#include <memory>

namespace zo {

class IThread : public std::enable_shared_from_this<IThread>
{
public:
    virtual void Run() = 0;
    virtual ~IThread() = default;

    // Starts Run on a new thread and returns at once; nothing to join. False when the object is
    // not held by a shared pointer or the system cannot start a thread.
    bool Start();

    // From a successful Start until Run has returned: whoever owns what Run reads waits for
    // this before freeing it. Any thread.
    bool IsRunning() const { return m_Running.load(); }

    // Accepted and not used: threads carry no engine name.
    void SetName(const char* name);

    // Sleeps the calling thread for the whole milliseconds of ms (truncated), and a fraction
    // of one for a whole millisecond; ms not above 0 (or NaN) returns at once.
    static void Sleep(float milliseconds);

    // True on the thread that ran the engine's static initialisation: the main thread, which
    // draws and serves the loaders' render hand-offs.
    static bool IsMainThread();

    // The object whose Run the calling thread is running; null on the main thread and on any
    // thread that Start did not make.
    static IThread* GetCurrent();

    // Threads started by Start whose Run has not yet returned.
    static int GetLiveThreadCount();
    // Waits until no started thread is live or the time runs out; true when none is live.
    static bool WaitForThreads(int milliseconds);

    // The program's end: refuses every later Start, sets IsStopping, and waits for the live
    // threads. After kShutdownWaitMilliseconds it logs the threads it still waits for, and
    // after kShutdownGiveUpMilliseconds it gives up: false, with threads still running (what
    // they use must then be left standing). Main thread; later calls only wait again.
    static bool StopThreads();
    // From StopThreads on: a thread's work is no longer wanted. Any thread.
    static bool IsStopping();

    // When the end logs the threads it still waits for, and when it gives up on them.
    static constexpr int kShutdownWaitMilliseconds = 2000;
    static constexpr int kShutdownGiveUpMilliseconds = 30000;

private:
    friend class ThreadEnd; // the thread entry clears the flag once Run has returned
    std::atomic<bool> m_Running{false};
};

} // namespace zo
