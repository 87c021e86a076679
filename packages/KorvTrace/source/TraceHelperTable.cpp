/*
 * Keeps an ordered array of helper pointers and passes the current tracer, or an enabled flag, on
 * to the helpers in it. Registration gives a helper the stored tracer, removal sets it to null,
 * and a tracer change walks the whole array. One mutex guards the array, its count, its capacity
 * and the tracer. The table owns the array but not the helpers, so a helper must be unregistered
 * before its memory goes.
 */
#include <KorvTrace/TraceHelperTable.h>

#include <memory/ICoreAllocator.h>

#include <cstring>
#include <new>

#include "TraceSlots.h"

namespace Korv {
namespace Trace {

namespace {

class ScopedLock
{
public:
    explicit ScopedLock(Thread::Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~ScopedLock() { mMutex.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Thread::Mutex& mMutex;
};

} // namespace

TraceHelperTable::TraceHelperTable() : mpHelperAllocator(GetLibraryAllocator()) {}

TraceHelperTable::~TraceHelperTable()
{
    // Local to the body, so it unlocks before the member mutex itself is destroyed.
    ScopedLock lock(mMutex);
    // Helpers outlive the table (it goes at shutdown): none may keep a tracer that is about to
    // be released.
    for (size_t i = 0; i < mnHelperCount; ++i)
        mpHelpers[i]->UpdateTracer(nullptr);
    if (mpHelpers)
        mpHelperAllocator->Free(mpHelpers);
}

int TraceHelperTable::AddRef()
{
    return mnRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int TraceHelperTable::Release()
{
    const int32_t count = mnRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
    {
        // Counted during the destruction so that a nested AddRef/Release cannot destroy twice.
        mnRefCount.store(1, std::memory_order_relaxed);
        delete this;
    }
    // Answers from the local value, since the members are gone once the object has been deleted.
    return count;
}

void* TraceHelperTable::AsInterface(InterfaceId id)
{
    if (id == ITraceHelperTable::kIID)
        return static_cast<ITraceHelperTable*>(this);
    if (id == IUnknown32::kIID)
        return static_cast<IUnknown32*>(this);
    return nullptr;
}

void TraceHelperTable::UpdateTracer()
{
    ScopedLock lock(mMutex);
    // Locks mMutex a second time on this thread, so the mutex has to allow nested locking.
    UpdateTracer(mpTracer);
}

void TraceHelperTable::UpdateTracer(ITracer* tracer)
{
    ScopedLock lock(mMutex);
    mpTracer = tracer;
    for (size_t i = 0; i < mnHelperCount; ++i)
        mpHelpers[i]->UpdateTracer(tracer);
}

void TraceHelperTable::SetAllEnabled(bool enabled)
{
    ScopedLock lock(mMutex);
    for (size_t i = 0; i < mnHelperCount; ++i)
        mpHelpers[i]->SetEnabled(enabled);
}

bool TraceHelperTable::RegisterHelper(TraceHelper& helper)
{
    ScopedLock lock(mMutex);
    // The first entry takes kInitialCapacity at once; after that a full array doubles, for example
    // from 4096 to 8192. Growing comes before any change to the helper, so a failure leaves its
    // tracer as it was. A helper registered twice is listed twice.
    if (mnHelperCount == 0 && mnHelperCapacity < kInitialCapacity)
    {
        if (!Grow(kInitialCapacity))
            return false;
    }
    else if (mnHelperCount == mnHelperCapacity)
    {
        if (!Grow(mnHelperCapacity * 2))
            return false;
    }
    helper.UpdateTracer(mpTracer);
    mpHelpers[mnHelperCount++] = &helper;
    return true;
}

bool TraceHelperTable::UnregisterHelper(TraceHelper& helper)
{
    ScopedLock lock(mMutex);
    // Done before the search, so the helper loses its tracer even when it is not listed here.
    helper.UpdateTracer(nullptr);
    for (size_t i = 0; i < mnHelperCount; ++i)
    {
        if (mpHelpers[i] == &helper)
        {
            // Closes the gap and keeps the order: removing index 1 of 4 moves 4 - 1 - 1 = 2
            // pointers down.
            std::memmove(mpHelpers + i, mpHelpers + i + 1,
                         (mnHelperCount - i - 1) * sizeof(TraceHelper*));
            --mnHelperCount;
            return true;
        }
    }
    return false;
}

TraceHelper* TraceHelperTable::ReserveHelper(TraceType type, const char* group, int level,
                                             const ReportingLocation& location)
{
    // Made without this table's mutex held: the helper registers itself through the helper
    // slot, whose lock is always taken before a table's.
    Allocator::ICoreAllocator* allocator = GetLibraryAllocator();
    if (!allocator)
        return nullptr;
    void* memory =
        allocator->Alloc(sizeof(TraceHelper), nullptr, Allocator::ICoreAllocator::kFlagNone, 8);
    if (!memory)
        return nullptr;
    // The constructor registers the helper with the slot's table, which need not be this one. The
    // table keeps no ownership: the caller runs the destructor and then frees the memory.
    return new (memory) TraceHelper(type, group, level, location);
}

size_t TraceHelperTable::GetHelperCount()
{
    ScopedLock lock(mMutex);
    return mnHelperCount;
}

size_t TraceHelperTable::GetHelperCapacity()
{
    ScopedLock lock(mMutex);
    return mnHelperCapacity;
}

TraceHelper* TraceHelperTable::GetHelper(size_t index)
{
    ScopedLock lock(mMutex);
    return index < mnHelperCount ? mpHelpers[index] : nullptr;
}

bool TraceHelperTable::Grow(size_t capacity)
{
    // Dividing the limit keeps the byte count below from wrapping. Callers hold mMutex.
    if (!mpHelperAllocator || capacity > SIZE_MAX / sizeof(TraceHelper*))
        return false;
    void* memory = mpHelperAllocator->Alloc(capacity * sizeof(TraceHelper*),
                                            "KorvTrace/TraceHelperTable/mHelpers",
                                            Allocator::ICoreAllocator::kFlagNone, 8);
    if (!memory)
        return false;
    TraceHelper** helpers = static_cast<TraceHelper**>(memory);
    if (mnHelperCount)
        std::memcpy(helpers, mpHelpers, mnHelperCount * sizeof(TraceHelper*));
    // The old array goes only after the new one is filled, so a failed allocation leaves the table
    // as it was.
    if (mpHelpers)
        mpHelperAllocator->Free(mpHelpers);
    mpHelpers        = helpers;
    mnHelperCapacity = capacity;
    return true;
}

} // namespace Trace
} // namespace Korv
