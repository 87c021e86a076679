/*
 * Owns the process-wide slots for the tracer, the helper table and their switches, and creates
 * their contents on first need. Work on the table and tracer slots goes through SlotLock, whose
 * mutex lives in the helper-table slot. The Ensure functions fill an empty slot and keep one
 * reference there. Shutdown raises its flag before emptying the slots, and GetServer and SetTracer
 * test that flag so that they do not create objects again.
 */
#include <KorvTrace/Trace.h>

#include <KorvTrace/ITraceServer.h>
#include <KorvTrace/TraceGlobals.h>
#include <KorvTrace/TraceHelperTable.h>
#include <KorvTrace/Tracer.h>

#include <memory/ICoreAllocator.h>

#include "TraceSlots.h"

namespace Korv {
namespace Trace {

using Allocator::ICoreAllocator;

ICoreAllocator* gpCoreAllocator = nullptr;

// The holders are constant-initialised, so a helper made by another library's static
// initialiser before ours still finds them. Exit releases them in the reverse order of this
// list: the helper table (which detaches its helpers) before the tracer they point at.
constinit StdC::AutoStaticOSGlobalPtr<ShutdownValue, kShutdownValueId> KorvTraceShutdownValue;
constinit StdC::AutoStaticOSGlobalPtr<DisplayDialogValue, kDisplayDialogValueId>
    KorvTraceDisplayDialogValue;

namespace {

constinit StdC::AutoStaticOSGlobalPtr<DialogEnabledValue, kDialogEnabledValueId>
    KorvTraceDialogEnabledValue;
constinit StdC::AutoStaticOSGlobalPtr<DialogCallbackValue, kDialogCallbackValueId>
    KorvTraceDialogCallbackValue;
constinit StdC::AutoStaticOSGlobalPtr<TracerPtrValue, kTracerPtrId> KorvTracerPtr;
constinit StdC::AutoStaticOSGlobalPtr<HelperTablePtrValue, kHelperTablePtrId>
    KorvTraceHelperTablePtr;

// Called for its effect; the result exists only so that a namespace-scope constant can run it
// during static initialisation.
bool AcquireSlots()
{
    KorvTraceShutdownValue.Get();
    KorvTraceDisplayDialogValue.Get();
    KorvTraceDialogEnabledValue.Get();
    KorvTraceDialogCallbackValue.Get();
    KorvTracerPtr.Get();
    KorvTraceHelperTablePtr.Get();
    return true;
}

// Acquired during static initialisation, before any thread can race for them.
[[maybe_unused]] const bool gSlotsAcquired = AcquireSlots();

// Holds the lock of the helper-table and tracer slots' contents.
class SlotLock
{
public:
    // Without a slot nothing is locked, so users of the lock must check GetSlot for null.
    SlotLock() : mpSlot(KorvTraceHelperTablePtr.Get())
    {
        if (mpSlot)
            mpSlot->mSlotMutex.Lock();
    }
    ~SlotLock()
    {
        if (mpSlot)
            mpSlot->mSlotMutex.Unlock();
    }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;

    HelperTablePtrValue* GetSlot() const { return mpSlot; }

private:
    HelperTablePtrValue* mpSlot;
};

// The lock parameter is not just a source of the slot: it shows that the caller holds the mutex,
// without which two threads could each create a table.
ITraceHelperTable* EnsureHelperTable(const SlotLock& lock)
{
    HelperTablePtrValue* slot = lock.GetSlot();
    if (!slot)
        return nullptr;
    if (!slot->mpTable)
    {
        TraceHelperTable* table = CreateDefaultTraceHelperTable(
            slot->mpAllocator ? slot->mpAllocator : GetLibraryAllocator());
        if (!table)
            return nullptr;
        // A new table starts at count 0; this reference belongs to the slot.
        table->AddRef();
        slot->mpTable = table;
    }
    return slot->mpTable;
}

ITracer* EnsureTracer(const SlotLock& lock)
{
    TracerPtrValue* slot = KorvTracerPtr.Get();
    if (!lock.GetSlot() || !slot)
        return nullptr;
    if (!slot->mpTracer)
    {
        // The table is obtained first so that helpers already registered receive the new tracer
        // below. If it cannot be made, the tracer is still created.
        ITraceHelperTable* table = EnsureHelperTable(lock);
        Tracer* tracer =
            CreateDefaultTracer(slot->mpAllocator ? slot->mpAllocator : GetLibraryAllocator());
        if (!tracer)
            return nullptr;
        tracer->AddRef();
        slot->mpTracer = tracer;
        if (table)
            table->UpdateTracer(tracer);
    }
    return slot->mpTracer;
}

} // namespace

HelperTablePtrValue::~HelperTablePtrValue()
{
    if (ITraceHelperTable* table = mpTable)
    {
        // Cleared before the release, so code that runs during the table's destruction finds an
        // empty slot instead of a dying object.
        mpTable = nullptr;
        table->Release();
    }
}

TracerPtrValue::~TracerPtrValue()
{
    if (ITracer* tracer = mpTracer)
    {
        mpTracer = nullptr;
        tracer->Release();
    }
}

bool IsShutDown()
{
    const ShutdownValue* value = KorvTraceShutdownValue.Get();
    // A slot that cannot be had counts as shut down.
    return !value || value->mbShutdown.load(std::memory_order_relaxed);
}

ITraceHelperTable* AcquireHelperTable()
{
    SlotLock lock;
    ITraceHelperTable* table = EnsureHelperTable(lock);
    // Taken under the lock, so a concurrent Shutdown cannot destroy the table before the caller
    // has its reference. The caller must release it.
    if (table)
        table->AddRef();
    return table;
}

ICoreAllocator* GetLibraryAllocator()
{
    if (!gpCoreAllocator)
        gpCoreAllocator = ICoreAllocator::GetDefaultAllocator();
    return gpCoreAllocator;
}

ITracer* GetServer()
{
    if (IsShutDown())
        return nullptr;
    SlotLock lock;
    ITracer* tracer = EnsureTracer(lock);
    if (!tracer)
        return nullptr;
    // The cast must name the same interface as the id, since the void pointer carries no type. The
    // caller gets no reference of its own.
    return static_cast<ITraceServer*>(tracer->AsInterface(ITraceServer::kIID));
}

void SetTracer(ITracer* tracer)
{
    SlotLock lock;
    TracerPtrValue* slot = KorvTracerPtr.Get();
    if (!slot)
        return;
    ITracer* previous = nullptr;
    // Setting the current tracer again leaves its count alone but still passes it to the helpers
    // below. A new one is referenced before it enters the slot.
    if (tracer != slot->mpTracer)
    {
        if (tracer)
            tracer->AddRef();
        previous = slot->mpTracer;
        slot->mpTracer = tracer;
    }
    if (!IsShutDown())
    {
        if (ITraceHelperTable* table = EnsureHelperTable(lock))
            table->UpdateTracer(tracer);
    }
    // Released only once no helper points at it any more.
    if (previous)
        previous->Release();
}

void Shutdown()
{
    // Set first: SetTracer below then skips EnsureHelperTable, which would otherwise build a new
    // table in the slot just emptied.
    if (ShutdownValue* value = KorvTraceShutdownValue.Get())
        value->mbShutdown.store(true, std::memory_order_relaxed);
    {
        // The inner scope ends this lock before SetTracer takes its own.
        SlotLock lock;
        if (HelperTablePtrValue* slot = lock.GetSlot())
        {
            ITraceHelperTable* table = slot->mpTable;
            slot->mpTable = nullptr;
            if (table)
                table->Release();
        }
    }
    SetTracer(nullptr);
}

TraceHelperTable* CreateDefaultTraceHelperTable(ICoreAllocator* allocator)
{
    // The class's operator new is noexcept, so a failed allocation skips the constructor and
    // yields null.
    return new (allocator, "KorvTrace/TraceHelperTable") TraceHelperTable();
}

Tracer* CreateDefaultTracer(ICoreAllocator* allocator)
{
    return new (allocator, "KorvTrace/Tracer") Tracer();
}

bool DisplayTraceDialog(const char* title, const char* text, void* context)
{
    return true;
}

} // namespace Trace
} // namespace Korv
