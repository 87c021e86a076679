#pragma once
// The engine's allocation metrics: one process-wide book of memory use for developers, from
// the very start of the process (the engine's static start creates it) to its static
// shutdown. Four named allocation groups with their counters, a table of live allocation
// records, and reports of that table to a log channel, grouped and sorted by chosen fields,
// as aligned text columns or as comma-separated values. Each group has a hidden debug HUD
// read-out "alloc-<group>" of its byte count.
//
// The engine's allocation functions record nothing here, so in the game the table stays
// empty, every group reads 0 and the reports print only their headers. Records enter the
// table only through AddRecord (tests, and a recording path that may come later).
//
// Its re-entrant lock also serialises every change of the debug-menu registry, so that items
// registered from the main thread and from the start-up loader thread are ordered with each
// other and with the metrics' own reports.
//
// Life: not created -> in service (Init) -> detached (Shutdown: the pointer is null and
// nothing creates the object again) -> destroyed at process exit. Code that locks the metrics
// runs before the detachment; during the static shutdown only one thread is left, and the
// lock guard below then locks nothing. The metrics' own containers take their memory from
// the C library (MallocKorvSTLAllocator), never from the heap they describe.

#include "zo/KorvSTLAllocator.h"
#include "zo/ThreadLock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zo {
namespace log {
class LogBuffer;
}

namespace debug {

class AllocationGroupHUDItem;

// One named group of allocations with its counters.
class AllocationGroup
{
public:
    explicit AllocationGroup(const char* name);
    ~AllocationGroup();

    AllocationGroup(const AllocationGroup&) = delete;
    AllocationGroup& operator=(const AllocationGroup&) = delete;

    // Makes the group's hidden read-out "alloc-<name>" (a previous one goes).
    void InitHUDItem();
    void ShutdownHUDItem();

    const char* GetName() const { return m_Name; }
    int GetCount() const { return m_Count; }
    int GetBytes() const { return m_Bytes; }
    int GetMaxCount() const { return m_MaxCount; }
    int GetMaxBytes() const { return m_MaxBytes; }
    AllocationGroupHUDItem* GetHUDItem() const { return m_HUDItem; }

private:
    friend class AllocationMetrics;

    char* m_Name; // a private copy, from the C library
    int m_Count = 0;
    int m_Bytes = 0;
    int m_MaxCount = 0;
    int m_MaxBytes = 0;
    AllocationGroupHUDItem* m_HUDItem = nullptr; // owned
};

// One live allocation; in a summary row, bytes and id hold the merged records' total size and
// their number.
struct Allocation
{
    static constexpr int kContextLength = 128;

    const void* address = nullptr;
    int size = 0;
    const char* name = "";
    const char* file = "";
    int line = 0;
    AllocationGroup* group = nullptr;
    char context[kContextLength] = {}; // NUL-terminated
    int bytes = 0;
    int id = 0;
};

using AllocationList = std::vector<Allocation, MallocKorvSTLAllocator<Allocation>>;
// The order reports sort and merge records by; true when the first goes before the second.
using AllocationLess = std::function<int(const Allocation&, const Allocation&)>;

class AllocationMetrics
{
public:
    // Field bits of reports and of the comparator.
    enum Field : int
    {
        FieldId = 0x001,
        FieldGroup = 0x002,
        FieldContext = 0x004,
        FieldAddress = 0x008,
        FieldName = 0x010,
        FieldSize = 0x020,
        FieldFile = 0x040,
        FieldLine = 0x080,
        FieldBytes = 0x100,
        FieldCount = 0x200,
    };
    static constexpr int kGroupCount = 4;
    static constexpr const char16_t* kMenuPrefix = u"Core/Allocations/";

    // Makes sure the console listener exists, creates the object on the first call (a
    // thread-safe one-time creation) and puts it in service.
    static void Init();
    // The object in service; before Init it is created first. Null once detached.
    static AllocationMetrics* GetAllocationMetrics();
    // Detaches the object for good. Called by the engine's static shutdown.
    static void Shutdown();

    // Re-entrant: the holder may take it again and releases it as often.
    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

    // The "Core/Allocations/..." menu items and the groups' read-outs; the engine's Init and
    // Shutdown call them, with the registry in place.
    void DebugInit();
    void DebugShutdown();
    bool IsDebugInitialised() const { return m_DebugInitialised; }

    // The groups "total", "default", "debug", "string"; null for another name.
    AllocationGroup* GetGroup(const char* name);
    // The groups in report order: string, default, debug, total.
    AllocationGroup* const* GetGroupList() { return m_GroupList; }
    // The position of a group among total, default, debug, string (0 to 3); -1 for none.
    int GetGroupPosition(const AllocationGroup* group) const;

    // Enters a record (keyed by its address, replacing one there) and counts it in its group
    // and in "total"; RemoveRecord takes it out again. Under the lock.
    void AddRecord(const Allocation& record);
    void RemoveRecord(const void* address);
    // A copy of every record, under the lock.
    AllocationList GetAllocations();

    // The comparator over the fields of the bits: ascending in each field, the first that
    // differs decides, in the order id, group, context, address, name, file, line, size,
    // bytes, count.
    AllocationLess CompareFields(int fields) const;
    // Sorts the records and merges neighbours that less does not order: one row each, with
    // the first record's fields, the number of records (id) and their total size (bytes).
    static void Summarize(AllocationList& records, const AllocationLess& less);

    // The reports, to a channel (the menu sends them to the info channel). A disabled channel
    // receives nothing.
    void ReportGroups(log::LogBuffer& channel);
    // Grouped by the fields of the bits (0x0FF: every record as it is), sorted by size.
    void ReportSummary(log::LogBuffer& channel, int fields);
    // A header and one row per record, with the columns of the bits.
    void Report(log::LogBuffer& channel, AllocationList records, int columns);
    // The texts of the "string" group's records, sorted, one a line.
    void DumpStringData(log::LogBuffer& channel);

    bool GetFormatCSV() const { return m_FormatCSV; }
    void SetFormatCSV(bool csv) { m_FormatCSV = csv; }

    AllocationMetrics(const AllocationMetrics&) = delete;
    AllocationMetrics& operator=(const AllocationMetrics&) = delete;

private:
    AllocationMetrics();
    // At process exit; detaches the object if Shutdown never ran.
    ~AllocationMetrics();

    template <class T>
    void WriteValue(log::LogBuffer& channel, const T& value, int width, bool left);
    void WriteRow(log::LogBuffer& channel, const Allocation& record, int columns);
    static void EndLine(log::LogBuffer& channel);
    void Count(AllocationGroup* group, int count, int bytes);

    AllocationGroup m_Total{"total"};
    AllocationGroup m_Default{"default"};
    AllocationGroup m_Debug{"debug"};
    AllocationGroup m_String{"string"};
    std::unordered_map<const void*, Allocation, std::hash<const void*>, std::equal_to<const void*>,
                       MallocKorvSTLAllocator<std::pair<const void* const, Allocation>>>
        m_Allocations;
    AllocationGroup* m_GroupList[kGroupCount]; // string, default, debug, total
    ThreadLock m_Lock;                         // the records, the counters and the menu registry
    bool m_DebugInitialised = false;
    bool m_FormatCSV = false; // "Core/Allocations/Format CSV"

    static std::atomic<AllocationMetrics*> s_AllocationMetrics;
};

// False until the runtime has begun its static shutdown (the metrics were detached).
extern std::atomic<bool> s_CRTCleanup;

// The leak-check snapshot: a list of records that nothing fills yet.
extern AllocationList s_Snapshot;

// The debug string table: strings that debug code keeps by key. Nothing creates it yet, so
// s_StringTable stays null; Shutdown destroys one that exists.
class StringTable
{
public:
    static void Shutdown();

    ~StringTable();

    std::unordered_map<uint64_t, char*, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       MallocKorvSTLAllocator<std::pair<const uint64_t, char*>>>
        entries; // by key; each buffer owned, released with delete[]
    ThreadLock lock;
};

extern StringTable* s_StringTable;

// Holds the metrics' lock for a scope; locks nothing once the metrics are detached.
class AllocationMetricsLock
{
public:
    AllocationMetricsLock() : m_Metrics(AllocationMetrics::GetAllocationMetrics())
    {
        if (m_Metrics)
            m_Metrics->Lock();
    }
    ~AllocationMetricsLock()
    {
        if (m_Metrics)
            m_Metrics->Unlock();
    }

    AllocationMetricsLock(const AllocationMetricsLock&) = delete;
    AllocationMetricsLock& operator=(const AllocationMetricsLock&) = delete;

private:
    AllocationMetrics* m_Metrics;
};

} // namespace debug
} // namespace zo
