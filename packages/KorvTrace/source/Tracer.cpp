/*
 * Writes trace lines to standard output and, when the helper's output type asks for it, to the
 * registered dialog function, whose answer becomes the result. TraceV formats into mBuffer and
 * passes the line to Trace, so both run under the same mutex, which has to allow nested locking.
 * mbInTrace marks output in progress and makes calls from inside that output return 0.
 */
#include <KorvTrace/Tracer.h>

#include <KorvTrace/TraceGlobals.h>
#include <KorvTrace/TraceHelper.h>

#include <KorvStdC/Sprintf.h>

#include <cstdio>
#include <cstring>

namespace Korv {
namespace Trace {

Tracer::Tracer()
{
    mBuffer[0] = 0;
}

Tracer::~Tracer() = default;

int Tracer::AddRef()
{
    return mnRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int Tracer::Release()
{
    const int32_t count = mnRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
    {
        // Counted during the destruction so that a nested AddRef/Release cannot destroy twice.
        mnRefCount.store(1, std::memory_order_relaxed);
        FinalRelease();
    }
    // Uses the local count because FinalRelease may already have deleted the object.
    return count;
}

void Tracer::FinalRelease()
{
    // Requires that the tracer was made with new.
    delete this;
}

void* Tracer::AsInterface(InterfaceId id)
{
    if (id == ITracer::kIID)
        return static_cast<ITracer*>(this);
    if (id == IUnknown32::kIID)
        return static_cast<IUnknown32*>(this);
    return nullptr;
}

intptr_t Tracer::Trace(const TraceHelper& helper, const char* text)
{
    if (!TraceHelper::sTracingEnabled)
        return 0;
    if (!text)
    {
        mbInTrace.store(false, std::memory_order_relaxed);
        return 0;
    }
    if (mMutex.Lock() < 0)
        return 0;
    if (mbInTrace.load(std::memory_order_relaxed))
    {
        // Traced from inside tracing (the dialog function, say): dropped.
        mMutex.Unlock();
        return 0;
    }
    mbInTrace.store(true, std::memory_order_relaxed);

    const int outputType = helper.GetOutputType();
    if (outputType & kOutputTypeStdout)
    {
        // The text is passed as an argument, not as the format, so a percent sign in it prints as
        // it stands.
        StdC::Printf("%s", text);
        const size_t length = std::strlen(text);
        // The length test comes first because an empty text has no last character; it gets no line
        // feed either.
        if (length && text[length - 1] != '\n')
            StdC::Printf("\n");
        if (helper.GetLevel() >= kLevelSevere)
        {
            const ReportingLocation& location = helper.GetReportingLocation();
            StdC::Printf("%s(%d): %s\n", location.mpFile, location.mLine, location.mpFunction);
        }
        if (mbFlushOnWrite.load(std::memory_order_relaxed))
            std::fflush(stdout);
    }

    intptr_t answer = 0;
    if (outputType & kOutputTypeDialog)
    {
        const DisplayDialogValue* dialog = KorvTraceDisplayDialogValue.Get();
        // Called with mMutex held, so traces from other threads wait until the function returns.
        // Without a function the answer stays 0.
        if (dialog && dialog->mpFunction)
            answer = dialog->mpFunction("Alert", text, dialog->mpContext);
    }

    mbInTrace.store(false, std::memory_order_relaxed);
    mMutex.Unlock();
    return answer;
}

intptr_t Tracer::TraceV(const TraceHelper& helper, const char* format, va_list arguments)
{
    if (!format || !TraceHelper::sTracingEnabled)
        return 0;
    if (mMutex.Lock() < 0)
        return 0;
    intptr_t answer = 0;
    // Checked before formatting: a nested call on this thread would otherwise overwrite mBuffer
    // while the outer Trace may still be using it as its text.
    if (!mbInTrace.load(std::memory_order_relaxed))
    {
        va_list copy;
        va_copy(copy, arguments);
        const int length = StdC::Vsnprintf(mBuffer, kBufferSize, format, copy);
        va_end(copy);
        // A line that does not fit is dropped whole rather than cut.
        if (length >= 0 && static_cast<size_t>(length) < kBufferSize)
            answer = Trace(helper, mBuffer);
    }
    mMutex.Unlock();
    return answer;
}

} // namespace Trace
} // namespace Korv
