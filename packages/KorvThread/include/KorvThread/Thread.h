#pragma once

#include <KorvThread/ThreadTime.h>

#include <atomic>
#include <cstdint>

namespace Korv::Thread {

// The record a thread handle shares with its running thread (defined in the library).
struct KorvThreadDynamicData;

// An object whose Run is the body of a thread.
class IRunnable {
public:
    virtual ~IRunnable() = default;
    // Returns the thread's exit value.
    virtual intptr_t Run(void* context) = 0;
};

// Optional settings of a new thread. Only the stack, the priority and the name reach the
// system thread; the processor and the affinity mask are recorded, never applied.
struct ThreadParameters {
    void* mStack = nullptr;       // caller-supplied stack memory of mStackSize bytes, or null
    uint64_t mStackSize = 0;      // 0 = the system default
    int32_t mPriority = 0;        // relative to the middle of the first-in-first-out range
    int32_t mProcessor = -1;      // recorded modulo the number of online processors
    const char* mName = nullptr;  // kept up to 31 characters; the system name keeps 15
    uint64_t mAffinityMask = 0xFFFFFFFF;
};

// A thread handle: null until the first Begin, then one reference to the thread's record.
// A handle belongs to one thread at a time; destroying it does not stop its thread.
class Thread {
public:
    using RunnableFunction = intptr_t (*)(void* context);
    using RunnableFunctionUserWrapper = intptr_t (*)(RunnableFunction function, void* context);
    using RunnableClassUserWrapper = intptr_t (*)(IRunnable* runnable, void* context);

    enum Status : int32_t {
        kStatusNone = 0,     // not started
        kStatusRunning = 1,  // running (or not yet done at a deadline)
        kStatusEnded = 2,    // its function returned
    };

    // Longest name kept in the record; the system thread name holds kSystemNameLength.
    static constexpr int kMaxNameLength = 31;
    static constexpr int kSystemNameLength = 15;

    Thread();
    // Drops the handle's reference; the running thread keeps its own, and a thread never
    // joined is detached when the last reference goes.
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Start a thread running function(context), or userWrapper(function, context) when a
    // wrapper is given. A handle that already had a thread drops it (that thread runs on).
    // Returns the new thread's id, or 0 on failure (also for a null function).
    ThreadId Begin(RunnableFunction function, void* context = nullptr, const ThreadParameters* parameters = nullptr,
                   RunnableFunctionUserWrapper userWrapper = nullptr);
    // The same with runnable->Run(context), or userWrapper(runnable, context).
    ThreadId Begin(IRunnable* runnable, void* context = nullptr, const ThreadParameters* parameters = nullptr,
                   RunnableClassUserWrapper userWrapper = nullptr);

    // Waits until the thread ends or the absolute deadline passes, and joins an ended thread.
    // Returns kStatusEnded (storing the exit value when exitValue is given), kStatusRunning
    // when the thread is not done by the deadline, kStatusNone when the handle never began.
    int WaitForEnd(const ThreadTime& deadline = kTimeoutNone, intptr_t* exitValue = nullptr);

    // The status right now (kStatusNone for a handle that never began).
    int GetStatus() const;
    // The thread's POSIX handle; kThreadIdInvalid before Begin and once joined.
    ThreadId GetId() const;
    // The kernel's number of the thread, once it runs; 0 before.
    int64_t GetSysThreadId() const;
    // The name given at Begin (at most kMaxNameLength characters); "" without one.
    const char* GetName() const;
    // As recorded at Begin: -1 and 0xFFFFFFFF without parameters.
    int GetProcessor() const;
    uint64_t GetAffinityMask() const;

    static RunnableFunctionUserWrapper GetGlobalRunnableFunctionUserWrapper();
    static RunnableClassUserWrapper GetGlobalRunnableClassUserWrapper();

    // Process-wide wrappers that callers pass as userWrapper; null unless a program sets them.
    static RunnableFunctionUserWrapper sGlobalRunnableFunctionUserWrapper;
    static RunnableClassUserWrapper sGlobalRunnableClassUserWrapper;

private:
    std::atomic<KorvThreadDynamicData*> mThreadData{nullptr};
};

// Thread handles on the heap, for callers that keep them beyond a scope.
class ThreadFactory {
public:
    // A new handle without a record; null when memory is short.
    static Thread* CreateThread();
    // Destroys the handle (its thread runs on) and frees it; null is ignored.
    static void DestroyThread(Thread* thread);
};

// How many thread records are live: from the 32 in static storage, and from the heap once
// those are all in use. A thread that starts threads from outside this library holds one too.
struct ThreadRecordUsage {
    int mPooled = 0;
    int mHeap = 0;
};
ThreadRecordUsage GetThreadRecordUsage();

}  // namespace Korv::Thread
