#pragma once
// A trace helper describes one place in the code that traces: what kind of trace it issues,
// its group and level, where its output goes and where it sits in the source. Helpers register
// themselves with the process-wide helper table when they are made and leave it when they are
// destroyed; the table hands each of them the current tracer.

#include <atomic>
#include <cstdint>

namespace Korv {
namespace Trace {

class ITracer;

enum TraceType : int32_t
{
    kTraceTypeAssert = 0,
    kTraceTypeVerify = 1,
    kTraceTypeTrace  = 2,
    kTraceTypeFail   = 3,
    // Any other value is a plain trace of the caller's own kind.
};

// Bits of a helper's output type.
enum OutputType : int32_t
{
    kOutputTypeStdout = 1, // write to standard output
    kOutputTypeDialog = 2, // show the dialog
};

// Levels of kLevelSevere and above also print the helper's source location.
constexpr int kLevelSevere = 100;
// Levels given to a helper constructed with level 0.
constexpr int kLevelDefaultAssert = 150;
constexpr int kLevelDefaultTrace  = 25;
// The level of every fail helper, whatever it was given.
constexpr int kLevelFail = 150;

// The group of a helper made without one.
constexpr const char kGroupUnknown[] = "<Unknown>";

struct ReportingLocation
{
    const char* mpFile     = nullptr;
    int mLine              = 0;
    const char* mpFunction = nullptr;
};

class TraceHelper
{
public:
    // Group, file and function are kept as pointers: they must outlive the helper (string
    // literals in practice).
    TraceHelper(TraceType type, const char* group, int level, const ReportingLocation& location);
    virtual ~TraceHelper();

    TraceHelper(const TraceHelper&) = delete;
    TraceHelper& operator=(const TraceHelper&) = delete;

    // Called by the helper table; a null tracer detaches the helper.
    virtual void UpdateTracer(ITracer* tracer);
    virtual TraceType GetTraceType() const { return mTraceType; }
    virtual int GetOutputType() const { return mOutputType; }
    virtual int GetLevel() const { return mLevel; }
    virtual const char* GetGroupName() const { return mpGroupName; }
    virtual const ReportingLocation& GetReportingLocation() const { return mReportingLocation; }
    virtual void SetEnabled(bool enabled) { mbEnabled.store(enabled, std::memory_order_relaxed); }

    bool IsEnabled() const { return mbEnabled.load(std::memory_order_relaxed); }
    bool IsTracerAssigned() const { return mbTracerAssigned.load(std::memory_order_relaxed); }
    // Made after the library was shut down: never registered, never enabled.
    bool IsInactive() const { return mbInactive; }
    ITracer* GetTracer() const { return mpTracer.load(std::memory_order_acquire); }

    // Hand text to the helper's tracer when the helper is enabled, has a tracer and the
    // tracer does not filter it. Return the tracer's answer, 0 when nothing was traced.
    intptr_t Trace(const char* text) const;
    intptr_t TraceFormatted(const char* format, ...) const;

    // Clear to stop all output of the tracer; set at start.
    static bool sTracingEnabled;

private:
    // The enabled flag and the tracer are changed by the helper table from any thread.
    std::atomic<bool> mbEnabled{true};
    std::atomic<bool> mbTracerAssigned{false};
    bool mbInactive       = false;
    TraceType mTraceType;
    int mOutputType = 0; // OutputType bits
    int mLevel;
    const char* mpGroupName;
    ReportingLocation mReportingLocation;
    std::atomic<ITracer*> mpTracer{nullptr}; // not owned; kept current by the helper table
};

} // namespace Trace
} // namespace Korv
