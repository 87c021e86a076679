#pragma once
// The default helper table: the registered helpers in registration order and the tracer they
// are given. Any thread may register, unregister and update; the table's mutex serialises them.

#include <KorvTrace/ITraceHelperTable.h>
#include <KorvTrace/ZoneObject.h>

#include <KorvThread/Mutex.h>

#include <atomic>
#include <cstddef>

namespace Korv {
namespace Trace {

class TraceHelperTable : public ITraceHelperTable, public ZoneObject
{
public:
    // The room the first registration reserves: 32 KiB of pointers.
    static constexpr size_t kInitialCapacity = 4096;

    TraceHelperTable();

    int AddRef() override;
    // The release that drops the last reference destroys the table.
    int Release() override;
    ~TraceHelperTable() override;
    void* AsInterface(InterfaceId id) override;

    void UpdateTracer() override;
    void UpdateTracer(ITracer* tracer) override;
    void SetAllEnabled(bool enabled) override;
    bool RegisterHelper(TraceHelper& helper) override;
    bool UnregisterHelper(TraceHelper& helper) override;
    TraceHelper* ReserveHelper(TraceType type, const char* group, int level,
                               const ReportingLocation& location) override;

    // A snapshot for inspection; the helpers may change as soon as the call returns.
    size_t GetHelperCount();
    size_t GetHelperCapacity();
    TraceHelper* GetHelper(size_t index);

private:
    bool Grow(size_t capacity);

    // Guards everything below it but the count.
    Thread::Mutex mMutex;
    ITracer* mpTracer = nullptr; // not owned: the tracer slot owns the current tracer
    // The registered helpers in registration order, in memory of the library allocator.
    TraceHelper** mpHelpers  = nullptr;
    size_t mnHelperCount     = 0;
    size_t mnHelperCapacity  = 0;
    Allocator::ICoreAllocator* mpHelperAllocator;

    std::atomic<int32_t> mnRefCount{0};
};

} // namespace Trace
} // namespace Korv
