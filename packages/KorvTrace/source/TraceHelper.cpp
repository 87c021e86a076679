/*
 * Binds one trace site to the tracer that currently serves it. Construction settles the group
 * name, level and output type, then registers the helper with the shared helper table, which sets
 * the tracer through UpdateTracer; destruction takes it off the table again. A trace call reads
 * that tracer, checks the enabled flag and the tracer's filter, and answers 0 when any of these
 * stops it.
 */
#include <KorvTrace/TraceHelper.h>

#include <KorvTrace/ITraceHelperTable.h>
#include <KorvTrace/ITracer.h>

#include <cstdarg>

#include "TraceSlots.h"

namespace Korv {
namespace Trace {

bool TraceHelper::sTracingEnabled = true;

TraceHelper::TraceHelper(TraceType type, const char* group, int level,
                         const ReportingLocation& location)
    : mTraceType(type), mLevel(level), mpGroupName(group), mReportingLocation(location)
{
    switch (type)
    {
    case kTraceTypeAssert:
    case kTraceTypeVerify:
        if (!mpGroupName)
            mpGroupName = type == kTraceTypeAssert ? "Assert" : "Verify";
        mOutputType = kOutputTypeStdout | kOutputTypeDialog;
        if (mLevel == 0)
            mLevel = kLevelDefaultAssert;
        break;
    case kTraceTypeTrace:
        mOutputType = kOutputTypeStdout;
        if (mLevel == 0)
            mLevel = kLevelDefaultTrace;
        break;
    case kTraceTypeFail:
        if (!mpGroupName)
            mpGroupName = "Fail";
        mOutputType = kOutputTypeStdout | kOutputTypeDialog;
        // Replaces the caller's level whatever it was, while the cases above fill in a level only
        // when it is 0.
        mLevel      = kLevelFail;
        break;
    default:
        mOutputType = kOutputTypeStdout;
        break;
    }
    if (!mpGroupName)
        mpGroupName = kGroupUnknown;

    if (IsShutDown())
    {
        mbEnabled  = false;
        mbInactive = true;
        return;
    }
    if (ITraceHelperTable* table = AcquireHelperTable())
    {
        // Comes last because the table stores this address and sets the tracer, so the other
        // fields must be settled by now.
        table->RegisterHelper(*this);
        table->Release();
    }
}

TraceHelper::~TraceHelper()
{
    // After shutdown the table is gone and nothing points at this helper any more.
    if (IsShutDown())
        return;
    if (ITraceHelperTable* table = AcquireHelperTable())
    {
        table->UnregisterHelper(*this);
        table->Release();
    }
}

void TraceHelper::UpdateTracer(ITracer* tracer)
{
    mpTracer.store(tracer, std::memory_order_release);
    // Stays true after a null tracer too: it records that an assignment took place, not that a
    // tracer is present.
    mbTracerAssigned.store(true, std::memory_order_relaxed);
}

intptr_t TraceHelper::Trace(const char* text) const
{
    // Read once, so the filter check and the call go to the same tracer even if UpdateTracer runs
    // in between.
    ITracer* tracer = GetTracer();
    if (!tracer || !IsEnabled() || tracer->IsFiltered(*this))
        return 0;
    return tracer->Trace(*this, text);
}

intptr_t TraceHelper::TraceFormatted(const char* format, ...) const
{
    ITracer* tracer = GetTracer();
    if (!tracer || !IsEnabled() || tracer->IsFiltered(*this))
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const intptr_t answer = tracer->TraceV(*this, format, arguments);
    va_end(arguments);
    return answer;
}

} // namespace Trace
} // namespace Korv
