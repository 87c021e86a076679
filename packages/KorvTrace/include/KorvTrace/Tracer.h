#pragma once
// The default tracer: writes trace text to standard output (with the source location for
// severe levels) and shows dialog output through the process-wide display-dialog function.
// Any thread may trace; the tracer's recursive mutex serialises the output, and a trace issued
// while the tracer is writing (from the dialog function, say) is dropped.

#include <KorvTrace/ITracer.h>
#include <KorvTrace/ZoneObject.h>

#include <KorvThread/Mutex.h>

#include <atomic>
#include <cstddef>

namespace Korv {
namespace Trace {

class Tracer : public ITracer, public ZoneObject
{
public:
    // TraceV drops any line that needs this many bytes or more, terminator included.
    static constexpr size_t kBufferSize = 2048;

    Tracer();

    int AddRef() override;
    // The release that drops the last reference calls FinalRelease.
    int Release() override;
    ~Tracer() override;
    void* AsInterface(InterfaceId id) override;

    intptr_t Trace(const TraceHelper& helper, const char* text) override;
    intptr_t TraceV(const TraceHelper& helper, const char* format, va_list arguments) override;
    bool IsFiltered(const TraceHelper& helper) override { return false; }
    void SetFlushOnWrite(bool flushOnWrite) override { mbFlushOnWrite = flushOnWrite; }
    bool GetFlushOnWrite() override { return mbFlushOnWrite; }

    // Destroys the tracer.
    virtual void FinalRelease();

private:
    // Guards the buffer and the in-trace flag.
    Thread::Mutex mMutex;
    char mBuffer[kBufferSize];
    // Set while a text is being written. Atomic because a null text clears it without the lock.
    std::atomic<bool> mbInTrace{false};
    std::atomic<bool> mbFlushOnWrite{true};
    std::atomic<int32_t> mnRefCount{0};
};

} // namespace Trace
} // namespace Korv
