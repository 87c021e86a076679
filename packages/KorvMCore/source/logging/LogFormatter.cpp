#include <KorvMCore/LogFormatter.h>

#include <KorvStdC/String.h>
#include <KorvTrace/TraceHelper.h>

namespace Korv {
namespace Plarn {

LogFormatter::LogFormatter(const char* name, Allocator::ICoreAllocator* allocator)
    : Trace::LogFormatterSimple(name, allocator),
      mOutput(GetAllocator(), "KorvMCore::LogFormatter::mOutput")
{
}

LogFormatter::~LogFormatter() = default;

const char* LogFormatter::FormatRecord(const Trace::LogRecord& record)
{
    const Trace::TraceHelper& helper = record.GetHelper();
    const char* group                = helper.GetGroupName();
    const char* text                 = record.GetText();

    mOutput.clear();
    if (group && StdC::Strcmp(group, Trace::kGroupUnknown) == 0)
        mOutput.appendf("%s", text);
    else if (text && text[0] == '[')
        mOutput.appendf("[%s]%s", group, text);
    else
        mOutput.appendf("[%s] %s", group, text);

    if (helper.GetLevel() >= Trace::kLevelSevere)
    {
        if (mOutput.empty() || mOutput.back() != '\n')
            mOutput.append("\n", 1);
        const Trace::ReportingLocation& location = helper.GetReportingLocation();
        mOutput.appendf("%s(%d): %s\n", location.mpFile, location.mLine, location.mpFunction);
    }
    return mOutput.c_str();
}

} // namespace Plarn
} // namespace Korv
