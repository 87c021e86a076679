#include "zo/m3g/ModelLog.h"

#include "zo/log/Log.h"

#include <mutex>

namespace zo {
namespace m3g {

log::LogBuffer trace(u"m3g::Loader", &log::trace, false, false);
log::LogBuffer warning(u"m3g::Loader", &log::warn, true, false);
log::LogBuffer error(u"m3g::Loader", &log::error, true, false);

namespace {
// Guards the pending lines of the channels above (and of the perf channels).
std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

void LogLine(log::LogBuffer& channel, const std::string& text)
{
    std::lock_guard<std::mutex> guard(LogMutex());
    if (channel.enabled)
        channel.stream << text << '\n';
}

} // namespace m3g
} // namespace zo
