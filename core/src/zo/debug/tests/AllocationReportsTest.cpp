// The allocation metrics' comparator, summaries and reports, golden on a six-record fixture,
// and their menu items and read-outs.

#include "zo/Timer.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using namespace zo::debug;

// A channel whose lines are kept.
class Capture : public zo::log::ILogListener
{
public:
    // Takes exactly length bytes, so the text need not end at a null character. Successive
    // messages are joined without anything between them.
    void OnMessage(zo::log::LogBuffer&, zo::log::LogBuffer&, const char* text, int length) override
    {
        lines.append(text, size_t(length));
    }
    // Grows until a test clears it; whoever reads a single report has to clear it first.
    std::string lines;
};

// Builds a record by hand, without a real allocation. The address serves as the key for removal
// and may be an invented number, as long as no report reads the memory behind it; DumpStringData
// does read it.
Allocation Record(uintptr_t address, int size, const char* name, const char* file, int line, AllocationGroup* group,
                  const char* context, int id)
{
    Allocation record;
    record.address = reinterpret_cast<const void*>(address);
    record.size = size;
    record.name = name;
    record.file = file;
    record.line = line;
    record.group = group;
    // Cuts a context that is longer than kContextLength - 1 characters; strncpy fills up a shorter
    // one with zeros.
    std::strncpy(record.context, context, Allocation::kContextLength - 1);
    record.id = id;
    return record;
}

class AllocationReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The same object for all tests in the process, so whatever a test changes in it has to be
        // undone in TearDown.
        metrics = AllocationMetrics::GetAllocationMetrics();
        AllocationGroup* defaults = metrics->GetGroup("default");
        AllocationGroup* debugs = metrics->GetGroup("debug");
        AllocationGroup* strings = metrics->GetGroup("string");
        // Sizes and keys are chosen so that merging shows: name a adds up to 10 + 30 = 40 bytes, c
        // to 7 + 8 = 15, and all six to 160. The first and third records share the last part of
        // the file name and the line, but not the directory.
        records = {
            Record(0x1000, 10, "a", "src/x/alloc.cpp", 10, defaults, "load", 1),
            Record(0x2000, 30, "a", "src/x/alloc.cpp", 20, defaults, "load", 2),
            Record(0x3000, 5, "b", "alloc.cpp", 10, debugs, "menu", 3),
            Record(0x4000, 7, "c", "src/y/text.cpp", 5, strings, "menu", 4),
            Record(0x5000, 8, "c", "src/y/text.cpp", 5, strings, "menu", 5),
            Record(0x6000, 100, "d", "", 0, defaults, "", 6),
        };
    }
    void TearDown() override
    {
        // Runs for tests that never added the records, or have already removed them, so
        // RemoveRecord must accept an unknown address.
        for (const Allocation& record : records)
            metrics->RemoveRecord(record.address);
        // The format is a setting of the shared metrics object and would otherwise carry over into
        // the next test's report.
        metrics->SetFormatCSV(false);
    }
    void AddAll()
    {
        for (const Allocation& record : records)
            metrics->AddRecord(record);
    }
    // Returns the text of one report only. The bits of fields choose the columns and, with them,
    // the key by which records are merged.
    std::string Summary(int fields)
    {
        capture.lines.clear();
        metrics->ReportSummary(channel, fields);
        return capture.lines;
    }

    AllocationMetrics* metrics = nullptr;
    AllocationList records;
    Capture capture;
    // Declared after capture, whose address it holds: members are built in this order and
    // destroyed in reverse, so the listener outlives the channel.
    zo::log::LogBuffer channel{u"report", &capture, true, false};
};

TEST_F(AllocationReports, AnEmptyTableReportsItsHeaderAndAnEmptyLine)
{
    // The name cell is 30 characters wide and aligned left, the number cells 10 wide and aligned
    // right, each followed by a space. CSV mode has no padding and ends each cell with a comma.
    EXPECT_EQ(Summary(AllocationMetrics::FieldName), std::string("name") + std::string(26, ' ') + "      count      bytes \n\n");
    metrics->SetFormatCSV(true);
    EXPECT_EQ(Summary(AllocationMetrics::FieldName), "name,count,bytes,\n\n");
}

TEST_F(AllocationReports, ReportsGroupAndSortTheFixture)
{
    AddAll();
    metrics->SetFormatCSV(true);
    struct Case
    {
        const char* what;
        // A bit mask, one bit per column. With all eight bits of 0x0FF set, each record gets its
        // own row and there are no count and bytes columns.
        int fields;
        // Merged rows are ordered by their total bytes: by context, menu has 5 + 7 + 8 = 20 and
        // comes before load with 10 + 30 = 40. The report by size leaves out the bytes column.
        const char* expected;
    };
    const Case cases[] = {
        {"by name: merged, smallest bytes first", 0x010, "name,count,bytes,\nb,1,5,\nc,2,15,\na,2,40,\nd,1,100,\n\n"},
        {"by context", 0x004, "context,count,bytes,\nmenu,3,20,\nload,2,40,\n,1,100,\n\n"},
        {"by size: size and count", 0x020, "size,count,\n5,1,\n7,1,\n8,1,\n10,1,\n30,1,\n100,1,\n\n"},
        // Merged only when the whole file and the line agree; the column shows the last part.
        {"by filename and line", 0x0C0,
         "filename,line,count,bytes,\nalloc.cpp,10,1,5,\nalloc.cpp,10,1,10,\ntext.cpp,5,2,15,\nalloc.cpp,20,1,30,\n,0,1,100,\n\n"},
        {"all: raw records by size", 0x0FF,
         "group,context,addr,id,name,size,filename,line,\n"
         "debug,menu,0x3000,3,b,5,alloc.cpp,10,\n"
         "string,menu,0x4000,4,c,7,text.cpp,5,\n"
         "string,menu,0x5000,5,c,8,text.cpp,5,\n"
         "default,load,0x1000,1,a,10,alloc.cpp,10,\n"
         "default,load,0x2000,2,a,30,alloc.cpp,20,\n"
         "default,,0x6000,6,d,100,,0,\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Summary(c.fields), c.expected) << c.what;
}

TEST_F(AllocationReports, TextCellsArePaddedToTheirWidths)
{
    AddAll();
    const std::string report = Summary(AllocationMetrics::FieldName);
    const std::string header = std::string("name") + std::string(26, ' ') + "      count      bytes \n";
    // Name b has the smallest total, 5 bytes, and so comes first; checking the header and this row
    // covers both alignments.
    const std::string firstRow = std::string("b") + std::string(29, ' ') + "          1          5 \n";
    EXPECT_EQ(report.substr(0, header.size() + firstRow.size()), header + firstRow);
}

// The maxima belong to the shared groups and outlast the records, so the result depends on what
// ran earlier in the process. The tests above load the same six records and reach the same peaks.
// The string dump test further down puts three records of 8 bytes into the string group, which
// would raise its 2 and 15 to 3 and 24.
TEST_F(AllocationReports, GroupsCountTheirRecordsAndKeepTheirMaxima)
{
    AddAll();
    metrics->SetFormatCSV(true);
    capture.lines.clear();
    metrics->ReportGroups(channel);
    // The default group has 10 + 30 + 100 = 140 bytes and string has 7 + 8 = 15. The total row
    // counts all records together, 6 with 160 bytes.
    EXPECT_EQ(capture.lines, "group,count,bytes,maxCount,maxBytes,\nstring,2,15,2,15,\ndefault,3,140,3,140,\n"
                             "debug,1,5,1,5,\ntotal,6,160,6,160,\n\n");
    // Brings count and bytes down to 0 in each group, which leaves the maxima as the only trace of
    // the records.
    for (const Allocation& record : records)
        metrics->RemoveRecord(record.address);
    capture.lines.clear();
    metrics->ReportGroups(channel);
    EXPECT_EQ(capture.lines, "group,count,bytes,maxCount,maxBytes,\nstring,0,0,2,15,\ndefault,0,0,3,140,\n"
                             "debug,0,0,1,5,\ntotal,0,0,6,160,\n\n");
}

TEST_F(AllocationReports, ADisabledChannelReceivesNothing)
{
    AddAll();
    // Only this channel is switched off; the records are still in the table, so the empty text is
    // not due to missing data.
    channel.enabled = false;
    EXPECT_EQ(Summary(0x0FF), "");
    metrics->ReportGroups(channel);
    EXPECT_EQ(capture.lines, "");
}

TEST_F(AllocationReports, ComparatorDecidesByTheFirstFieldThatDiffers)
{
    const Allocation& a = records[0]; // name a, default, size 10
    const Allocation& c = records[2]; // name b, debug, size 5
    // Copies that differ from the first record in size only.
    Allocation huge = a, negative = a;
    // INT_MAX - (-1) does not fit in an int. A comparator that subtracted the sizes could wrap to
    // a negative result and put the huge record first.
    huge.size = INT_MAX;
    negative.size = -1;
    struct Case
    {
        const char* what;
        // The fields are tried in turn until one differs. Groups do not compare by name: default
        // comes before debug, although "debug" is first in the alphabet. For group and size
        // together, the group settles it and the smaller size of c no longer matters.
        int fields;
        const Allocation& first;
        const Allocation& second;
        bool before;
    };
    const Case cases[] = {
        {"name a before b", AllocationMetrics::FieldName, a, c, true},
        {"name b not before a", AllocationMetrics::FieldName, c, a, false},
        {"equal records: false", 0x3FF, a, a, false},
        {"group default before debug", AllocationMetrics::FieldGroup, a, c, true},
        {"size 5 before 10", AllocationMetrics::FieldSize, c, a, true},
        {"group decides before size", AllocationMetrics::FieldGroup | AllocationMetrics::FieldSize, a, c, true},
        {"sizes far apart do not wrap", AllocationMetrics::FieldSize, huge, negative, false},
        {"no field: false", 0, a, c, false},
    };
    // The comparator's result is reduced to "before or not", the only thing the table states.
    for (const Case& k : cases)
        EXPECT_EQ(metrics->CompareFields(k.fields)(k.first, k.second) != 0, k.before) << k.what;
}

TEST_F(AllocationReports, StringDumpSortsTheStringGroupsTexts)
{
    // Real texts this time, because the dump reads the characters at the recorded address. Being
    // static, they keep these addresses until TearDown has removed the records.
    static const char16_t beta[] = u"beta";
    static const char16_t alpha[] = u"alpha";
    static const char16_t al[] = u"al";
    AllocationGroup* strings = metrics->GetGroup("string");
    // Replaces the six-record fixture, so that AddAll and TearDown work on the records made here.
    records.clear();
    for (const char16_t* text : {beta, alpha, al})
        records.push_back(Record(reinterpret_cast<uintptr_t>(text), 8, "s", "", 0, strings, "", 0));
    // Belongs to another group and has an invented address: the dump must pass over it without
    // reading there.
    records.push_back(Record(0x7000, 8, "other", "", 0, metrics->GetGroup("debug"), "", 0));
    AddAll();
    capture.lines.clear();
    metrics->DumpStringData(channel);
    // A text that is the beginning of another sorts before it, so "al" precedes "alpha".
    EXPECT_EQ(capture.lines, "al\nalpha\nbeta\n\n");
}

TEST(AllocationMetricsMenu, DebugInitAddsTheReportsAndHiddenReadOutsAndShutdownTakesTheReadOutsAway)
{
    ActionList::Init();
    AllocationMetrics* metrics = AllocationMetrics::GetAllocationMetrics();
    metrics->DebugInit();
    std::vector<std::string> items;
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        // Skips the branches and keeps registration order. Commands have an empty annotation, so
        // their lines end after the equals sign; the crosses at the read-outs show that they start
        // hidden.
        if (entry.action->Actionable())
            items.push_back(zo::StringToStdString(entry.path) + " = " + zo::StringToStdString(entry.action->GetAnnotation()));
    }
    EXPECT_EQ(items, (std::vector<std::string>{
                         "Core/Allocations/Format CSV = \u2718",
                         "Core/Allocations/Report by group = ",
                         "Core/Allocations/Report by context = ",
                         "Core/Allocations/Report by name = ",
                         "Core/Allocations/Report by filename = ",
                         "Core/Allocations/Report by filename and line = ",
                         "Core/Allocations/Report by size = ",
                         "Core/Allocations/Report all = ",
                         "Core/Allocations/Dump string data = ",
                         "Core/HUD/HUD Items/alloc-string = \u2718",
                         "Core/HUD/HUD Items/alloc-default = \u2718",
                         "Core/HUD/HUD Items/alloc-debug = \u2718",
                         "Core/HUD/HUD Items/alloc-total = \u2718",
                     }));

    // The report commands write to the info channel; in the game the table is empty.
    Capture info;
    // The info channel is global, so its listener is kept here and put back after the command has
    // run. Otherwise the channel would go on pointing at a local object after the test ends.
    zo::log::ILogListener* previous = zo::log::info.listener;
    zo::log::info.listener = &info;
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        if (entry.path == u"Core/Allocations/Report by group")
            entry.action->OnAction();
    }
    zo::log::info.listener = previous;
    // Compares only the start of the header, which does not depend on the records or maxima in the
    // table.
    EXPECT_EQ(info.lines.substr(0, 5), "group");

    AllocationGroup* total = metrics->GetGroup("total");
    ASSERT_NE(total->GetHUDItem(), nullptr);
    zo::Timestep step;
    // The read-out's text is made on demand, so it has to be updated once before it can be
    // compared with the group's bytes.
    total->GetHUDItem()->UpdateText(step);
    EXPECT_EQ(zo::StringToStdString(total->GetHUDItem()->GetText()), "alloc-total: " + std::to_string(total->GetBytes()));

    // Comes before the registry's shutdown, so that the loop below can still look for leftover
    // read-outs among the entries.
    metrics->DebugShutdown();
    EXPECT_EQ(total->GetHUDItem(), nullptr);
    // rfind with position 0 can match only at the start, so a result other than 0 means that the
    // path does not begin with this prefix.
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
        EXPECT_NE(zo::StringToStdString(entry.path).rfind("Core/HUD/HUD Items/alloc-", 0), 0u) << zo::StringToStdString(entry.path);
    ActionList::Shutdown();
}

} // namespace
