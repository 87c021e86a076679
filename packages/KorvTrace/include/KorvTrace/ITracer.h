#pragma once
// The receiver of trace text: it writes the text of a trace helper wherever the helper's
// output type says.

#include <KorvTrace/IUnknown32.h>

#include <cstdarg>
#include <cstdint>

namespace Korv {
namespace Trace {

class TraceHelper;

class ITracer : public IUnknown32
{
public:
    static constexpr InterfaceId kIID = 0x6C7CA8E4;

    // Returns the answer of the dialog shown for the text, 0 when none was shown or the text
    // was dropped.
    virtual intptr_t Trace(const TraceHelper& helper, const char* text) = 0;
    virtual intptr_t TraceV(const TraceHelper& helper, const char* format, va_list arguments) = 0;
    // True when text of this helper is not to be traced at all.
    virtual bool IsFiltered(const TraceHelper& helper) = 0;
    virtual void SetFlushOnWrite(bool flushOnWrite) = 0;
    virtual bool GetFlushOnWrite() = 0;
};

} // namespace Trace
} // namespace Korv
