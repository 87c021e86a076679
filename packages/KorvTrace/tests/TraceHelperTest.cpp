/*
 * Checks what a helper derives from its constructor arguments, how long it stays in the
 * process-wide helper table, and when its trace calls reach a tracer. The defaults come from a
 * table of cases, one helper per row. The registration test looks the table up through its global
 * slot, while the last test swaps in a recording tracer whose fixed answers, 7 and 8, show which
 * of its methods was reached.
 */
#include <KorvTrace/TraceGlobals.h>
#include <KorvTrace/TraceHelper.h>
#include <KorvTrace/TraceHelperTable.h>

#include "TraceTestSupport.h"

#include <cstring>

using namespace Korv::Trace;
using TraceTest::RecordingTracer;

namespace {

const ReportingLocation kHelperHere{"here.cpp", 42, "Here"};

struct DefaultsCase
{
    TraceType mType;
    const char* mpGroup;
    int mLevel;
    const char* mpExpectedGroup;
    int mExpectedLevel;
    int mExpectedOutputType;
};

// Level 0 asks for the default: 150 for assert and verify, 25 for trace. Fail gives 150 even when
// 10 is requested, whereas verify keeps a requested 99. Types outside the enum keep their level,
// even 0, and get output type 1.
const DefaultsCase kDefaultsCases[] = {
    {kTraceTypeAssert, nullptr, 0, "Assert", 150, 3},
    {kTraceTypeAssert, "Mine", 40, "Mine", 40, 3},
    {kTraceTypeVerify, nullptr, 0, "Verify", 150, 3},
    {kTraceTypeVerify, nullptr, 99, "Verify", 99, 3},
    {kTraceTypeTrace, nullptr, 0, "<Unknown>", 25, 1},
    {kTraceTypeTrace, "Net", 30, "Net", 30, 1},
    {kTraceTypeFail, nullptr, 10, "Fail", 150, 3},
    {kTraceTypeFail, "Disk", 0, "Disk", 150, 3},
    {static_cast<TraceType>(7), nullptr, 0, "<Unknown>", 0, 1},
    {static_cast<TraceType>(7), "Plain", 120, "Plain", 120, 1},
    {static_cast<TraceType>(-1), nullptr, 5, "<Unknown>", 5, 1},
};

// The default table of the process, as found through its slot.
TraceHelperTable* ProcessTable()
{
    auto* slot = static_cast<HelperTablePtrValue*>(
        Korv::StdC::GetOSGlobal(kHelperTablePtrId, nullptr));
    if (!slot)
        return nullptr;
    ITraceHelperTable* table = slot->mpTable;
    // Balances the lookup above. The table pointer is read first, because the slot must not be
    // touched after its reference is given back.
    Korv::StdC::ReleaseOSGlobal(slot);
    return static_cast<TraceHelperTable*>(table);
}

// Compares addresses without dereferencing the helper, so it can also be asked about a helper that
// has already been destroyed. The table itself must not be null.
bool IsRegistered(TraceHelperTable* table, const TraceHelper* helper)
{
    for (size_t i = 0; i < table->GetHelperCount(); ++i)
    {
        if (table->GetHelper(i) == helper)
            return true;
    }
    return false;
}

} // namespace

TEST(TraceHelper, DefaultsFollowTheTraceType)
{
    for (const DefaultsCase& c : kDefaultsCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.mType << " level " << c.mLevel);
        TraceHelper helper(c.mType, c.mpGroup, c.mLevel, kHelperHere);
        EXPECT_STREQ(helper.GetGroupName(), c.mpExpectedGroup);
        EXPECT_EQ(helper.GetLevel(), c.mExpectedLevel);
        EXPECT_EQ(helper.GetOutputType(), c.mExpectedOutputType);
        EXPECT_EQ(helper.GetTraceType(), c.mType);
        EXPECT_TRUE(helper.IsEnabled());
        EXPECT_FALSE(helper.IsInactive());
        EXPECT_STREQ(helper.GetReportingLocation().mpFile, "here.cpp");
        EXPECT_EQ(helper.GetReportingLocation().mLine, 42);
        EXPECT_STREQ(helper.GetReportingLocation().mpFunction, "Here");
    }
}

TEST(TraceHelper, RegistersWithTheProcessTableForItsLifetime)
{
    const TraceHelper* address;
    {
        TraceHelper helper(kTraceTypeTrace, "Net", 0, kHelperHere);
        address = &helper;
        TraceHelperTable* table = ProcessTable();
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(IsRegistered(table, &helper));
        // Registration hands the helper the table's tracer, whatever it is.
        EXPECT_TRUE(helper.IsTracerAssigned());
    }
    EXPECT_FALSE(IsRegistered(ProcessTable(), address));
}

TEST(TraceHelper, TraceReachesTheTracerOnlyWhenEnabledAndNotFiltered)
{
    RecordingTracer tracer;
    TraceHelper helper(kTraceTypeTrace, "Net", 0, kHelperHere);
    helper.UpdateTracer(&tracer);

    EXPECT_EQ(helper.Trace("one"), 7);
    EXPECT_EQ(helper.TraceFormatted("n=%d", 5), 8);
    helper.SetEnabled(false);
    EXPECT_EQ(helper.Trace("disabled"), 0);
    helper.SetEnabled(true);
    tracer.mbFilter = true;
    EXPECT_EQ(helper.Trace("filtered"), 0);
    EXPECT_EQ(helper.TraceFormatted("filtered %d", 1), 0);
    tracer.mbFilter = false;
    helper.UpdateTracer(nullptr);
    EXPECT_EQ(helper.Trace("detached"), 0);

    // Just the first two calls got through; the disabled, filtered and detached ones returned 0
    // and left no record.
    ASSERT_EQ(tracer.mCalls.size(), 2u);
    EXPECT_EQ(tracer.mCalls[0].mText, "one");
    EXPECT_EQ(tracer.mCalls[0].mpHelper, &helper);
    // The recorder adds the V: prefix in TraceV, so this also proves that the arguments were
    // passed on unformatted.
    EXPECT_EQ(tracer.mCalls[1].mText, "V:n=5");
}
