/*
 * Keeps a table of allocation records by address together with running counters per group, and
 * turns both into log reports. AddRecord and RemoveRecord change the table and pass signed amounts
 * to Count, so the counters stay in step with the records. A summary report takes a copy of the
 * table, merges it with Summarize under a comparator built from field bits, sorts it again and
 * hands it to Report, which writes header and rows through WriteValue. The table and counters are
 * shared between threads under one re-entrant lock, while the pointer to the object is atomic and
 * read without it.
 */
#include "zo/debug/AllocationMetrics.h"

#include "zo/String.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/debug/DebugMenu.h"
#include "zo/log/ConsoleListener.h"
#include "zo/log/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>

namespace zo {
namespace debug {

// Atomic because callers must read it before they can take the lock, which lives inside the object
// it points to. Null has two meanings, not yet created or detached, and s_CRTCleanup tells them
// apart.
std::atomic<AllocationMetrics*> AllocationMetrics::s_AllocationMetrics{nullptr};
std::atomic<bool> s_CRTCleanup{false};
AllocationList s_Snapshot;
StringTable* s_StringTable = nullptr;

namespace {

// Column titles, widths and alignment, by field bit.
struct Column
{
    // A single Field bit, tested against the requested column mask by both the header loop and the
    // row loop, which keeps titles above their values.
    int field;
    const char* title;
    int width;
    bool left;
};

// In the order columns are written.
constexpr Column kColumns[] = {
    {AllocationMetrics::FieldGroup, "group", 20, true},     {AllocationMetrics::FieldContext, "context", 60, true},
    {AllocationMetrics::FieldAddress, "addr", 10, false},   {AllocationMetrics::FieldId, "id", 10, false},
    {AllocationMetrics::FieldName, "name", 30, true},       {AllocationMetrics::FieldSize, "size", 10, false},
    {AllocationMetrics::FieldFile, "filename", 30, true},   {AllocationMetrics::FieldLine, "line", 10, false},
    {AllocationMetrics::FieldCount, "count", 10, false},    {AllocationMetrics::FieldBytes, "bytes", 10, false},
};

// Makes null text printable and comparable: neither strcmp nor stream output accepts a null char
// pointer.
const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// The part of a path after its last '/'.
const char* FileName(const char* file)
{
    // "src/zo/String.cpp" gives "String.cpp"; a path without '/' comes back whole, and null gives
    // "".
    file = OrEmpty(file);
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

// The comparator of reports. Differences are taken in 64 bits, so sizes and lines far apart
// never wrap into the wrong sign.
struct CompareFields
{
    int fields;
    const AllocationMetrics* metrics;

    // Each selected field decides only when the two records differ in it; otherwise the next one
    // is tried. With no bits set, all records count as equal.
    int operator()(const Allocation& a, const Allocation& b) const
    {
        int64_t difference = 0;
        if (fields & AllocationMetrics::FieldId && (difference = int64_t(a.id) - b.id) != 0)
            return difference < 0;
        // Orders groups by position rather than by name, so "total" (0) precedes "default" (1); a
        // record without a group has -1 and goes first.
        if (fields & AllocationMetrics::FieldGroup &&
            (difference = metrics->GetGroupPosition(a.group) - metrics->GetGroupPosition(b.group)) != 0)
            return difference < 0;
        if (fields & AllocationMetrics::FieldContext && (difference = std::strcmp(a.context, b.context)) != 0)
            return difference < 0;
        // Compared as integers because the built-in < on pointers to unrelated objects has no
        // specified order.
        if (fields & AllocationMetrics::FieldAddress && a.address != b.address)
            return reinterpret_cast<uintptr_t>(a.address) < reinterpret_cast<uintptr_t>(b.address);
        if (fields & AllocationMetrics::FieldName && (difference = std::strcmp(OrEmpty(a.name), OrEmpty(b.name))) != 0)
            return difference < 0;
        if (fields & AllocationMetrics::FieldFile && (difference = std::strcmp(OrEmpty(a.file), OrEmpty(b.file))) != 0)
            return difference < 0;
        if (fields & AllocationMetrics::FieldLine && (difference = int64_t(a.line) - b.line) != 0)
            return difference < 0;
        if (fields & AllocationMetrics::FieldSize && (difference = int64_t(a.size) - b.size) != 0)
            return difference < 0;
        if (fields & AllocationMetrics::FieldBytes && (difference = int64_t(a.bytes) - b.bytes) != 0)
            return difference < 0;
        // Reads id, since Summarize stores the number of merged records there.
        if (fields & AllocationMetrics::FieldCount && (difference = int64_t(a.id) - b.id) != 0)
            return difference < 0;
        // Equal records must give false in both directions: std::sort requires it, and Summarize
        // takes it as the sign to merge.
        return false;
    }
};

// Orders the string dump: by 16-bit code units, a prefix first, null before every string.
bool WideTextLess(const char16_t* a, const char16_t* b)
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    // Stops at the first difference or at a common end. For "ab" and "abc" it stops at 0 against
    // 'c', so the shorter string goes first.
    for (; *a != 0 && *a == *b; ++a, ++b)
    {
    }
    return *a < *b;
}

} // namespace

// strdup allocates with malloc, hence the free in the destructor.
AllocationGroup::AllocationGroup(const char* name) : m_Name(::strdup(name)) {}

AllocationGroup::~AllocationGroup()
{
    std::free(m_Name);
    delete m_HUDItem;
}

void AllocationGroup::InitHUDItem()
{
    delete m_HUDItem;
    m_HUDItem = new AllocationGroupHUDItem(this);
    String name(u"alloc-");
    name += StringFromCString(m_Name);
    m_HUDItem->Init(name, false);
}

// Clearing the pointer lets the destructor or a later InitHUDItem delete it again without effect.
void AllocationGroup::ShutdownHUDItem()
{
    delete m_HUDItem;
    m_HUDItem = nullptr;
}

AllocationMetrics::AllocationMetrics() : m_GroupList{&m_String, &m_Default, &m_Debug, &m_Total} {}

// Setting the flag as well as the pointer matters: with a null pointer alone, GetAllocationMetrics
// would call Init and hand out the destroyed static object.
AllocationMetrics::~AllocationMetrics()
{
    s_AllocationMetrics = nullptr;
    s_CRTCleanup = true;
}

void AllocationMetrics::Init()
{
    log::ConsoleListener::GetConsoleListener();
    static AllocationMetrics instance;
    s_AllocationMetrics = &instance;
}

// Works on a local copy, so the pointer tested is the pointer returned. Threads that race into
// Init all store the address of the same static instance.
AllocationMetrics* AllocationMetrics::GetAllocationMetrics()
{
    AllocationMetrics* metrics = s_AllocationMetrics;
    if (metrics == nullptr && !s_CRTCleanup)
    {
        Init();
        metrics = s_AllocationMetrics;
    }
    return metrics;
}

// The object itself stays alive until process exit, so an AllocationMetricsLock taken earlier can
// still unlock through the pointer it saved.
void AllocationMetrics::Shutdown()
{
    s_AllocationMetrics = nullptr;
    s_CRTCleanup = true;
}

// The commands capture this, which is sound because the object is a static that lives until
// process exit. Holding the lock across the whole method keeps other users of it from running
// between the registrations.
void AllocationMetrics::DebugInit()
{
    ThreadLockGuard guard(m_Lock);
    auto path = [](const char16_t* leaf) { return String(kMenuPrefix) + leaf; };
    // Bound by address: a toggle in the menu takes effect at the next WriteValue.
    DebugMenu::Add(path(u"Format CSV"), &m_FormatCSV);
    DebugMenu::Add(path(u"Report by group"), [this] { ReportGroups(log::info); });
    DebugMenu::Add(path(u"Report by context"), [this] { ReportSummary(log::info, FieldContext); });
    DebugMenu::Add(path(u"Report by name"), [this] { ReportSummary(log::info, FieldName); });
    DebugMenu::Add(path(u"Report by filename"), [this] { ReportSummary(log::info, FieldFile); });
    // Two bits together give one row per distinct pair, so two lines of the same file stay
    // separate.
    DebugMenu::Add(path(u"Report by filename and line"), [this] { ReportSummary(log::info, FieldFile | FieldLine); });
    DebugMenu::Add(path(u"Report by size"), [this] { ReportSummary(log::info, FieldSize); });
    // 0x0FF covers the bits from FieldId to FieldLine, without FieldBytes and FieldCount, which
    // have a meaning only after merging.
    DebugMenu::Add(path(u"Report all"), [this] { ReportSummary(log::info, 0x0FF); });
    DebugMenu::Add(path(u"Dump string data"), [this] { DumpStringData(log::info); });
    for (AllocationGroup* group : m_GroupList)
        group->InitHUDItem();
    m_DebugInitialised = true;
}

void AllocationMetrics::DebugShutdown()
{
    ThreadLockGuard guard(m_Lock);
    for (AllocationGroup* group : m_GroupList)
        group->ShutdownHUDItem();
}

// Takes no lock, as the list and the names do not change after construction. The match is
// case-sensitive and name must not be null.
AllocationGroup* AllocationMetrics::GetGroup(const char* name)
{
    for (AllocationGroup* group : m_GroupList)
    {
        if (std::strcmp(group->GetName(), name) == 0)
            return group;
    }
    return nullptr;
}

int AllocationMetrics::GetGroupPosition(const AllocationGroup* group) const
{
    const AllocationGroup* members[] = {&m_Total, &m_Default, &m_Debug, &m_String};
    for (int i = 0; i < kGroupCount; ++i)
    {
        if (members[i] == group)
            return i;
    }
    return -1;
}

// Negative amounts take a record out and leave the peaks alone. Adding 100 and 50 bytes and then
// removing 100 leaves m_Bytes at 50 and m_MaxBytes at 150. AddRecord and RemoveRecord call it with
// the lock held.
void AllocationMetrics::Count(AllocationGroup* group, int count, int bytes)
{
    group->m_Count += count;
    group->m_Bytes += bytes;
    group->m_MaxCount = std::max(group->m_MaxCount, group->m_Count);
    group->m_MaxBytes = std::max(group->m_MaxBytes, group->m_Bytes);
}

void AllocationMetrics::AddRecord(const Allocation& record)
{
    ThreadLockGuard guard(m_Lock);
    // Takes the lock a second time, which needs it to be re-entrant. Removing the old record first
    // keeps the counters exact: replacing 100 bytes by 40 at one address changes the total by -60,
    // and the peak never includes both.
    RemoveRecord(record.address);
    m_Allocations[record.address] = record;
    // A record assigned to "total" itself is skipped here, or it would be counted twice. One
    // without a group counts in "total" alone.
    if (record.group && record.group != &m_Total)
        Count(record.group, 1, record.size);
    Count(&m_Total, 1, record.size);
}

// An unknown address is ignored. The amounts subtracted come from the stored record, so they match
// what AddRecord added.
void AllocationMetrics::RemoveRecord(const void* address)
{
    ThreadLockGuard guard(m_Lock);
    auto found = m_Allocations.find(address);
    if (found == m_Allocations.end())
        return;
    const Allocation& record = found->second;
    if (record.group && record.group != &m_Total)
        Count(record.group, -1, -record.size);
    Count(&m_Total, -1, -record.size);
    // Comes last because record refers into the entry being erased.
    m_Allocations.erase(found);
}

// With a copy, the caller can sort and merge without holding the lock or disturbing the table. The
// name, file and group pointers are copied as pointers, and the order is that of the hash table.
AllocationList AllocationMetrics::GetAllocations()
{
    ThreadLockGuard guard(m_Lock);
    AllocationList records;
    records.reserve(m_Allocations.size());
    for (const auto& entry : m_Allocations)
        records.push_back(entry.second);
    return records;
}

AllocationLess AllocationMetrics::CompareFields(int fields) const
{
    // The qualifier is needed because inside the class the method's name hides the struct's. The
    // result keeps a pointer to this object for the group positions.
    return debug::CompareFields{fields, this};
}

// Merges in place: current marks the last finished row and i runs ahead of it. By name, records
// a/10, a/20 and b/5 become a with id 2 and bytes 30, and b with id 1 and bytes 5. Fields outside
// the comparison come from whichever equal record sorted first, as std::sort is not stable.
void AllocationMetrics::Summarize(AllocationList& records, const AllocationLess& less)
{
    if (records.empty())
        return;
    std::sort(records.begin(), records.end(), [&less](const Allocation& a, const Allocation& b) { return less(a, b) != 0; });
    size_t current = 0;
    records[0].bytes = records[0].size;
    records[0].id = 1;
    for (size_t i = 1; i < records.size(); ++i)
    {
        // After the sort, records[i] is either equal to the current row or behind it, so one
        // comparison in this direction is enough.
        if (less(records[current], records[i]))
        {
            ++current;
            if (current != i)
                records[current] = records[i];
            records[current].bytes = records[i].size;
            records[current].id = 1;
        }
        else
        {
            ++records[current].id;
            records[current].bytes += records[i].size;
        }
    }
    records.erase(records.begin() + static_cast<ptrdiff_t>(current + 1), records.end());
}

template <class T>
void AllocationMetrics::WriteValue(log::LogBuffer& channel, const T& value, int width, bool left)
{
    // Tested here and in EndLine, so the report methods need no check of their own before writing.
    if (!channel.enabled)
        return;
    std::ostream& out = channel.stream;
    if (m_FormatCSV)
    {
        out << value << ',';
        return;
    }
    if (left)
        out << std::left;
    // setw lasts for one value and is a minimum, so longer text is not cut and shifts the rest of
    // its line. std::left would persist in the stream, hence the return to std::right. With width
    // 10, 42 is written as eight spaces, "42" and a space; as CSV it is "42,".
    out << std::setw(width) << value << std::right << ' ';
}

void AllocationMetrics::EndLine(log::LogBuffer& channel)
{
    if (channel.enabled)
        channel.stream << '\n';
}

void AllocationMetrics::WriteRow(log::LogBuffer& channel, const Allocation& record, int columns)
{
    for (const Column& column : kColumns)
    {
        if (!(columns & column.field))
            continue;
        switch (column.field)
        {
        case FieldGroup: WriteValue(channel, record.group ? record.group->GetName() : "", column.width, column.left); break;
        case FieldContext: WriteValue(channel, static_cast<const char*>(record.context), column.width, column.left); break;
        case FieldAddress: WriteValue(channel, record.address, column.width, column.left); break;
        case FieldId: WriteValue(channel, record.id, column.width, column.left); break;
        case FieldName: WriteValue(channel, OrEmpty(record.name), column.width, column.left); break;
        case FieldSize: WriteValue(channel, record.size, column.width, column.left); break;
        case FieldFile: WriteValue(channel, FileName(record.file), column.width, column.left); break;
        case FieldLine: WriteValue(channel, record.line, column.width, column.left); break;
        case FieldCount: WriteValue(channel, record.id, column.width, column.left); break;
        case FieldBytes: WriteValue(channel, record.bytes, column.width, column.left); break;
        }
    }
    EndLine(channel);
}

// Writes the records in the order given; sorting is up to the caller. The list is taken by value
// so that ReportSummary can move its copy in.
void AllocationMetrics::Report(log::LogBuffer& channel, AllocationList records, int columns)
{
    for (const Column& column : kColumns)
    {
        if (columns & column.field)
            WriteValue(channel, column.title, column.width, column.left);
    }
    EndLine(channel);
    for (const Allocation& record : records)
        WriteRow(channel, record, columns);
    EndLine(channel);
}

void AllocationMetrics::ReportSummary(log::LogBuffer& channel, int fields)
{
    AllocationList records = GetAllocations();
    // Bytes and count are results of merging, so they cannot serve as keys. If no other bit
    // remains, everything merges into a single row.
    const int key = fields & ~(FieldBytes | FieldCount);
    int sortKey;
    int columns;
    if (key == 0x0FF)
    {
        sortKey = FieldSize;
        columns = 0x0FF;
    }
    else
    {
        Summarize(records, CompareFields(key));
        if (fields & FieldSize)
        {
            // Records merged by size share one size, so the rows are ordered by it and the bytes
            // column is left out.
            sortKey = FieldSize;
            columns = key | FieldCount;
        }
        else
        {
            sortKey = FieldBytes;
            // For example, file and line (0x0C0) give the columns 0x3C0. The order is ascending,
            // so the rows with the most bytes come last.
            columns = key | FieldBytes | FieldCount;
        }
    }
    const AllocationLess less = CompareFields(sortKey);
    std::sort(records.begin(), records.end(), [&less](const Allocation& a, const Allocation& b) { return less(a, b) != 0; });
    Report(channel, std::move(records), columns);
}

void AllocationMetrics::ReportGroups(log::LogBuffer& channel)
{
    // Held for the whole report because the counters are read live, not from a copy.
    ThreadLockGuard guard(m_Lock);
    WriteValue(channel, "group", 20, true);
    for (const char* title : {"count", "bytes", "maxCount", "maxBytes"})
        WriteValue(channel, title, 10, false);
    EndLine(channel);
    for (const AllocationGroup* group : m_GroupList)
    {
        WriteValue(channel, group->GetName(), 20, true);
        // The order of these values must match the titles above.
        for (int value : {group->GetCount(), group->GetBytes(), group->GetMaxCount(), group->GetMaxBytes()})
            WriteValue(channel, value, 10, false);
        EndLine(channel);
    }
    EndLine(channel);
}

// The record's address is itself the pointer to the text, so each one in this group must point to
// live, NUL-terminated UTF-16. The lock keeps the records in place while their texts are read.
void AllocationMetrics::DumpStringData(log::LogBuffer& channel)
{
    ThreadLockGuard guard(m_Lock);
    std::vector<const char16_t*, MallocKorvSTLAllocator<const char16_t*>> strings;
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    strings.reserve(static_cast<size_t>(std::max(0, m_String.GetCount())));
    for (const auto& entry : m_Allocations)
    {
        if (entry.second.group == &m_String)
            strings.push_back(static_cast<const char16_t*>(entry.first));
    }
    std::sort(strings.begin(), strings.end(), WideTextLess);
    if (!channel.enabled)
        return;
    for (const char16_t* text : strings)
    {
        // A null address sorts first and gives an empty line.
        if (text)
            channel.stream << StringToStdString(String(text));
        channel.stream << '\n';
    }
    channel.stream << '\n';
}

StringTable::~StringTable()
{
    for (auto& entry : entries)
        delete[] entry.second;
}

// Runs the destructor by hand and then calls free, so the table must have been built by placement
// new in malloc memory. Clearing the pointer makes a second call do nothing.
void StringTable::Shutdown()
{
    if (s_StringTable == nullptr)
        return;
    s_StringTable->~StringTable();
    std::free(s_StringTable);
    s_StringTable = nullptr;
}

} // namespace debug
} // namespace zo
