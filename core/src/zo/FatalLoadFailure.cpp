#include "zo/FatalLoadFailure.h"

#include "zo/IThread.h"
#include "zo/log/Log.h"

#include <mutex>

namespace zo {

namespace {

std::mutex s_Lock;
std::string s_Failure; // under s_Lock
bool s_Reported = false;

} // namespace

void ReportFatalLoadFailure(const std::string& what)
{
    // A load cut short by the program's end (its files are no longer read) is no failure.
    if (IThread::IsStopping())
        return;
    const std::string text = what.empty() ? std::string("a load failed") : what;
    std::lock_guard<std::mutex> hold(s_Lock);
    if (log::error.enabled)
        log::error.stream << text << "; the game cannot go on\n";
    if (s_Reported)
        return;
    s_Reported = true;
    s_Failure = text;
}

std::string TakeFatalLoadFailure()
{
    std::lock_guard<std::mutex> hold(s_Lock);
    std::string taken;
    taken.swap(s_Failure);
    return taken;
}

} // namespace zo
