#include <KorvThread/Thread.h>

#include "ThreadRecord.h"
#include "ThreadStack.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace Korv::Thread {

Thread::RunnableFunctionUserWrapper Thread::sGlobalRunnableFunctionUserWrapper = nullptr;
Thread::RunnableClassUserWrapper Thread::sGlobalRunnableClassUserWrapper = nullptr;

namespace {

const ThreadTime kPollInterval(0, 1'000'000);

// The body of every thread this library starts; the record carries one reference for it.
void* RunWrapper(void* argument) {
    auto* record = static_cast<KorvThreadDynamicData*>(argument);
    char stackMark = 0;
    NoteStackBase(&stackMark);
    SetCurrentThreadRecord(record);

    const Thread::RunnableFunction function = record->mStartFunction;
    IRunnable* const runnable = record->mRunnable;
    void* const context = record->mContext;

    // Held for the whole run, so that WaitForEnd can wait for the end by locking it.
    record->mRunMutex.Lock(kTimeoutNone);
    record->mSysThreadId.store(GetSysThreadId(), std::memory_order_relaxed);
    record->mStartedSemaphore.Post();
    record->mStatus.store(Thread::kStatusRunning, std::memory_order_release);
    record->mStackBase.store(GetCurrentStackBounds().mHigh, std::memory_order_relaxed);

    if (record->mName[0] != 0) {
        // The system keeps 15 characters of a thread name and refuses longer ones.
        char systemName[Thread::kSystemNameLength + 1];
        const size_t length = strnlen(record->mName, Thread::kSystemNameLength);
        std::memcpy(systemName, record->mName, length);
        systemName[length] = 0;
        pthread_setname_np(pthread_self(), systemName);
    }

    intptr_t exitValue;
    if (runnable) {
        exitValue = record->mClassUserWrapper ? record->mClassUserWrapper(runnable, context) : runnable->Run(context);
    } else {
        exitValue = record->mFunctionUserWrapper ? record->mFunctionUserWrapper(function, context) : function(context);
    }

    record->mExitValue.store(exitValue, std::memory_order_relaxed);
    record->mStatus.store(Thread::kStatusEnded, std::memory_order_release);
    record->mRunMutex.Unlock();
    SetCurrentThreadRecord(nullptr);
    record->Release();
    return reinterpret_cast<void*>(exitValue);
}

// Scheduling priority: the parameter counts from the middle of the first-in-first-out range,
// in the direction in which the system's priorities rise.
int FifoPriority(int32_t relative) {
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    const int highest = sched_get_priority_max(SCHED_FIFO);
    const int sign = lowest <= highest ? 1 : -1;
    const int64_t middle = (int64_t(lowest) + highest) / 2;
    const int64_t priority = int64_t(sign) * relative + middle;
    return int(std::clamp<int64_t>(priority, std::min(lowest, highest), std::max(lowest, highest)));
}

// Creates the system thread for a prepared record; false when the system refuses.
bool CreateSystemThread(KorvThreadDynamicData* record, const ThreadParameters* parameters, pthread_t& id) {
    if (!parameters)
        return pthread_create(&id, nullptr, RunWrapper, record) == 0;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    bool ok = true;
    if (parameters->mStack)
        ok = pthread_attr_setstack(&attr, parameters->mStack, size_t(parameters->mStackSize)) == 0;
    else if (parameters->mStackSize != 0)
        ok = pthread_attr_setstacksize(&attr, size_t(parameters->mStackSize)) == 0;

    int result = EINVAL;
    if (ok) {
        sched_param param{};
        param.sched_priority = FifoPriority(parameters->mPriority);
        pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
        pthread_attr_setschedparam(&attr, &param);
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        result = pthread_create(&id, &attr, RunWrapper, record);
        if (result == EPERM) {
            // Real-time scheduling needs a privilege most processes lack: the thread then
            // runs with the scheduling of its creator.
            pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
            result = pthread_create(&id, &attr, RunWrapper, record);
        }
    }
    pthread_attr_destroy(&attr);
    return result == 0;
}

}  // namespace

Thread::Thread() = default;

Thread::~Thread() {
    if (KorvThreadDynamicData* record = mThreadData.exchange(nullptr))
        record->Release();
}

// Both forms of Begin: the record is prepared by `prepare` before the system thread exists.
template <typename Prepare>
static ThreadId BeginThread(std::atomic<KorvThreadDynamicData*>& handleRecord, const ThreadParameters* parameters,
                            Prepare prepare) {
    RegisterCallingThread();

    if (KorvThreadDynamicData* previous = handleRecord.exchange(nullptr))
        previous->Release();

    KorvThreadDynamicData* record = KorvThreadDynamicData::Create();
    if (!record)
        return 0;
    // The handle, the new thread and this call.
    record->AddRef(3);
    prepare(*record);
    if (parameters) {
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        record->mProcessor = processors > 0 ? int32_t(parameters->mProcessor % processors) : parameters->mProcessor;
        record->mAffinityMask = parameters->mAffinityMask;
        if (parameters->mName) {
            const size_t length = strnlen(parameters->mName, Thread::kMaxNameLength);
            std::memcpy(record->mName, parameters->mName, length);
            record->mName[length] = 0;
        }
    }
    handleRecord.store(record, std::memory_order_release);

    pthread_t id;
    if (!CreateSystemThread(record, parameters, id)) {
        handleRecord.store(nullptr, std::memory_order_relaxed);
        record->Release(3);
        return 0;
    }
    record->mThreadId.store(ThreadId(id), std::memory_order_release);
    record->Release();
    return ThreadId(id);
}

ThreadId Thread::Begin(RunnableFunction function, void* context, const ThreadParameters* parameters,
                       RunnableFunctionUserWrapper userWrapper) {
    if (!function)
        return 0;
    return BeginThread(mThreadData, parameters, [&](KorvThreadDynamicData& record) {
        record.mStartFunction = function;
        record.mContext = context;
        record.mFunctionUserWrapper = userWrapper;
    });
}

ThreadId Thread::Begin(IRunnable* runnable, void* context, const ThreadParameters* parameters,
                       RunnableClassUserWrapper userWrapper) {
    if (!runnable)
        return 0;
    return BeginThread(mThreadData, parameters, [&](KorvThreadDynamicData& record) {
        record.mRunnable = runnable;
        record.mContext = context;
        record.mClassUserWrapper = userWrapper;
    });
}

int Thread::WaitForEnd(const ThreadTime& deadline, intptr_t* exitValue) {
    // A handle may be handed a thread by its previous holder: poll for one until the deadline.
    // Without a deadline nothing can arrive while this thread holds the handle, so a handle
    // that never began answers at once instead of waiting forever.
    KorvThreadDynamicData* record;
    for (;;) {
        record = mThreadData.load(std::memory_order_acquire);
        if (record && (record->mThreadId.load(std::memory_order_acquire) != kThreadIdInvalid ||
                       record->mJoined.load(std::memory_order_acquire)))
            break;
        if (deadline == kTimeoutNone || GetThreadTime() >= deadline)
            break;
        ThreadSleep(kPollInterval);
    }
    if (!record)
        return kStatusNone;

    auto ended = [&] {
        if (exitValue)
            *exitValue = record->mExitValue.load(std::memory_order_relaxed);
        return int(kStatusEnded);
    };
    // Joined by an earlier call: the system thread is gone, the result stays.
    if (record->mJoined.load(std::memory_order_acquire))
        return ended();
    const ThreadId id = record->mThreadId.load(std::memory_order_acquire);
    if (id == kThreadIdInvalid)
        return kStatusRunning;  // Begin has not finished on its thread yet
    // A thread asking about its own end is still running. It must not try to join itself:
    // nothing promises that the system refuses such a join rather than hanging or corrupting
    // the thread's state for the real join later.
    if (pthread_equal(pthread_t(id), pthread_self()))
        return kStatusRunning;

    auto join = [&] {
        if (pthread_join(pthread_t(id), nullptr) != 0)
            return false;
        record->mThreadId.store(kThreadIdInvalid, std::memory_order_relaxed);
        record->mJoined.store(true, std::memory_order_release);
        return true;
    };

    if (record->mStatus.load(std::memory_order_acquire) == kStatusEnded)
        return join() ? ended() : int(kStatusRunning);

    if (record->mStatus.load(std::memory_order_acquire) == kStatusNone) {
        // Not started by the deadline: answer "not done" and keep the thread, which the
        // handle still references. A later WaitForEnd joins it; if none comes, it is detached
        // when the last reference goes. It is neither joined here without limit nor leaked.
        if (record->mStartedSemaphore.Wait(deadline) < 0)
            return kStatusRunning;
        // Put the signal back for any other waiter on this start.
        record->mStartedSemaphore.Post();
    }

    if (record->mRunMutex.Lock(deadline) < 0)
        return kStatusRunning;
    const bool joined = join();
    record->mRunMutex.Unlock();
    return joined ? ended() : int(kStatusRunning);
}

int Thread::GetStatus() const {
    const KorvThreadDynamicData* record = mThreadData.load(std::memory_order_acquire);
    if (!record)
        return kStatusNone;
    // A begun thread that the system has not scheduled yet is running for its owner, as
    // WaitForEnd says; "none" stays for a handle that never began.
    const int status = record->mStatus.load(std::memory_order_acquire);
    return status == kStatusNone ? int(kStatusRunning) : status;
}

ThreadId Thread::GetId() const {
    const KorvThreadDynamicData* record = mThreadData.load(std::memory_order_acquire);
    return record ? record->mThreadId.load(std::memory_order_acquire) : kThreadIdInvalid;
}

int64_t Thread::GetSysThreadId() const {
    const KorvThreadDynamicData* record = mThreadData.load(std::memory_order_acquire);
    return record ? record->mSysThreadId.load(std::memory_order_relaxed) : 0;
}

const char* Thread::GetName() const {
    const KorvThreadDynamicData* record = mThreadData.load(std::memory_order_acquire);
    return record ? record->mName : "";
}

int Thread::GetProcessor() const {
    const KorvThreadDynamicData* record = mThreadData.load(std::memory_order_acquire);
    return record ? record->mProcessor : -1;
}

uint64_t Thread::GetAffinityMask() const {
    const KorvThreadDynamicData* record = mThreadData.load(std::memory_order_acquire);
    return record ? record->mAffinityMask : 0xFFFFFFFF;
}

Thread::RunnableFunctionUserWrapper Thread::GetGlobalRunnableFunctionUserWrapper() {
    return sGlobalRunnableFunctionUserWrapper;
}

Thread::RunnableClassUserWrapper Thread::GetGlobalRunnableClassUserWrapper() {
    return sGlobalRunnableClassUserWrapper;
}

Thread* ThreadFactory::CreateThread() {
    return new (std::nothrow) Thread;
}

void ThreadFactory::DestroyThread(Thread* thread) {
    delete thread;
}

}  // namespace Korv::Thread
