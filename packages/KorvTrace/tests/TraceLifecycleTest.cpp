// The process-wide tracer and helper table are made once and shut down for good, so every test
// here runs in a process of its own.

#include <KorvTrace/Trace.h>
#include <KorvTrace/TraceGlobals.h>
#include <KorvTrace/TraceHelper.h>
#include <KorvTrace/TraceHelperTable.h>
#include <KorvTrace/Tracer.h>

#include <memory/ICoreAllocator.h>

#include "TraceTestSupport.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Korv::Trace;
using TraceTest::LibraryAllocator;
using TraceTest::RecordingTracer;
using TraceTest::StdoutCapture;

namespace {

const ReportingLocation kLifeHere{"life.cpp", 3, "Life"};

// The slots' contents, looked up as another image of the process would.
ITraceHelperTable* SlotTable()
{
    auto* node =
        static_cast<HelperTablePtrValue*>(Korv::StdC::GetOSGlobal(kHelperTablePtrId, nullptr));
    TRACE_CHECK(node != nullptr);
    ITraceHelperTable* table = node->mpTable;
    Korv::StdC::ReleaseOSGlobal(node);
    return table;
}

ITracer* SlotTracer()
{
    auto* node = static_cast<TracerPtrValue*>(Korv::StdC::GetOSGlobal(kTracerPtrId, nullptr));
    TRACE_CHECK(node != nullptr);
    ITracer* tracer = node->mpTracer;
    Korv::StdC::ReleaseOSGlobal(node);
    return tracer;
}

size_t LibraryBlocksOfTracerAndTable()
{
    return LibraryAllocator().LiveBlocks("KorvTrace/Tracer") +
           LibraryAllocator().LiveBlocks("KorvTrace/TraceHelperTable");
}

void GetServerMakesTheTracerAndTableAndAnswersNull()
{
    // Acquired at start, with their initial values.
    TRACE_CHECK(SlotTable() == nullptr);
    TRACE_CHECK(SlotTracer() == nullptr);
    TRACE_CHECK(KorvTraceDisplayDialogValue.Get()->mpFunction == DisplayTraceDialog);
    TRACE_CHECK(!KorvTraceShutdownValue.Get()->mbShutdown);

    TraceHelper early(kTraceTypeTrace, "Early", 0, kLifeHere);
    TRACE_CHECK(SlotTable() != nullptr);
    TRACE_CHECK(SlotTracer() == nullptr);
    TRACE_CHECK(early.GetTracer() == nullptr);

    TRACE_CHECK(GetServer() == nullptr);
    ITracer* tracer = SlotTracer();
    TRACE_CHECK(tracer != nullptr);
    TRACE_CHECK(tracer->AsInterface(ITracer::kIID) == tracer);
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 1);
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/TraceHelperTable") == 1);
    // The helper made before the tracer now has it.
    TRACE_CHECK(early.GetTracer() == tracer);

    // Later calls make nothing more.
    TRACE_CHECK(GetServer() == nullptr);
    TRACE_CHECK(SlotTracer() == tracer);
    TRACE_CHECK(LibraryBlocksOfTracerAndTable() == 2);

    // Helpers now print through the process-wide tracer.
    TraceHelper helper(kTraceTypeTrace, "Net", 0, kLifeHere);
    TRACE_CHECK(helper.GetTracer() == tracer);
    StdoutCapture capture;
    helper.Trace("abc");
    helper.TraceFormatted("n=%d", 4);
    TraceHelper severe(static_cast<TraceType>(5), "Net", 120, kLifeHere);
    severe.Trace("deep");
    TRACE_CHECK(capture.Take() == "abc\nn=4\ndeep\nlife.cpp(3): Life\n");
    TraceTest::PassInOwnProcess();
}

void ShutdownLeavesNothingAndMakesNothing()
{
    TraceHelper before(kTraceTypeTrace, "Before", 0, kLifeHere);
    TRACE_CHECK(GetServer() == nullptr);
    TRACE_CHECK(before.GetTracer() != nullptr);
    TRACE_CHECK(LibraryBlocksOfTracerAndTable() == 2);

    Shutdown();
    TRACE_CHECK(KorvTraceShutdownValue.Get()->mbShutdown);
    TRACE_CHECK(SlotTable() == nullptr);
    TRACE_CHECK(SlotTracer() == nullptr);
    TRACE_CHECK(LibraryBlocksOfTracerAndTable() == 0);
    // The helper no longer points at the released tracer.
    TRACE_CHECK(before.GetTracer() == nullptr);

    TRACE_CHECK(GetServer() == nullptr);
    TRACE_CHECK(SlotTracer() == nullptr);
    TRACE_CHECK(SlotTable() == nullptr);

    TraceHelper after(kTraceTypeAssert, nullptr, 0, kLifeHere);
    TRACE_CHECK(after.IsInactive());
    TRACE_CHECK(!after.IsEnabled());
    TRACE_CHECK(!after.IsTracerAssigned());
    TRACE_CHECK(SlotTable() == nullptr);

    StdoutCapture capture;
    before.Trace("lost");
    after.Trace("lost");
    TRACE_CHECK(capture.Take().empty());

    // A tracer set now only fills the slot: no table is made and no helper gets it.
    RecordingTracer recording;
    SetTracer(&recording);
    TRACE_CHECK(SlotTracer() == &recording);
    TRACE_CHECK(recording.mnRefCount == 1);
    TRACE_CHECK(SlotTable() == nullptr);
    TRACE_CHECK(before.GetTracer() == nullptr);
    SetTracer(nullptr);
    TRACE_CHECK(recording.mnRefCount == 0);

    // Helpers made before the shutdown die without bringing the table back.
    {
        TraceHelper shortLived(kTraceTypeTrace, nullptr, 0, kLifeHere);
    }
    TRACE_CHECK(SlotTable() == nullptr);
    TRACE_CHECK(LibraryBlocksOfTracerAndTable() == 0);
    TraceTest::PassInOwnProcess();
}

void SetTracerHandsTheTracerToEveryHelper()
{
    TraceHelper helper(kTraceTypeTrace, "Net", 0, kLifeHere);
    TRACE_CHECK(GetServer() == nullptr);
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 1);

    RecordingTracer server;
    server.mbServer = true;
    SetTracer(&server);
    TRACE_CHECK(server.mnRefCount == 1);
    // The default tracer had only the slot's reference.
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 0);
    TRACE_CHECK(helper.GetTracer() == &server);
    TRACE_CHECK(GetServer() == static_cast<ITracer*>(&server));

    // Setting the same tracer again takes no second reference.
    SetTracer(&server);
    TRACE_CHECK(server.mnRefCount == 1);

    helper.Trace("to the server");
    TRACE_CHECK(server.mCalls.size() == 1 && server.mCalls[0].mText == "to the server");

    SetTracer(nullptr);
    TRACE_CHECK(server.mnRefCount == 0);
    TRACE_CHECK(helper.GetTracer() == nullptr);
    TRACE_CHECK(GetServer() == nullptr);
    TraceTest::PassInOwnProcess();
}

void HelpersComeAndGoWhileTheTracerChanges()
{
    constexpr int kThreads = 4;
    constexpr int kRounds  = 300;
    RecordingTracer first;
    RecordingTracer second;
    TRACE_CHECK(GetServer() == nullptr);
    auto* table = static_cast<TraceHelperTable*>(SlotTable());
    TRACE_CHECK(table != nullptr);

    // Helpers made, reserved and destroyed on several threads while the main thread swaps the
    // tracer: the slot lock and the table lock are taken in one order only.
    std::vector<std::thread> threads;
    std::vector<std::vector<TraceHelper*>> reserved(kThreads);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i)
            {
                auto helper = std::make_unique<TraceHelper>(kTraceTypeTrace, "Busy", 0, kLifeHere);
                if (i % 10 == 0)
                    reserved[t].push_back(table->ReserveHelper(kTraceTypeTrace, "Kept", 0, kLifeHere));
            }
        });
    }
    for (int i = 0; i < 200; ++i)
        SetTracer(i % 2 ? &first : &second);
    for (std::thread& thread : threads)
        thread.join();
    SetTracer(&first);

    // Only the reserved helpers remain, and every one has the last tracer.
    size_t kept = 0;
    for (const auto& list : reserved)
    {
        for (TraceHelper* helper : list)
        {
            TRACE_CHECK(helper != nullptr);
            TRACE_CHECK(helper->GetTracer() == &first);
            ++kept;
        }
    }
    TRACE_CHECK(table->GetHelperCount() == kept);
    // The default tracer went with the first change.
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 0);
    SetTracer(nullptr);
    TRACE_CHECK(first.mnRefCount == 0 && second.mnRefCount == 0);
    TraceTest::PassInOwnProcess();
}

void TheLibraryAllocatorIsTheProcessDefaultUnlessSet()
{
    // As in a program that never sets it.
    gpCoreAllocator = nullptr;
    TRACE_CHECK(GetServer() == nullptr);
    Korv::Allocator::ICoreAllocator* fallback =
        Korv::Allocator::ICoreAllocator::GetDefaultAllocator();
    TRACE_CHECK(fallback != nullptr);
    TRACE_CHECK(gpCoreAllocator == fallback);
    ITracer* tracer = SlotTracer();
    TRACE_CHECK(tracer != nullptr);
    TRACE_CHECK(ZoneObject::GetAllocator(static_cast<Tracer*>(tracer)) == fallback);
    TRACE_CHECK(LibraryAllocator().LiveBlocks("KorvTrace/Tracer") == 0);
    Shutdown();
    TraceTest::PassInOwnProcess();
}

RecordingTracer* gExitTracer = nullptr;

void SayReleased()
{
    std::fprintf(stderr, "tracer released at exit\n");
}

void ExitReleasesWhatTheSlotsHold()
{
    gExitTracer = new RecordingTracer; // alive past the slots' release
    gExitTracer->mpOnLastRelease = SayReleased;
    SetTracer(gExitTracer);
    TraceHelper helper(kTraceTypeTrace, nullptr, 0, kLifeHere);
    TRACE_CHECK(gExitTracer->mnRefCount == 1);
    std::fprintf(stderr, "checks passed\n");
    std::fflush(stderr);
    std::exit(0);
}

} // namespace

TEST(TraceLifecycle, GetServerMakesTheTracerAndTableAndAnswersNull)
{
    EXPECT_PASSES_IN_OWN_PROCESS(GetServerMakesTheTracerAndTableAndAnswersNull());
}

TEST(TraceLifecycle, ShutdownLeavesNothingAndMakesNothing)
{
    EXPECT_PASSES_IN_OWN_PROCESS(ShutdownLeavesNothingAndMakesNothing());
}

TEST(TraceLifecycle, SetTracerHandsTheTracerToEveryHelper)
{
    EXPECT_PASSES_IN_OWN_PROCESS(SetTracerHandsTheTracerToEveryHelper());
}

TEST(TraceLifecycle, HelpersComeAndGoWhileTheTracerChanges)
{
    EXPECT_PASSES_IN_OWN_PROCESS(HelpersComeAndGoWhileTheTracerChanges());
}

TEST(TraceLifecycle, TheLibraryAllocatorIsTheProcessDefaultUnlessSet)
{
    EXPECT_PASSES_IN_OWN_PROCESS(TheLibraryAllocatorIsTheProcessDefaultUnlessSet());
}

TEST(TraceLifecycle, ExitReleasesWhatTheSlotsHold)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitReleasesWhatTheSlotsHold(), testing::ExitedWithCode(0),
                "checks passed\ntracer released at exit");
}
