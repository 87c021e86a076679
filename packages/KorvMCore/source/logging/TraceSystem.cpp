#include <KorvMCore/TraceSystem.h>

#include <KorvMCore/LogFormatter.h>

#include <KorvTrace/ITraceServer.h>
#include <KorvTrace/Trace.h>

namespace Korv {
namespace Plarn {

namespace {

// Set only once a formatter was installed; read and written on the main thread.
bool gTraceSystemSetUp = false;

} // namespace

void InitTraceSystem()
{
    if (gTraceSystemSetUp)
        return;
    // Only trace servers answer here; GetServer hands them out as tracers.
    auto* server = static_cast<Trace::ITraceServer*>(Trace::GetServer());
    if (!server)
        return;

    Trace::ILogReporter* reporter       = server->GetLogReporter("AppDebugger");
    Allocator::ICoreAllocator* allocator = server->GetAllocator();
    LogFormatter* formatter = new (allocator, "KorvMCore::LogFormatter::formatter")
        LogFormatter("KorvMCore/LogFormatter", allocator);
    if (!formatter)
    {
        // Without memory nothing is installed; the next call tries again.
        if (reporter)
            reporter->Release();
        return;
    }

    // Held while it is installed; from then on it belongs to the server and the reporter.
    formatter->AddRef();
    server->SetFormatter(formatter);
    if (reporter)
    {
        reporter->SetFormatter(formatter);
        reporter->Release();
    }
    formatter->Release();
    gTraceSystemSetUp = true;
}

void ShutdownTraceSystem()
{
    Trace::Shutdown();
}

} // namespace Plarn
} // namespace Korv
