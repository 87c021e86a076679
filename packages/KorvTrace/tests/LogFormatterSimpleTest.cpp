/*
 * Checks LogFormatterSimple from outside: the text it produces, how its output grows or is cut,
 * its name, cloning, interface lookup and reference count. Records are made from a local
 * TraceHelper and a text. RecordingAllocator counts live blocks by tag, which shows where memory
 * came from and that it was given back.
 */
#include <KorvTrace/LogFormatterSimple.h>
#include <KorvTrace/TraceHelper.h>

#include "TraceTestSupport.h"

#include <string>

using namespace Korv::Trace;
using TraceTest::RecordingAllocator;

namespace {

const ReportingLocation kHere{"f.cpp", 12, "g"};

// A formatter of the test's own, released at the end of the scope.
struct OwnFormatter
{
    // The count starts at 0, so the AddRef in the body makes this scope the one owner and the
    // Release in the destructor the last.
    explicit OwnFormatter(const char* name, Korv::Allocator::ICoreAllocator* allocator = nullptr)
        : mpFormatter(new (allocator, "Test/Formatter") LogFormatterSimple(name, allocator))
    {
        mpFormatter->AddRef();
    }
    ~OwnFormatter() { mpFormatter->Release(); }
    LogFormatterSimple* operator->() const { return mpFormatter; }
    LogFormatterSimple* mpFormatter;
};

struct FormatCase
{
    const char* mpText;
    int mLevel;
    const char* mpExpected;
};

// Levels 99 and 100 pin the limit from which the location line is added. Null behaves like an
// empty text, a line feed already present is not doubled, and the percent signs show that the text
// is not taken as a format.
const FormatCase kFormatCases[] = {
    {"", 25, "\n"},
    {nullptr, 25, "\n"},
    {"abc", 25, "abc\n"},
    {"abc\n", 25, "abc\n"},
    {"abc", 99, "abc\n"},
    {"abc", 100, "abc\nf.cpp(12): g\n"},
    {"abc\n", 150, "abc\nf.cpp(12): g\n"},
    {"", 150, "\nf.cpp(12): g\n"},
    {"%d%s", 25, "%d%s\n"},
};

} // namespace

TEST(LogFormatterSimple, FormatsTheTextALineFeedAndForSevereLevelsTheLocation)
{
    OwnFormatter formatter("Simple");
    for (const FormatCase& c : kFormatCases)
    {
        SCOPED_TRACE(testing::Message() << (c.mpText ? c.mpText : "(null)") << " level "
                                        << c.mLevel);
        // The levels in the table are nonzero, so the helper keeps them; a 0 would be replaced by
        // the default for traces.
        TraceHelper helper(kTraceTypeTrace, "Group", c.mLevel, kHere);
        EXPECT_STREQ(formatter->FormatRecord(LogRecord(helper, c.mpText)), c.mpExpected);
    }
}

TEST(LogFormatterSimple, LongRecordsGrowIntoTheFormattersAllocator)
{
    RecordingAllocator allocator;
    {
        // The inner scope ends the formatter's life before the allocator's, so the counts after it
        // can show that nothing is left.
        OwnFormatter formatter("Simple", &allocator);
        TraceHelper helper(kTraceTypeTrace, nullptr, 0, kHere);
        const std::string text(5000, 'z');
        // The right side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(formatter->FormatRecord(LogRecord(helper, text.c_str())), text + "\n");
        EXPECT_EQ(allocator.LiveBlocks("KorvTrace/LogFormatterSimple/mOutput"), 1u);
        // A short record afterwards is not mixed with the long one.
        EXPECT_STREQ(formatter->FormatRecord(LogRecord(helper, "short")), "short\n");
    }
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/LogFormatterSimple/mOutput"), 0u);
    EXPECT_EQ(allocator.LiveBlocks("Test/Formatter"), 0u);
}

TEST(LogFormatterSimple, WithoutMemoryALongRecordIsCutNotOverrun)
{
    RecordingAllocator allocator;
    OwnFormatter formatter("Simple", &allocator);
    // Switched on only after the formatter exists, so that just the growth of its output fails.
    allocator.SetFail(true);
    TraceHelper helper(kTraceTypeTrace, nullptr, 0, kHere);
    const std::string text(5000, 'z');
    const std::string result = formatter->FormatRecord(LogRecord(helper, text.c_str()));
    allocator.SetFail(false);
    // One byte of the buffer goes to the terminator, and the cut text leaves no room for the line
    // feed.
    EXPECT_EQ(result, std::string(LogFormatterSimple::kBufferSize - 1, 'z'));
}

TEST(LogFormatterSimple, KeepsACopyOfItsName)
{
    char name[] = "First";
    OwnFormatter formatter(name);
    // Changes the caller's array after construction; a formatter that kept the pointer would now
    // answer "Xirst".
    name[0] = 'X';
    EXPECT_STREQ(formatter->GetName(), "First");

    // Passes the formatter its own stored name, which must survive being replaced by itself.
    formatter->SetName(formatter->GetName());
    EXPECT_STREQ(formatter->GetName(), "First");
    formatter->SetName("Second");
    EXPECT_STREQ(formatter->GetName(), "Second");
    formatter->SetName(nullptr);
    EXPECT_STREQ(formatter->GetName(), "");
}

TEST(LogFormatterSimple, CloneHasTheSameNameAndAllocatorAndItsOwnBuffer)
{
    RecordingAllocator allocator;
    OwnFormatter formatter("Original", &allocator);
    ILogFormatter* clone = formatter->Clone();
    ASSERT_NE(clone, nullptr);
    // The clone arrives uncounted, so it needs its own reference before the Release at the end can
    // balance it.
    clone->AddRef();
    // The original was allocated under "Test/Formatter", so the one block with this tag is the
    // clone.
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/LogFormatterSimple"), 1u);
    EXPECT_STREQ(clone->GetName(), "Original");
    EXPECT_EQ(static_cast<LogFormatterSimple*>(clone)->GetAllocator(), &allocator);

    TraceHelper helper(kTraceTypeTrace, nullptr, 0, kHere);
    const char* first = formatter->FormatRecord(LogRecord(helper, "one"));
    clone->FormatRecord(LogRecord(helper, "two"));
    // The first result is still intact after the clone has formatted, which a shared buffer would
    // not allow.
    EXPECT_STREQ(first, "one\n");

    clone->Release();
    EXPECT_EQ(allocator.LiveBlocks("KorvTrace/LogFormatterSimple"), 0u);
}

TEST(LogFormatterSimple, AnswersBothFormatterIdsAndTheBaseId)
{
    OwnFormatter formatter("Simple");
    // Converted to the interface type first, because AsInterface gives an untyped pointer and a
    // base subobject may have a different address from the whole object.
    ILogFormatter* self = formatter.mpFormatter;
    EXPECT_EQ(formatter->AsInterface(0x6E9F4237), self);
    EXPECT_EQ(formatter->AsInterface(0x0E9F1FF0), self);
    EXPECT_EQ(formatter->AsInterface(0xEE3F516E), static_cast<IUnknown32*>(self));
    // An id the formatter does not know gives null.
    EXPECT_EQ(formatter->AsInterface(0x6C7CA8E4), nullptr);
}

TEST(LogFormatterSimple, IsDestroyedWhenItsCountFallsToZeroOrBelow)
{
    RecordingAllocator allocator;
    auto* counted = new (&allocator, "Test/Counted") LogFormatterSimple("Counted", &allocator);
    EXPECT_EQ(counted->AddRef(), 1);
    EXPECT_EQ(counted->AddRef(), 2);
    EXPECT_EQ(counted->Release(), 1);
    EXPECT_EQ(allocator.LiveBlocks("Test/Counted"), 1u);
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_EQ(allocator.LiveBlocks("Test/Counted"), 0u);

    // Released without ever being counted.
    auto* uncounted =
        new (&allocator, "Test/Uncounted") LogFormatterSimple("Uncounted", &allocator);
    // With no AddRef the count goes from 0 to -1, and the object must still be destroyed.
    EXPECT_EQ(uncounted->Release(), -1);
    EXPECT_EQ(allocator.LiveBlocks("Test/Uncounted"), 0u);
}
