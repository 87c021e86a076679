/*
 * Turns a log record into text held in the formatter's own buffer, and manages the formatter's
 * name, reference count and cloning. FormatRecord rebuilds that buffer on each call, so a returned
 * pointer is good only until the next one.
 */
#include <KorvTrace/LogFormatterSimple.h>

#include <KorvTrace/TraceHelper.h>

#include "TraceSlots.h"

namespace Korv {
namespace Trace {

// mpAllocator is declared before the strings and so is initialised first; both strings are built
// from it.
LogFormatterSimple::LogFormatterSimple(const char* name, Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator ? allocator : GetLibraryAllocator()),
      mName(mpAllocator, "KorvTrace/LogFormatterSimple/mName"),
      mOutput(mpAllocator, "KorvTrace/LogFormatterSimple/mOutput")
{
    mName.assign(name);
}

LogFormatterSimple::~LogFormatterSimple() = default;

int LogFormatterSimple::AddRef()
{
    return mnRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int LogFormatterSimple::Release()
{
    const int32_t count = mnRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // A Release without any AddRef takes the count from 0 to -1 and also destroys the object. The
    // local count is returned because the member is gone by then.
    if (count <= 0)
        delete this;
    return count;
}

void* LogFormatterSimple::AsInterface(InterfaceId id)
{
    if (id == ILogFormatter::kIID || id == kIID)
        return static_cast<ILogFormatter*>(this);
    if (id == IUnknown32::kIID)
        return static_cast<IUnknown32*>(this);
    return nullptr;
}

const char* LogFormatterSimple::FormatRecord(const LogRecord& record)
{
    mOutput.assign(record.GetText());
    if (mOutput.empty() || mOutput.back() != '\n')
        mOutput.append("\n", 1);
    const TraceHelper& helper = record.GetHelper();
    if (helper.GetLevel() >= kLevelSevere)
    {
        const ReportingLocation& location = helper.GetReportingLocation();
        mOutput.appendf("%s(%d): %s\n", location.mpFile, location.mLine, location.mpFunction);
    }
    return mOutput.c_str();
}

void LogFormatterSimple::SetName(const char* name)
{
    // Compares pointers, not text: passing back the result of GetName would otherwise make assign
    // read the buffer it is writing.
    if (name != mName.c_str())
        mName.assign(name);
}

ILogFormatter* LogFormatterSimple::Clone()
{
    return new (mpAllocator, "KorvTrace/LogFormatterSimple")
        LogFormatterSimple(mName.c_str(), mpAllocator);
}

} // namespace Trace
} // namespace Korv
