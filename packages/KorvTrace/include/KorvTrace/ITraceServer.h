#pragma once
// The seam for a trace server: a tracer that hands records to named log reporters through an
// installable formatter. The library brings none (its default tracer does not answer kIID),
// but a tracer that does is what GetServer returns and what the platform shell installs its
// formatter on.

#include <KorvTrace/ITracer.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Trace {

class ILogFormatter;

class ILogReporter : public IUnknown32
{
public:
    // The reporter keeps a reference to the formatter. False when it refuses it.
    virtual bool SetFormatter(ILogFormatter* formatter) = 0;
};

class ITraceServer : public ITracer
{
public:
    static constexpr InterfaceId kIID = 0x23AB34A1;

    // Where objects that will belong to the server are made.
    virtual Allocator::ICoreAllocator* GetAllocator() = 0;
    // The reporter of that name with a reference for the caller, or null.
    virtual ILogReporter* GetLogReporter(const char* name) = 0;
    // The server keeps a reference to the formatter. False when it refuses it.
    virtual bool SetFormatter(ILogFormatter* formatter) = 0;
};

} // namespace Trace
} // namespace Korv
