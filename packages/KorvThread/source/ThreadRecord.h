#pragma once

#include <KorvThread/Mutex.h>
#include <KorvThread/Semaphore.h>
#include <KorvThread/Thread.h>

#include <atomic>
#include <cstdint>

namespace Korv::Thread {

// The record a thread handle shares with its running thread. It is freed when its atomic
// reference count reaches 0: the handle, the running thread and a Begin in progress each
// hold one. Fields written before the thread is created are read-only afterwards; the
// others are atomic.
struct KorvThreadDynamicData {
    std::atomic<ThreadId> mThreadId{kThreadIdInvalid};  // null once joined (or before creation)
    std::atomic<int64_t> mSysThreadId{0};
    std::atomic<int32_t> mStatus{Thread::kStatusNone};
    std::atomic<intptr_t> mExitValue{0};

    Thread::RunnableFunction mStartFunction = nullptr;
    IRunnable* mRunnable = nullptr;
    void* mContext = nullptr;
    Thread::RunnableFunctionUserWrapper mFunctionUserWrapper = nullptr;
    Thread::RunnableClassUserWrapper mClassUserWrapper = nullptr;

    std::atomic<uintptr_t> mStackBase{0};
    std::atomic<int32_t> mRefCount{0};
    char mName[Thread::kMaxNameLength + 1] = {};
    int32_t mProcessor = -1;
    uint64_t mAffinityMask = 0xFFFFFFFF;

    // Held by the thread for its whole run: locking it waits for the end.
    Mutex mRunMutex;
    // Signalled once the thread has taken mRunMutex.
    Semaphore mStartedSemaphore{0};

    // A record for a thread this library did not start (it began threads of its own):
    // never detached, released when that thread exits.
    bool mExternal = false;
    // Set once the thread has been joined, after which mThreadId stays null.
    std::atomic<bool> mJoined{false};
    // Slot in the static pool, or -1 for a heap record.
    int mPoolIndex = -1;

    void AddRef(int32_t count = 1) { mRefCount.fetch_add(count, std::memory_order_relaxed); }
    // Destroys the record when this was the last reference.
    void Release(int32_t count = 1);

    // A fresh record from the pool (first free slot) or else the heap; null when neither has one.
    static KorvThreadDynamicData* Create();
};

// The calling thread's record: the one of a thread this library started, or one made
// ("external") the first time a thread of another origin calls Begin.
KorvThreadDynamicData* GetCurrentThreadRecord();
void SetCurrentThreadRecord(KorvThreadDynamicData* record);
void RegisterCallingThread();

}  // namespace Korv::Thread
