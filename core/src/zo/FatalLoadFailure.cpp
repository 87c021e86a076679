#include "zo/FatalLoadFailure.h"

#include "zo/IThread.h"
#include "zo/log/Log.h"
#include "zo/ProcessContext.h"

#include <mutex>

namespace zo {

namespace {

struct FatalLoadFailure
{
    std::mutex lock;
    std::string failure; // under lock
    bool reported = false;
};

// A part of the process context, made by the program with the engine's services. Reported on
// any thread, taken on the main thread; under the part's lock.
constinit const ProcessSlot<FatalLoadFailure> kFatalLoadFailureSlot{"the fatal load failure", "any thread (locked)"};

} // namespace

void MakeFatalLoadFailurePart(ProcessContext& context)
{
    context.Make(kFatalLoadFailureSlot);
}

void ReportFatalLoadFailure(const std::string& what)
{
    // A load cut short by the program's end (its files are no longer read) is no failure.
    if (IThread::IsStopping())
        return;
    const std::string text = what.empty() ? std::string("a load failed") : what;
    FatalLoadFailure* record = ProcessContext::GetCurrent().Get(kFatalLoadFailureSlot);
    if (!record)
    {
        if (log::error.enabled)
            log::error.stream << text << "; the game cannot go on\n";
        return;
    }
    std::lock_guard<std::mutex> hold(record->lock);
    if (log::error.enabled)
        log::error.stream << text << "; the game cannot go on\n";
    if (record->reported)
        return;
    record->reported = true;
    record->failure = text;
}

std::string TakeFatalLoadFailure()
{
    FatalLoadFailure* record = ProcessContext::GetCurrent().Get(kFatalLoadFailureSlot);
    if (!record)
        return {};
    std::lock_guard<std::mutex> hold(record->lock);
    std::string taken;
    taken.swap(record->failure);
    return taken;
}

} // namespace zo
