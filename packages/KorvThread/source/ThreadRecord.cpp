#include "ThreadRecord.h"

#include "ThreadStack.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace Korv::Thread {

namespace {

// Up to 32 live records come from static storage without allocation. The storage is raw, so
// no static destructor runs while detached threads may still use their records at exit.
constexpr int kPoolSize = 32;
alignas(KorvThreadDynamicData) unsigned char sPoolStorage[kPoolSize][sizeof(KorvThreadDynamicData)];
// 0 free, 1 in use; claimed by compare-and-swap, given back by a store.
std::atomic<int32_t> sPoolInUse[kPoolSize];
std::atomic<int32_t> sHeapRecordCount{0};

thread_local KorvThreadDynamicData* tCurrentRecord = nullptr;

// Gives back an external record when its thread exits (two references: the registration's).
struct ExternalRegistration {
    KorvThreadDynamicData* mRecord = nullptr;
    ~ExternalRegistration() {
        if (mRecord) {
            tCurrentRecord = nullptr;
            mRecord->Release(2);
        }
    }
};
thread_local ExternalRegistration tExternalRegistration;

void Destroy(KorvThreadDynamicData* record) {
    // A thread that was never joined is detached, so that its system resources go when it ends.
    const ThreadId id = record->mThreadId.load(std::memory_order_relaxed);
    if (id != kThreadIdInvalid && !record->mExternal)
        pthread_detach(pthread_t(id));

    const int index = record->mPoolIndex;
    if (index >= 0) {
        record->~KorvThreadDynamicData();
        sPoolInUse[index].store(0, std::memory_order_release);
    } else {
        delete record;
        sHeapRecordCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

}  // namespace

void KorvThreadDynamicData::Release(int32_t count) {
    if (mRefCount.fetch_sub(count, std::memory_order_acq_rel) == count)
        Destroy(this);
}

KorvThreadDynamicData* KorvThreadDynamicData::Create() {
    for (int i = 0; i < kPoolSize; ++i) {
        int32_t expected = 0;
        if (sPoolInUse[i].compare_exchange_strong(expected, 1, std::memory_order_acquire)) {
            auto* record = new (sPoolStorage[i]) KorvThreadDynamicData;
            record->mPoolIndex = i;
            return record;
        }
    }
    auto* record = new (std::nothrow) KorvThreadDynamicData;
    if (record)
        sHeapRecordCount.fetch_add(1, std::memory_order_relaxed);
    return record;
}

KorvThreadDynamicData* GetCurrentThreadRecord() {
    return tCurrentRecord;
}

void SetCurrentThreadRecord(KorvThreadDynamicData* record) {
    tCurrentRecord = record;
}

void RegisterCallingThread() {
    if (tCurrentRecord)
        return;
    KorvThreadDynamicData* record = KorvThreadDynamicData::Create();
    if (!record)
        return;  // only bookkeeping is lost; the caller's Begin goes on
    record->AddRef(2);
    record->mExternal = true;
    record->mThreadId.store(GetThreadId(), std::memory_order_relaxed);
    record->mSysThreadId.store(GetSysThreadId(), std::memory_order_relaxed);
    record->mStatus.store(Thread::kStatusRunning, std::memory_order_relaxed);
    std::strcpy(record->mName, "external");
    record->mStackBase.store(GetCurrentStackBounds().mHigh, std::memory_order_relaxed);
    tCurrentRecord = record;
    tExternalRegistration.mRecord = record;
}

ThreadRecordUsage GetThreadRecordUsage() {
    ThreadRecordUsage usage;
    for (const auto& inUse : sPoolInUse)
        usage.mPooled += inUse.load(std::memory_order_relaxed) != 0;
    usage.mHeap = sHeapRecordCount.load(std::memory_order_relaxed);
    return usage;
}

}  // namespace Korv::Thread
