#include <KorvMCore/LogFormatter.h>

#include <KorvTrace/TraceHelper.h>

#include "TraceTestSupport.h"

#include <string>

using Korv::Plarn::LogFormatter;
using namespace Korv::Trace;
using TraceTest::RecordingAllocator;

namespace {

const ReportingLocation kLocation{"f", 12, "g"};

// A formatter of the test's own, released at the end of the scope.
struct OwnFormatter
{
    explicit OwnFormatter(Korv::Allocator::ICoreAllocator* allocator = nullptr)
        : mpFormatter(new (allocator, "Test/LogFormatter")
                          LogFormatter("KorvMCore/LogFormatter", allocator))
    {
        mpFormatter->AddRef();
    }
    ~OwnFormatter() { mpFormatter->Release(); }
    LogFormatter* operator->() const { return mpFormatter; }
    LogFormatter* mpFormatter;
};

struct RecordCase
{
    TraceType mType;
    const char* mpGroup; // null: the type's default group
    int mLevel;
    const char* mpText;
    const char* mpExpected;
};

const RecordCase kRecordCases[] = {
    // The group in brackets and a space; no line feed of its own below the severe level.
    {kTraceTypeTrace, "Net", 25, "up", "[Net] up"},
    {kTraceTypeTrace, "Net", 25, "up\n", "[Net] up\n"},
    // A text that begins with a bracket follows the group directly.
    {kTraceTypeTrace, "Net", 25, "[peer] up", "[Net][peer] up"},
    {kTraceTypeTrace, "Net", 25, "", "[Net] "},
    {kTraceTypeTrace, "Net", 25, nullptr, "[Net] (null)"},
    // The text is never a format.
    {kTraceTypeTrace, "Net", 25, "%d%s", "[Net] %d%s"},
    // Records of no known group keep their text unchanged.
    {kTraceTypeTrace, nullptr, 25, "plain", "plain"},
    {kTraceTypeTrace, "<Unknown>", 25, "[b] plain", "[b] plain"},
    {kTraceTypeTrace, nullptr, 25, nullptr, "(null)"},
    // Severe levels: a line feed when missing, then the location line.
    {kTraceTypeAssert, nullptr, 150, "boom", "[Assert] boom\nf(12): g\n"},
    {kTraceTypeAssert, nullptr, 150, "boom\n", "[Assert] boom\nf(12): g\n"},
    {kTraceTypeTrace, "Net", 100, "edge", "[Net] edge\nf(12): g\n"},
    {kTraceTypeTrace, "Net", 99, "edge", "[Net] edge"},
    {kTraceTypeTrace, "Net", 100, "", "[Net] \nf(12): g\n"},
    {kTraceTypeTrace, nullptr, 100, "", "\nf(12): g\n"},
    {kTraceTypeFail, nullptr, 0, "[x]", "[Fail][x]\nf(12): g\n"},
};

} // namespace

TEST(LogFormatter, PrefixesTheGroupAndAddsTheLocationForSevereLevels)
{
    OwnFormatter formatter;
    for (const RecordCase& c : kRecordCases)
    {
        SCOPED_TRACE(testing::Message() << (c.mpGroup ? c.mpGroup : "(default)") << " level "
                                        << c.mLevel << " text "
                                        << (c.mpText ? c.mpText : "(null)"));
        TraceHelper helper(c.mType, c.mpGroup, c.mLevel, kLocation);
        EXPECT_STREQ(formatter->FormatRecord(LogRecord(helper, c.mpText)), c.mpExpected);
    }
}

TEST(LogFormatter, LongRecordsGrowIntoTheFormattersAllocatorAndEachCallReplacesTheLast)
{
    RecordingAllocator allocator;
    {
        OwnFormatter formatter(&allocator);
        TraceHelper helper(kTraceTypeTrace, "Net", 0, kLocation);
        const std::string text(3000, 'q');
        EXPECT_EQ(formatter->FormatRecord(LogRecord(helper, text.c_str())), "[Net] " + text);
        EXPECT_EQ(allocator.LiveBlocks("KorvMCore::LogFormatter::mOutput"), 1u);
        EXPECT_STREQ(formatter->FormatRecord(LogRecord(helper, "short")), "[Net] short");
    }
    EXPECT_EQ(allocator.LiveBlocks("KorvMCore::LogFormatter::mOutput"), 0u);
    EXPECT_EQ(allocator.LiveBlocks("Test/LogFormatter"), 0u);
}

TEST(LogFormatter, KeepsItsNameAndTheSimpleFormattersInterfaces)
{
    OwnFormatter formatter;
    EXPECT_STREQ(formatter->GetName(), "KorvMCore/LogFormatter");
    EXPECT_EQ(formatter->AsInterface(ILogFormatter::kIID),
              static_cast<ILogFormatter*>(formatter.mpFormatter));
}
