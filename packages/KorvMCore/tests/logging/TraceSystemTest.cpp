// The trace library is set up and shut down once per process, so every test here runs in a
// process of its own.

#include <KorvMCore/TraceSystem.h>

#include <KorvTrace/ILogFormatter.h>
#include <KorvTrace/Trace.h>
#include <KorvTrace/TraceGlobals.h>
#include <KorvTrace/TraceHelper.h>

#include "TraceTestSupport.h"

#include <string>
#include <vector>

using namespace Korv::Trace;
using Korv::Plarn::InitTraceSystem;
using Korv::Plarn::ShutdownTraceSystem;
using TraceTest::LibraryAllocator;
using TraceTest::RecordingAllocator;
using TraceTest::RecordingTracer;
using TraceTest::StdoutCapture;

namespace {

const ReportingLocation kSystemLocation{"f", 12, "g"};

// Lives on the test's stack, so its reference count is only a number to check: reaching 0 deletes
// nothing.
class RecordingReporter : public ILogReporter
{
public:
    int AddRef() override { return ++mnRefCount; }
    int Release() override { return --mnRefCount; }
    void* AsInterface(InterfaceId) override { return nullptr; }
    // Keeps one reference to the formatter it holds, so the formatter's block stays live until the
    // reporter is given another one or null.
    bool SetFormatter(ILogFormatter* formatter) override
    {
        // The new formatter is referenced before the old one is released. Setting the same
        // formatter again therefore can't drop its last reference in between.
        if (formatter)
            formatter->AddRef();
        if (mpFormatter)
            mpFormatter->Release();
        mpFormatter = formatter;
        return true;
    }

    int mnRefCount = 1; // the server's own
    ILogFormatter* mpFormatter = nullptr;
};

bool SlotsHoldTracerAndTable()
{
    auto* tracer = static_cast<TracerPtrValue*>(Korv::StdC::GetOSGlobal(kTracerPtrId, nullptr));
    auto* table =
        static_cast<HelperTablePtrValue*>(Korv::StdC::GetOSGlobal(kHelperTablePtrId, nullptr));
    // Both pointers are read before the slots are released, because the values are reached through
    // the references taken by the two lookups.
    const bool held = tracer && tracer->mpTracer && table && table->mpTable;
    Korv::StdC::ReleaseOSGlobal(tracer);
    Korv::StdC::ReleaseOSGlobal(table);
    return held;
}

void InitWithTheDefaultTracerDoesNothingVisible()
{
    // Capturing starts before the first call, so output from bringing up the tracer would be
    // caught as well as output from the repeated call.
    StdoutCapture capture;
    InitTraceSystem();
    InitTraceSystem();
    TRACE_CHECK(capture.Take().empty());
    // The launch call brought up the default tracer and table, and installed nothing.
    TRACE_CHECK(SlotsHoldTracerAndTable());
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvMCore::LogFormatter::formatter") == 0);
    TraceTest::PassInOwnProcess();
}

void InitInstallsTheFormatterOnATraceServerOnce()
{
    // The formatter's memory comes from the server's allocator, not the library's, so this count
    // follows the formatter alone.
    RecordingAllocator serverAllocator;
    RecordingReporter reporter;
    RecordingTracer server;
    server.mbServer          = true;
    server.mpServerAllocator = &serverAllocator;
    server.mpReporter        = &reporter;

    // No server yet: nothing installed, and the next call tries again.
    InitTraceSystem();
    SetTracer(&server);
    // The call above ran before the server was set, so the server was never asked for a reporter.
    TRACE_CHECK(server.mReporterNames.empty());

    InitTraceSystem();
    TRACE_CHECK(server.mReporterNames == std::vector<std::string>{"AppDebugger"});
    ILogFormatter* formatter = server.mpFormatter;
    TRACE_CHECK(formatter != nullptr);
    TRACE_CHECK(reporter.mpFormatter == formatter);
    // The count started at 1, so the reference taken while the formatter was installed has been
    // given back.
    TRACE_CHECK(reporter.mnRefCount == 1);
    TRACE_CHECK(std::string(formatter->GetName()) == "KorvMCore/LogFormatter");
    TRACE_CHECK(serverAllocator.LiveBlocks("KorvMCore::LogFormatter::formatter") == 1);

    // The group and the text make up the line, "Net" and "up" giving "[Net] up". The file, line
    // and function of the location do not appear in it.
    TraceHelper helper(kTraceTypeTrace, "Net", 0, kSystemLocation);
    TRACE_CHECK(std::string(formatter->FormatRecord(LogRecord(helper, "up"))) == "[Net] up");

    // Set up once: later calls ask for nothing.
    InitTraceSystem();
    // The name list would grow to 2 if the third call looked the reporter up again.
    TRACE_CHECK(server.mReporterNames.size() == 1);
    TRACE_CHECK(server.mpFormatter == formatter);

    // The formatter belongs to the server and the reporter: it goes with their last reference.
    server.SetFormatter(nullptr);
    // The server has let go, but the reporter still holds its own reference, so the block stays.
    TRACE_CHECK(serverAllocator.LiveBlocks("KorvMCore::LogFormatter::formatter") == 1);
    reporter.SetFormatter(nullptr);
    TRACE_CHECK(serverAllocator.LiveBlocks("KorvMCore::LogFormatter::formatter") == 0);
    // The server is a local object, so it is taken out of the global tracer slot before the
    // function ends.
    SetTracer(nullptr);
    TraceTest::PassInOwnProcess();
}

void InitWithoutMemoryInstallsNothingAndTriesAgain()
{
    RecordingAllocator serverAllocator;
    RecordingReporter reporter;
    RecordingTracer server;
    server.mbServer          = true;
    server.mpServerAllocator = &serverAllocator;
    server.mpReporter        = &reporter;
    // The server is in place before the first call here, so that call gets as far as asking for
    // the reporter and then fails on the formatter's memory.
    SetTracer(&server);

    serverAllocator.SetFail(true);
    InitTraceSystem();
    TRACE_CHECK(server.mpFormatter == nullptr);
    TRACE_CHECK(reporter.mpFormatter == nullptr);
    // The failing path returns its reference to the reporter too.
    TRACE_CHECK(reporter.mnRefCount == 1);

    serverAllocator.SetFail(false);
    InitTraceSystem();
    TRACE_CHECK(server.mpFormatter != nullptr);
    // One lookup comes from the failed call and one from the successful call. A failure is not
    // remembered as done, otherwise this would stay at 1.
    TRACE_CHECK(server.mReporterNames.size() == 2);

    server.SetFormatter(nullptr);
    reporter.SetFormatter(nullptr);
    SetTracer(nullptr);
    TraceTest::PassInOwnProcess();
}

void ShutdownLeavesTheLibraryShutDown()
{
    InitTraceSystem();
    TRACE_CHECK(SlotsHoldTracerAndTable());
    ShutdownTraceSystem();
    TRACE_CHECK(KorvTraceShutdownValue.Get()->mbShutdown);
    TRACE_CHECK(GetServer() == nullptr);
    // Shutdown must give back the tracer's block as well as mark the library as shut down.
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 0);

    // Nothing comes back after it.
    InitTraceSystem();
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 0);
    TraceHelper helper(kTraceTypeTrace, "Net", 0, kSystemLocation);
    // A helper made after shutdown finds no tracer to write to. It must still construct, and it
    // comes up inactive.
    TRACE_CHECK(helper.IsInactive());
    TraceTest::PassInOwnProcess();
}

} // namespace

// The wrappers only start the function of the same name, which reports through TRACE_CHECK and
// ends with PassInOwnProcess once its checks have held.
TEST(TraceSystem, InitWithTheDefaultTracerDoesNothingVisible)
{
    EXPECT_PASSES_IN_OWN_PROCESS(InitWithTheDefaultTracerDoesNothingVisible());
}

TEST(TraceSystem, InitInstallsTheFormatterOnATraceServerOnce)
{
    EXPECT_PASSES_IN_OWN_PROCESS(InitInstallsTheFormatterOnATraceServerOnce());
}

TEST(TraceSystem, InitWithoutMemoryInstallsNothingAndTriesAgain)
{
    EXPECT_PASSES_IN_OWN_PROCESS(InitWithoutMemoryInstallsNothingAndTriesAgain());
}

TEST(TraceSystem, ShutdownLeavesTheLibraryShutDown)
{
    EXPECT_PASSES_IN_OWN_PROCESS(ShutdownLeavesTheLibraryShutDown());
}
