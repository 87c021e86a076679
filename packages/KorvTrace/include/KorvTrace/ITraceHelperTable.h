#pragma once
// The table of every live trace helper of the process, through which a change of tracer or of
// the enabled state reaches all of them.

#include <KorvTrace/IUnknown32.h>
#include <KorvTrace/TraceHelper.h>

namespace Korv {
namespace Trace {

class ITracer;

class ITraceHelperTable : public IUnknown32
{
public:
    static constexpr InterfaceId kIID = 0x6E8D0051;

    // Passes the table's tracer to every registered helper again.
    virtual void UpdateTracer() = 0;
    // Makes tracer the table's tracer and passes it to every registered helper.
    virtual void UpdateTracer(ITracer* tracer) = 0;
    virtual void SetAllEnabled(bool enabled) = 0;
    // False when the table could not make room for the helper, which then stays unregistered.
    virtual bool RegisterHelper(TraceHelper& helper) = 0;
    // False when the helper was not registered.
    virtual bool UnregisterHelper(TraceHelper& helper) = 0;
    // A helper made from the library allocator (it registers itself); it lives for the rest of
    // the process. Null when the allocation fails.
    virtual TraceHelper* ReserveHelper(TraceType type, const char* group, int level,
                                       const ReportingLocation& location) = 0;
};

} // namespace Trace
} // namespace Korv
