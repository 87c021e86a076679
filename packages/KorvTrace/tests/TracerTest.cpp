/*
 * Drives the default tracer directly and compares its captured standard output and return values
 * with exact expectations. A helper's type and level decide whether a location line is added and
 * whether the function in the process-wide dialog slot is called, whose answer becomes the return
 * value. Tests replace that function through a scoped override, so a recorder can take its place
 * and even trace again from inside. The dialog slot and the tracing switch are shared by the whole
 * process, so a test that changes either has to put it back.
 */
#include <KorvTrace/ITraceHelperTable.h>
#include <KorvTrace/ITraceServer.h>
#include <KorvTrace/Trace.h>
#include <KorvTrace/TraceGlobals.h>
#include <KorvTrace/TraceHelper.h>
#include <KorvTrace/Tracer.h>

#include "TraceTestSupport.h"

#include <string>
#include <thread>
#include <vector>

using namespace Korv::Trace;
using TraceTest::StdoutCapture;

namespace {

const ReportingLocation kTracerHere{"f.cpp", 12, "g"};

// A tracer of the test's own, released at the end of the scope.
struct OwnTracer
{
    // The factory hands the tracer out with a count of zero, so this AddRef takes the first
    // reference and the Release in the destructor is the one that frees it.
    OwnTracer() : mpTracer(CreateDefaultTracer(nullptr)) { mpTracer->AddRef(); }
    ~OwnTracer() { mpTracer->Release(); }
    Tracer* operator->() const { return mpTracer; }
    Tracer* mpTracer;
};

// Replaces the process-wide display-dialog function for the scope.
struct DialogOverride
{
    DialogOverride(DisplayDialogFunction function, void* context)
        : mpSlot(KorvTraceDisplayDialogValue.Get()),
          mpSavedFunction(mpSlot->mpFunction),
          mpSavedContext(mpSlot->mpContext)
    {
        mpSlot->mpFunction = function;
        mpSlot->mpContext  = context;
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so later
    // tests find the former function and context.
    ~DialogOverride()
    {
        mpSlot->mpFunction = mpSavedFunction;
        mpSlot->mpContext  = mpSavedContext;
    }
    // Must stay the first member: members are initialized in declaration order, and the two saved
    // values are read through this pointer.
    DisplayDialogValue* mpSlot;
    DisplayDialogFunction mpSavedFunction;
    void* mpSavedContext;
};

struct DialogRecord
{
    std::vector<std::string> mCalls;
    bool mAnswer = false;
    // When set, the dialog traces this text through the same tracer.
    Tracer* mpReenter = nullptr;
    // Needed whenever mpReenter is set, since RecordDialog dereferences it for the nested trace.
    const TraceHelper* mpHelper = nullptr;
    // Starts at -1 so that a nested trace answering 0 can be told from one that never ran.
    intptr_t mReentryAnswer = -1;
};

// The context must point to a DialogRecord. The call is recorded before the nested trace starts,
// so if that trace opened a dialog too, it would show up as a second entry.
bool RecordDialog(const char* title, const char* text, void* context)
{
    auto* record = static_cast<DialogRecord*>(context);
    record->mCalls.push_back(std::string(title) + "|" + text);
    if (record->mpReenter)
        record->mReentryAnswer = record->mpReenter->Trace(*record->mpHelper, "from the dialog");
    return record->mAnswer;
}

// Turns variadic arguments into the va_list that TraceV takes. The format may be null, which one
// test uses on purpose.
intptr_t TraceFormatted(Tracer* tracer, const TraceHelper& helper, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const intptr_t answer = tracer->TraceV(helper, format, arguments);
    va_end(arguments);
    return answer;
}

struct OutputCase
{
    const char* mpText;
    TraceType mType;
    int mLevel;
    const char* mpExpected;
};

// The location line starts at level 100: 99 gets none, whatever the type. A line feed is added
// only if the text is not empty and does not already end in one, so empty text at level 150 yields
// the location alone, without a blank line. Percent signs come out unchanged because Trace does
// not treat its text as a format.
const OutputCase kOutputCases[] = {
    {"abc", kTraceTypeTrace, 0, "abc\n"},
    {"abc\n", kTraceTypeTrace, 0, "abc\n"},
    {"", kTraceTypeTrace, 0, ""},
    {"50%d %s", kTraceTypeTrace, 0, "50%d %s\n"},
    {"abc", kTraceTypeTrace, 120, "abc\nf.cpp(12): g\n"},
    {"abc\n", static_cast<TraceType>(9), 100, "abc\nf.cpp(12): g\n"},
    {"abc", static_cast<TraceType>(9), 99, "abc\n"},
    {"", kTraceTypeTrace, 150, "f.cpp(12): g\n"},
    {"two\nlines", kTraceTypeTrace, 0, "two\nlines\n"},
};

} // namespace

TEST(Tracer, WritesTheTextALineFeedAndForSevereLevelsTheLocation)
{
    OwnTracer tracer;
    for (const OutputCase& c : kOutputCases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.mpText << "\" level " << c.mLevel);
        TraceHelper helper(c.mType, "Test", c.mLevel, kTracerHere);
        // A new capture for each row keeps one row's output from running into the next comparison.
        StdoutCapture capture;
        EXPECT_EQ(tracer->Trace(helper, c.mpText), 0);
        EXPECT_EQ(capture.Take(), c.mpExpected);
    }
}

TEST(Tracer, DialogOutputCallsTheDisplayFunctionAndReturnsItsAnswer)
{
    OwnTracer tracer;
    DialogRecord record;
    DialogOverride dialog(RecordDialog, &record);
    // Assert defaults to output type 3 and trace to 1, so the two helpers differ in the dialog
    // bit, and the assert's default level of 150 also brings the location line.
    TraceHelper assertHelper(kTraceTypeAssert, nullptr, 0, kTracerHere);
    TraceHelper traceHelper(kTraceTypeTrace, nullptr, 0, kTracerHere);

    record.mAnswer = true;
    StdoutCapture capture;
    EXPECT_EQ(tracer->Trace(assertHelper, "broken"), 1);
    record.mAnswer = false;
    EXPECT_EQ(tracer->Trace(assertHelper, "broken again"), 0);
    // Without the dialog bit no dialog runs.
    EXPECT_EQ(tracer->Trace(traceHelper, "quiet"), 0);
    EXPECT_EQ(capture.Take(),
              "broken\nf.cpp(12): g\nbroken again\nf.cpp(12): g\nquiet\n");
    ASSERT_EQ(record.mCalls.size(), 2u);
    // The dialog receives the bare text, without the line feed and location that go to standard
    // output.
    EXPECT_EQ(record.mCalls[0], "Alert|broken");
    EXPECT_EQ(record.mCalls[1], "Alert|broken again");
}

TEST(Tracer, TheDefaultDialogShowsNothingAndAnswersTrue)
{
    OwnTracer tracer;
    EXPECT_TRUE(DisplayTraceDialog("Alert", "text", nullptr));
    DialogOverride dialog(DisplayTraceDialog, nullptr);
    TraceHelper helper(kTraceTypeVerify, nullptr, 0, kTracerHere);
    StdoutCapture capture;
    EXPECT_EQ(tracer->Trace(helper, "checked"), 1);
    EXPECT_EQ(capture.Take(), "checked\nf.cpp(12): g\n");
}

TEST(Tracer, ATraceFromInsideTracingIsDropped)
{
    OwnTracer tracer;
    TraceHelper helper(kTraceTypeAssert, nullptr, 0, kTracerHere);
    DialogRecord record;
    record.mAnswer   = true;
    record.mpReenter = tracer.mpTracer;
    record.mpHelper  = &helper;
    DialogOverride dialog(RecordDialog, &record);

    StdoutCapture capture;
    EXPECT_EQ(tracer->Trace(helper, "outer"), 1);
    EXPECT_EQ(capture.Take(), "outer\nf.cpp(12): g\n");
    // The nested call did run, as the value is no longer -1, but it was answered with 0 and
    // neither wrote text nor opened a second dialog.
    EXPECT_EQ(record.mReentryAnswer, 0);
    EXPECT_EQ(record.mCalls.size(), 1u);

    // The flag is cleared afterwards: the next trace goes through.
    record.mpReenter = nullptr;
    // The first capture has already been taken, which matters because googletest allows one
    // capture of standard output at a time.
    StdoutCapture again;
    EXPECT_EQ(tracer->Trace(helper, "next"), 1);
    EXPECT_EQ(again.Take(), "next\nf.cpp(12): g\n");
}

TEST(Tracer, NullTextOrDisabledTracingWritesNothing)
{
    OwnTracer tracer;
    TraceHelper helper(kTraceTypeAssert, nullptr, 0, kTracerHere);
    DialogRecord record;
    DialogOverride dialog(RecordDialog, &record);

    StdoutCapture capture;
    EXPECT_EQ(tracer->Trace(helper, nullptr), 0);
    EXPECT_EQ(TraceFormatted(tracer.mpTracer, helper, nullptr), 0);
    // This switch is static and affects all helpers. The checks up to its reset use EXPECT rather
    // than ASSERT, so a failure cannot return early and leave tracing off for later tests.
    TraceHelper::sTracingEnabled = false;
    EXPECT_EQ(tracer->Trace(helper, "silent"), 0);
    EXPECT_EQ(TraceFormatted(tracer.mpTracer, helper, "%s", "silent"), 0);
    TraceHelper::sTracingEnabled = true;
    EXPECT_EQ(capture.Take(), "");
    EXPECT_TRUE(record.mCalls.empty());
}

TEST(Tracer, TraceVFormatsThroughTheBufferAndDropsLinesThatDoNotFit)
{
    OwnTracer tracer;
    TraceHelper helper(kTraceTypeTrace, nullptr, 0, kTracerHere);
    // The longest formatted text that still goes through is 2047 bytes; one byte more and the
    // whole line is dropped.
    const std::string fits(2047, 'x');
    const std::string tooLong(2048, 'y');

    StdoutCapture capture;
    EXPECT_EQ(TraceFormatted(tracer.mpTracer, helper, "n=%d %s", 5, "five"), 0);
    TraceFormatted(tracer.mpTracer, helper, "%s", fits.c_str());
    TraceFormatted(tracer.mpTracer, helper, "%s", tooLong.c_str());
    // Format text counts: 2046 bytes of argument and two of format make 2048.
    TraceFormatted(tracer.mpTracer, helper, "<%s>", tooLong.substr(2).c_str());
    // Neither oversized line leaves a shortened text or a stray line feed behind.
    EXPECT_EQ(capture.Take(), "n=5 five\n" + fits + "\n");
}

TEST(Tracer, TraceVReturnsTheDialogAnswer)
{
    OwnTracer tracer;
    TraceHelper helper(kTraceTypeFail, nullptr, 0, kTracerHere);
    DialogRecord record;
    record.mAnswer = true;
    DialogOverride dialog(RecordDialog, &record);
    StdoutCapture capture;
    EXPECT_EQ(TraceFormatted(tracer.mpTracer, helper, "code %d", 3), 1);
    EXPECT_EQ(capture.Take(), "code 3\nf.cpp(12): g\n");
    ASSERT_EQ(record.mCalls.size(), 1u);
    EXPECT_EQ(record.mCalls[0], "Alert|code 3");
}

// Lines of different threads may interleave in any order, but each line must be intact and each
// thread's own lines must appear in sequence. It also shows that the guard against nested traces
// does not swallow a trace made meanwhile on another thread.
TEST(Tracer, ConcurrentTracesKeepTheirLinesWhole)
{
    OwnTracer tracer;
    TraceHelper helper(kTraceTypeTrace, nullptr, 0, kTracerHere);
    constexpr int kThreads = 4;
    constexpr int kLines   = 200;

    StdoutCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                TraceFormatted(tracer.mpTracer, helper, "thread %d line %d", t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Taken after the joins, when no thread can still be writing.
    const std::string output = capture.Take();

    std::vector<int> next(kThreads, 0);
    size_t start = 0;
    while (start < output.size())
    {
        const size_t end = output.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = output.substr(start, end - start);
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        // Has to come before the next line, which uses t as an index.
        ASSERT_TRUE(t >= 0 && t < kThreads);
        // Expects 0, 1, 2 and so on for each thread, so a lost, repeated or reordered line shows
        // up as a mismatch.
        EXPECT_EQ(i, next[t]++);
        start = end + 1;
    }
    // Catches lines missing at the end of a thread's sequence, which the loop above cannot notice.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kLines);
}

TEST(Tracer, StoresTheFlushFlagAndFiltersNothing)
{
    OwnTracer tracer;
    TraceHelper helper(kTraceTypeTrace, nullptr, 0, kTracerHere);
    EXPECT_TRUE(tracer->GetFlushOnWrite());
    tracer->SetFlushOnWrite(false);
    EXPECT_FALSE(tracer->GetFlushOnWrite());
    EXPECT_FALSE(tracer->IsFiltered(helper));

    // Without the flush the text still arrives once standard output is flushed.
    StdoutCapture capture;
    tracer->Trace(helper, "buffered");
    EXPECT_EQ(capture.Take(), "buffered\n");
}

TEST(Tracer, AnswersItsInterfacesButNotTheServer)
{
    OwnTracer tracer;
    // The casts matter because the answer is an untyped pointer: it must equal the address of that
    // very base, which may differ from the address of the whole object.
    EXPECT_EQ(tracer->AsInterface(ITracer::kIID), static_cast<ITracer*>(tracer.mpTracer));
    EXPECT_EQ(tracer->AsInterface(IUnknown32::kIID), static_cast<IUnknown32*>(tracer.mpTracer));
    EXPECT_EQ(tracer->AsInterface(ITraceServer::kIID), nullptr);
    EXPECT_EQ(tracer->AsInterface(ITraceHelperTable::kIID), nullptr);
}

TEST(Tracer, LivesInItsAllocatorUntilTheLastRelease)
{
    // A private allocator keeps the block counts free of tracers made elsewhere through the
    // library allocator.
    TraceTest::RecordingAllocator allocator;
    Tracer* tracer = CreateDefaultTracer(&allocator);
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/Tracer"), 1u);
    // The count goes 0, 1, 2, 1, 0, and the block is returned to the allocator when it reaches
    // zero again.
    EXPECT_EQ(tracer->AddRef(), 1);
    EXPECT_EQ(tracer->AddRef(), 2);
    EXPECT_EQ(tracer->Release(), 1);
    EXPECT_EQ(tracer->Release(), 0);
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/Tracer"), 0u);
}
