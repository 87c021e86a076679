#pragma once
// The trace library's process-wide slots. Each is an OS global under a fixed id, so every image
// of the process that links the library shares one tracer, one helper table and one set of
// switches. The library acquires all six during static initialisation and gives them back at
// exit; what the helper-table and tracer slots still hold then is released with them.

#include <KorvTrace/Trace.h>

#include <KorvStdC/AutoStaticOSGlobalPtr.h>
#include <KorvThread/Mutex.h>

#include <atomic>
#include <cstdint>

namespace Korv {
namespace Trace {

class ITraceHelperTable;

enum : uint32_t
{
    kShutdownValueId       = 194459706u,
    kDialogEnabledValueId  = 15615573u,
    kDialogCallbackValueId = 2450108056u,
    kHelperTablePtrId      = 4003759587u,
    kTracerPtrId           = 245663238u,
    kDisplayDialogValueId  = 194460365u,
};

// Set once by Shutdown and never cleared; read without a lock.
struct ShutdownValue : StdC::OSGlobalNode
{
    std::atomic<bool> mbShutdown{false};
};

struct DialogEnabledValue : StdC::OSGlobalNode
{
    std::atomic<int32_t> mnEnabled{0};
};

struct DialogCallbackValue : StdC::OSGlobalNode
{
    DisplayDialogFunction mpCallback = nullptr;
    void* mpContext                  = nullptr;
};

// The helper table holds one reference, given back by the destructor. mSlotMutex guards the
// contents of this slot and of the tracer slot; it is taken before any table's mutex.
struct HelperTablePtrValue : StdC::OSGlobalNode
{
    ~HelperTablePtrValue();
    ITraceHelperTable* mpTable              = nullptr;
    Allocator::ICoreAllocator* mpAllocator  = nullptr; // null: the library allocator
    Thread::Mutex mSlotMutex;
};

// The tracer holds one reference, given back by the destructor.
struct TracerPtrValue : StdC::OSGlobalNode
{
    ~TracerPtrValue();
    ITracer* mpTracer                      = nullptr;
    Allocator::ICoreAllocator* mpAllocator = nullptr; // null: the library allocator
};

// What the tracer calls for dialog output.
struct DisplayDialogValue : StdC::OSGlobalNode
{
    DisplayDialogFunction mpFunction = DisplayTraceDialog;
    void* mpContext                  = nullptr;
};

extern StdC::AutoStaticOSGlobalPtr<ShutdownValue, kShutdownValueId> KorvTraceShutdownValue;
extern StdC::AutoStaticOSGlobalPtr<DisplayDialogValue, kDisplayDialogValueId>
    KorvTraceDisplayDialogValue;

} // namespace Trace
} // namespace Korv
