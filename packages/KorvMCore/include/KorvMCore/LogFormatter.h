#pragma once
// The shell's record formatter: every line starts with the record's group in brackets, except
// for records of no known group; severe levels add the source location line.

#include <KorvTrace/LogFormatterSimple.h>
#include <KorvTrace/TraceString.h>

namespace Korv {
namespace Plarn {

class LogFormatter : public Trace::LogFormatterSimple
{
public:
    // allocator: where the formatter's buffers grow (null: the trace library's allocator).
    LogFormatter(const char* name, Allocator::ICoreAllocator* allocator);
    ~LogFormatter() override;

    // "[group] text", or "[group]text" when the text itself begins with '[', or the text alone
    // for the group "<Unknown>"; a null text prints as "(null)". Below the severe level no line
    // feed is added. The result stays valid until the next call.
    const char* FormatRecord(const Trace::LogRecord& record) override;

private:
    Trace::FixedTraceString<kBufferSize> mOutput;
};

} // namespace Plarn
} // namespace Korv
