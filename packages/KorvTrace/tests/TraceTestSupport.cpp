#include "TraceTestSupport.h"

#include <KorvTrace/ILogFormatter.h>
#include <KorvTrace/Trace.h>

namespace TraceTest {

RecordingAllocator& LibraryAllocator()
{
    static RecordingAllocator* allocator = new RecordingAllocator;
    return *allocator;
}

bool RecordingTracer::SetFormatter(Korv::Trace::ILogFormatter* formatter)
{
    if (formatter)
        formatter->AddRef();
    if (mpFormatter)
        mpFormatter->Release();
    mpFormatter = formatter;
    return true;
}

namespace {

// Before main: every library block of the tests comes from the recording allocator.
[[maybe_unused]] const bool gInstalled = (Korv::Trace::gpCoreAllocator = &LibraryAllocator(), true);

} // namespace

} // namespace TraceTest
